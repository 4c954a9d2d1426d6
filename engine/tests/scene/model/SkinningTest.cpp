// Meshes on the GL device: what their uploads write into the device
// buffers, software and GPU skinning, clones.
#include "fixtures/RenderTestSupport.h"

#include "render/Material.h"
#include "render/MeshBuffer.h"
#include "scene/graph/SceneNode.h"
#include "scene/model/BoneContent.h"
#include "scene/model/MeshData.h"
#include "scene/model/SkinnedMesh.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

using math::Matrix4;
using math::Vector3;
using namespace SceneGraph;

namespace {

class Meshes : public RenderTest::DeviceTest {
protected:
    // Three vertices along x at 0, 1, 2 with v = 0.25 and one triangle.
    std::shared_ptr<MeshData> Row()
    {
        // MeshData is sized by vertices and indices, while the meshes below are made with vertices
        // and triangles: (3, 3) here and (3, 1) there describe the same shape.
        auto data = std::make_shared<MeshData>(3, 3);
        for (int i = 0; i < 3; ++i)
            data->AddVertex(MeshVertex{float(i), 0, 0, 0, 0, 1, 0.5f, 0.25f});
        for (int i : {0, 1, 2})
            data->AddIndex(i);
        return data;
    }

    // Setting the local transform alone would not move a bone: the reset carries it to the pose
    // and the update carries the pose to the combined transform. A test that moves the joint later
    // has to repeat both calls.
    std::shared_ptr<SceneNode> Joint(const Matrix4& local)
    {
        auto node = std::make_shared<SceneNode>("joint", std::weak_ptr<SceneNode>());
        node->SetLocalTransform(local);
        node->ResetPoseTransform();
        node->UpdateCombinedTransform();
        return node;
    }

    // The bones share one node and split each vertex evenly, so the vertices move with the node as
    // a whole if the influences are all counted. Bones and data are set before Upload because the
    // GPU kind writes weights and bone indices into its vertices there.
    template <class Kind>
    std::shared_ptr<Kind> Skinned(const std::shared_ptr<SceneNode>& node, int bones = 1)
    {
        auto mesh = std::make_shared<Kind>(3, 1);
        for (int b = 0; b < bones; ++b) {
            auto bone = std::make_shared<BoneContent>(Matrix4().SetIdentity());
            for (int v = 0; v < 3; ++v)
                bone->AddWeight(v, 1.0f / bones);
            bone->SetNode(node);
            mesh->AddBone(bone);
        }
        mesh->SetMeshData(Row());
        mesh->Upload();
        return mesh;
    }

    // The device vertices as floats.
    static std::vector<float> Floats(VertexBufferD3D9& buffer)
    {
        const auto* memory = static_cast<const float*>(buffer.Lock());
        // Count times element size is the length in bytes, and a float takes 4 of them. The values
        // are copied out because the locked memory may not be used after Unlock.
        std::vector<float> copy(memory, memory + buffer.GetCount() * buffer.GetElementSize() / 4);
        buffer.Unlock();
        return copy;
    }
};

TEST_F(Meshes, APlainMeshUploadsItsVerticesAsStoredAndItsIndices)
{
    Mesh mesh(3, 1);
    mesh.SetMeshData(Row());
    mesh.Upload();
    const std::vector<float> vertices = Floats(*mesh.GetVertexBuffer());
    ASSERT_EQ(vertices.size(), 24u);
    // A vertex is eight floats, so the second starts at 8 and its last value, v, is at 15.
    EXPECT_FLOAT_EQ(vertices[8], 1.0f) << "second vertex x";
    EXPECT_FLOAT_EQ(vertices[15], 0.25f) << "v as stored";
    const auto* indices = static_cast<const std::uint16_t*>(mesh.GetIndexBuffer()->Lock());
    EXPECT_EQ(indices[2], 2);
    mesh.GetIndexBuffer()->Unlock();
    EXPECT_EQ(mesh.GetVertexSize(), 32);
}

TEST_F(Meshes, GpuVerticesCarryTheFirstFourInfluencesAndMirroredV)
{
    auto node = Joint(Matrix4().SetIdentity());
    auto mesh = Skinned<GPUSkinnedMesh>(node, 5);
    // 52 bytes are 12 for the position, 16 for four weights, 4 for the bone index bytes and 20 for
    // normal and texture coordinates. The offsets 12, 28 and 32 used below follow from this.
    ASSERT_EQ(mesh->GetVertexSize(), 52);
    const auto* bytes = static_cast<const std::uint8_t*>(mesh->GetVertexBuffer()->Lock());
    float weights[4], tail[5];
    std::memcpy(weights, bytes + 12, 16);
    std::memcpy(tail, bytes + 32, 20);
    // Five bones give 1/5 each, so the four that are kept add up to 0.8.
    EXPECT_FLOAT_EQ(weights[3], 0.2f) << "four of the five influences, not normalised";
    EXPECT_EQ(bytes[28], 0);
    EXPECT_EQ(bytes[31], 3) << "bone indices in bone order";
    EXPECT_FLOAT_EQ(tail[4], 0.75f) << "1 - v";
    mesh->GetVertexBuffer()->Unlock();
}

TEST_F(Meshes, ASoftwareSkinnedMeshHoldsItsVerticesFromTheUploadOn)
{
    // Every skin matrix of the first draw is the identity: nothing is
    // re-skinned, and the buffer already holds the vertices.
    auto node = Joint(Matrix4().SetIdentity());
    auto mesh = Skinned<SoftwareSkinnedMesh>(node);
    mesh->SkinVertices();
    EXPECT_EQ(mesh->GetChangedCount(), 0);
    const std::vector<float> vertices = Floats(*mesh->GetVertexBuffer());
    EXPECT_FLOAT_EQ(vertices[16], 2.0f) << "third vertex x";
    // The software kind keeps v as stored, unlike the GPU kind, which writes 0.75 for the same
    // vertex.
    EXPECT_FLOAT_EQ(vertices[15], 0.25f);
}

TEST_F(Meshes, ASoftwareSkinnedMeshIsReSkinnedOnlyWhenABoneMoves)
{
    auto node = Joint(Matrix4::Translation(0, 5, 0));
    auto mesh = Skinned<SoftwareSkinnedMesh>(node, 5);
    mesh->SkinVertices();
    // The count is of bones whose matrix changed, five here, although they share one node. Index 9
    // below is the y of the second vertex: five influences of 0.2 * 5 add up to 5, while four
    // would give 4.
    EXPECT_EQ(mesh->GetChangedCount(), 5);
    EXPECT_FLOAT_EQ(Floats(*mesh->GetVertexBuffer())[9], 5.0f) << "all five influences: weights add to 1";

    mesh->SkinVertices();
    EXPECT_EQ(mesh->GetChangedCount(), 0) << "a still model is not re-skinned";

    // As a float 5.000001 still differs from 5, so this step checks the tolerance and not mere
    // equality.
    node->SetLocalTransform(Matrix4::Translation(0, 5.000001f, 0));
    node->ResetPoseTransform();
    node->UpdateCombinedTransform();
    mesh->SkinVertices();
    EXPECT_EQ(mesh->GetChangedCount(), 0) << "within 0.00001";

    node->SetLocalTransform(Matrix4::Translation(0, 7, 0));
    node->ResetPoseTransform();
    node->UpdateCombinedTransform();
    mesh->SkinVertices();
    EXPECT_EQ(mesh->GetChangedCount(), 5);
    EXPECT_FLOAT_EQ(Floats(*mesh->GetVertexBuffer())[9], 7.0f);
}

TEST_F(Meshes, ABoneWhoseNodeIsGoneLeavesItsVerticesWhereTheyAre)
{
    auto node = Joint(Matrix4::Translation(0, 5, 0));
    auto mesh = Skinned<SoftwareSkinnedMesh>(node);
    // The bone holds its node weakly, so this destroys the node. The move by 5 is then not
    // applied, and y stays 0.
    node.reset();
    mesh->SkinVertices();
    EXPECT_FLOAT_EQ(Floats(*mesh->GetVertexBuffer())[9], 0.0f);
}

TEST_F(Meshes, ClonesShareTheDataButHaveTheirOwnBuffersBonesAndMaterial)
{
    auto node = Joint(Matrix4::Translation(0, 5, 0));
    auto mesh = Skinned<SoftwareSkinnedMesh>(node);
    auto material = std::make_shared<Material>();
    mesh->SetMaterial(material);
    // Moves the original's buffer to y = 5 before the clone is made, so the 0 found in the copy
    // below shows that its buffer was filled from the stored data and not from the skinned one.
    mesh->SkinVertices();

    auto copy = std::dynamic_pointer_cast<SoftwareSkinnedMesh>(mesh->Clone());
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->GetMeshData(), mesh->GetMeshData());
    EXPECT_NE(copy->GetVertexBuffer(), mesh->GetVertexBuffer());
    ASSERT_TRUE(copy->GetMaterial());
    EXPECT_NE(copy->GetMaterial(), material);
    EXPECT_NE(copy->GetBones()[0], mesh->GetBones()[0]);
    EXPECT_EQ(&copy->GetBones()[0]->GetWeights(), &mesh->GetBones()[0]->GetWeights()) << "bone content is shared";
    // Cloning a mesh alone leaves its bones on the same node; cloning a whole model binds them to
    // the nodes of the copy.
    EXPECT_EQ(copy->GetBones()[0]->GetNode(), node);

    // The copy's buffer holds the stored vertices and is skinned at its own first draw.
    EXPECT_FLOAT_EQ(Floats(*copy->GetVertexBuffer())[9], 0.0f);
    copy->SkinVertices();
    EXPECT_FLOAT_EQ(Floats(*copy->GetVertexBuffer())[9], 5.0f);
}

TEST_F(Meshes, AMeshWithoutDataUploadsNothingAndDrawsSafely)
{
    GPUSkinnedMesh gpu(3, 1);
    gpu.Upload();
    SoftwareSkinnedMesh software(3, 1);
    software.Upload();
    Mesh empty(0, 0);
    // The draws stand inside a frame like real ones. There is nothing to compare afterwards, and
    // the test passes if none of them fails.
    BeginFrame();
    gpu.Draw();
    software.Draw();
    empty.Draw();
    EndFrame();
    EXPECT_EQ(empty.GetVertexBuffer(), nullptr);
}

// A mesh draws with stage 0 taking the current colour as its factor; the
// factor is the mesh's own: plain colour drawn after it keeps its colour and
// a picture bound again shows, whatever the current colour still is.
TEST_F(Meshes, DrawingAfterAMeshTakesItsOwnColoursAgain)
{
    Mesh mesh(3, 1);
    mesh.SetMeshData(Row());
    mesh.Upload();
    // The colours are pure so that a leftover factor cannot hide: blue multiplied into red or into
    // green gives black. The mesh has no material, and the picture is bound before it is drawn.
    auto skin = RenderTest::SolidTexture(2, 2, 0xFF00FF00);
    skin->Upload(true);

    BeginFrame();
    device->SetCurrentColor(Color::FromRGB(0, 0, 255));
    skin->Bind(0, 0);
    mesh.Draw();
    device->SetTexturing(false);
    DrawRect(0, 0, 10, 10, 0xFFFF0000);
    device->SetTexturing(true);
    // Nothing binds the picture again before this rectangle. White leaves its green unchanged, so
    // the second pixel shows whether the earlier binding works again after the mesh.
    DrawRect(20, 0, 10, 10, 0xFFFFFFFF);
    EndFrame();
    EXPECT_TRUE(RenderTest::ColourNear(Pixel(5, 5), 0xFF0000, 0)) << "the vertex colour, untinted by the factor";
    EXPECT_TRUE(RenderTest::ColourNear(Pixel(25, 5), 0x00FF00, 0)) << "the picture again with texturing on";
    skin->Release();
}

}  // namespace
