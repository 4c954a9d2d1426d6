/*
 * Deforms meshes by their bones, either by handing skin matrices to a vertex program or by
 * rewriting the vertex buffer on the processor. Both ways take the matrices from the bones' nodes
 * at draw time, so node transforms have to be current before Draw. Bones have to be added before
 * Upload, which turns the per-bone weight lists into per-vertex influences. Since the skin
 * matrices already lead to world space, both draw under an identity world matrix.
 */
#include "scene/model/SkinnedMesh.h"

#include "core/math/Vector3.h"
#include "render/MeshBuffer.h"
#include "render/PixelReach.h"
#include "render/RenderDeviceInterface.h"
#include "render/ResourceCatalog.h"
#include "render/ShaderProgram.h"
#include "scene/graph/SceneNode.h"
#include "scene/model/BoneContent.h"
#include "scene/model/MeshData.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>

namespace SceneGraph {

namespace {

// Pixels the covered rectangle's edges keep clear of a skinned mesh's reach:
// the device's half-pixel shift and the graphics card's own rounding.
constexpr float kCoverMargin = 1.0f;

// Loads the identity as world matrix for the draw (the skin matrices hold
// the node transforms) and restores the caller's afterwards.
class IdentityWorld {
public:
    IdentityWorld()
    {
        Render::device->SetMatrixMode(Render::kMatrixWorld);
        Render::device->PushMatrix();
        Render::device->LoadMatrix(math::Matrix4::Identity());
    }
    // The matrix mode is chosen again because drawing in between may have changed it, and the pop
    // has to hit the world stack.
    ~IdentityWorld()
    {
        Render::device->SetMatrixMode(Render::kMatrixWorld);
        Render::device->PopMatrix();
    }
    IdentityWorld(const IdentityWorld&) = delete;
    IdentityWorld& operator=(const IdentityWorld&) = delete;
};

}  // namespace

// The copied list still points at the other mesh's bones. Each is replaced by its clone, so that
// setting a node on a bone of one mesh leaves the other alone.
SkinnedMesh::SkinnedMesh(const SkinnedMesh& other)
    : Mesh(other), bones(other.bones), palette(other.palette), previousPalette(other.previousPalette)
{
    for (auto& bone : bones)
        bone = bone->Clone();
}

math::Matrix4 SkinnedMesh::SkinMatrix(const BoneContent& bone)
{
    const std::shared_ptr<SceneNode> node = bone.GetNode();
    if (!node)
        return math::Matrix4::Identity();
    // The offset comes first. With an offset of -5 in x and a node at x = 12, a vertex at x = 6
    // goes to 1 beside the bone and to 13 in the world.
    math::Matrix4 skin;
    return bone.GetOffsetMatrix().Multiply(node->GetCombinedTransform(), skin);
}

void SkinnedMesh::UpdatePalette()
{
    changedCount = 0;
    palette.resize(bones.size(), math::Matrix4::Identity());
    previousPalette.resize(bones.size(), math::Matrix4::Identity());
    for (std::size_t i = 0; i < bones.size(); ++i) {
        palette[i] = SkinMatrix(*bones[i]);
        // The previous matrix is replaced only on a counted change, so slow drift is not lost:
        // steps of 0.000004 in one element stay below the tolerance twice and count at the third
        // call, at 0.000012.
        if (palette[i] != previousPalette[i]) {
            ++changedCount;
            previousPalette[i] = palette[i];
        }
    }
}

// Inverts the weight lists: bone 0 with (7, 0.25) and bone 2 with (7, 0.75) give vertex 7 the list
// (0, 0.25), (2, 0.75). The bone number is the position in the bone list and so the palette index.
// Without data the result is empty.
std::vector<std::vector<std::pair<int, float>>> SkinnedMesh::BuildInfluences() const
{
    const std::size_t vertices = GetMeshData() ? GetMeshData()->GetVertices().size() : 0;
    std::vector<std::vector<std::pair<int, float>>> result(vertices);
    for (std::size_t b = 0; b < bones.size(); ++b)
        for (const auto& [vertex, weight] : bones[b]->GetWeights())
            if (vertex >= 0 && static_cast<std::size_t>(vertex) < vertices)
                result[static_cast<std::size_t>(vertex)].emplace_back(static_cast<int>(b), weight);
    return result;
}

GPUSkinnedMesh::GPUSkinnedMesh(int meshVertexCount, int meshTriangleCount)
    : SkinnedMesh(kSkinnedVertices, kVertexSize, meshVertexCount, meshTriangleCount)
{
    Render::ResourceCatalog* catalog = Render::GetResourceCatalog();
    // Asked for first, so the program stays null when the catalog does not have it.
    if (catalog && catalog->HasShader("SkinningDefault"))
        program = catalog->GetShader("SkinningDefault");
}

std::shared_ptr<Mesh> GPUSkinnedMesh::Clone() const
{
    std::shared_ptr<GPUSkinnedMesh> copy(new GPUSkinnedMesh(*this));
    copy->Upload();
    return copy;
}

void GPUSkinnedMesh::Upload()
{
    // Sized even without data, as 12 floats a bone are three registers of four.
    boneConstants.assign(12 * bones.size(), 0.0f);
    if (!GetMeshData())
        return;
    WriteVertices();
    UploadIndices();
}

// Position; weights 1 to 4; bone indices 1 to 4 (bytes); normal; u; 1 - v.
// The first four influences count, neither sorted nor normalised.
void GPUSkinnedMesh::WriteVertices()
{
    // Influences come from the bones present now; a bone added later needs another Upload.
    const auto influences = BuildInfluences();
    const auto& buffer = GetVertexBuffer();
    auto* out = buffer ? static_cast<std::uint8_t*>(buffer->Lock()) : nullptr;
    if (!out)
        return;
    const auto& vertices = GetMeshData()->GetVertices();
    const std::size_t count = std::min<std::size_t>(vertices.size(), static_cast<std::size_t>(buffer->GetCount()));
    // One packed entry for each vertex written, so the cover test can repeat the skinning from the
    // very indices and weights the device got.
    auto packed = std::make_shared<std::vector<Influences>>(count);
    for (std::size_t j = 0; j < count; ++j, out += kVertexSize) {
        const MeshVertex& v = vertices[j];
        Influences& first = (*packed)[j];
        // Unused slots stay at bone 0 with weight 0, which adds nothing.
        first = Influences{};
        for (std::size_t k = 0; k < std::min<std::size_t>(kInfluences, influences[j].size()); ++k) {
            // One byte an index, so bone numbers above 255 cannot be told apart.
            first.bones[k] = static_cast<std::uint8_t>(influences[j][k].first & 0xFF);
            first.weights[k] = influences[j][k].second;
        }
        const float position[3] = {v.x, v.y, v.z};
        const float tail[5] = {v.nx, v.ny, v.nz, v.u, 1.0f - v.v};
        // The offsets follow from the sizes: 12 bytes of position, 16 of weights, 4 of indices and
        // 20 of normal and texture coordinates make 52.
        std::memcpy(out, position, 12);
        std::memcpy(out + 12, first.weights, 16);
        std::memcpy(out + 28, first.bones, 4);
        std::memcpy(out + 32, tail, 20);
    }
    buffer->Unlock();
    // Set only after the whole buffer is written.
    vertexInfluences = std::move(packed);
}

// A current program that knows bones wins over the mesh's own, so a caller can draw skinned meshes
// with a special program by binding it first.
Render::ShaderProgram* GPUSkinnedMesh::ProgramToDrawWith(Render::ShaderProgram* current) const
{
    return current && current->HasVertexConstant("mBonesArray") ? current : program;
}

// The skinned vertices are bounded by a box in world space, whose corners
// are projected as the program projects (its "mViewProj").
bool GPUSkinnedMesh::IsCoveredWhole(Render::RenderDeviceInterface& device) const
{
    // False means the mesh is drawn, so every unknown case answers false. The palette has to be
    // filled for the current pose before the call, as Draw does.
    const IRect cover = device.GetCoveredRect();
    if (cover.width <= 0 || cover.height <= 0 || !vertexInfluences || !GetMeshData())
        return false;
    // The same choice as in Draw, as the test only holds for the program that will really draw.
    Render::ShaderProgram* drawing = ProgramToDrawWith(device.GetShaderProgram());
    if (!drawing || !drawing->HasVertexConstant("mViewProj"))
        return false;
    const auto& vertices = GetMeshData()->GetVertices();
    const std::size_t count = std::min(vertices.size(), vertexInfluences->size());
    constexpr float kFar = std::numeric_limits<float>::max();
    // The corners start inside out, so the first vertex sets both.
    math::Vector3 low(kFar, kFar, kFar), high(-kFar, -kFar, -kFar);
    for (std::size_t j = 0; j < count; ++j) {
        const Influences& first = (*vertexInfluences)[j];
        const math::Vector3 v(vertices[j].x, vertices[j].y, vertices[j].z);
        math::Vector3 skinned(0.0f, 0.0f, 0.0f);
        for (int k = 0; k < kInfluences; ++k) {
            // Also passes over the empty slots, whose bone 0 says nothing.
            if (first.weights[k] == 0.0f)
                continue;
            // A bone beyond the palette reads registers the mesh does not set.
            if (first.bones[k] >= palette.size())
                return false;
            // Weights are used as stored: bones that put the vertex at x = 2 and x = 4 with
            // weights 0.5 and 0.5 give 3.
            skinned += v.Transform(palette[first.bones[k]]) * first.weights[k];
        }
        low = math::Vector3(std::min(low.x, skinned.x), std::min(low.y, skinned.y), std::min(low.z, skinned.z));
        high = math::Vector3(std::max(high.x, skinned.x), std::max(high.y, skinned.y), std::max(high.z, skinned.z));
    }
    // Without a vertex the box is still inside out and cannot be projected.
    if (count == 0)
        return false;
    Render::PixelReach reach(device.GetViewProjectionMatrix(), device.GetViewport());
    reach.AddBox(low, high);
    return reach.LiesWithin(cover, kCoverMargin);
}

void GPUSkinnedMesh::Draw()
{
    Render::RenderDeviceInterface& device = *Render::device;
    // Filled before the cover test, which reads it. The previous palette and the changed count
    // play no part here, as the constants are sent at each draw.
    palette.resize(bones.size());
    for (std::size_t i = 0; i < bones.size(); ++i)
        palette[i] = SkinMatrix(*bones[i]);
    if (IsCoveredWhole(device))
        return;
    boneConstants.resize(12 * bones.size());
    // Each register takes one matrix column. The fourth column is left out, being 0, 0, 0, 1 in an
    // affine transform. Bone 2, column 1, row 3 lands at 24 + 4 + 3 = 31.
    for (std::size_t i = 0; i < bones.size(); ++i)
        for (int column = 0; column < 3; ++column)
            for (int row = 0; row < 4; ++row)
                boneConstants[12 * i + 4 * column + row] = palette[i](row, column);
    // Lives to the end of the method, so the caller's world matrix comes back after the triangles
    // are drawn.
    IdentityWorld world;
    Render::ShaderProgram* remembered = device.GetShaderProgram();
    Render::ShaderProgram* inUse = ProgramToDrawWith(remembered);
    if (inUse && inUse != remembered)
        inUse->Bind();
    // No world matrix goes in, as the bone constants already put the vertices in world space.
    if (inUse && inUse->HasVertexConstant("mViewProj")) {
        const math::Matrix4 viewProjection = device.GetViewProjectionMatrix();
        inUse->SetVertexConstant("mViewProj", viewProjection.m, 16);
    }
    if (inUse && inUse->HasVertexConstant("mBonesArray"))
        inUse->SetVertexConstant("mBonesArray", boneConstants.data(), static_cast<int>(boneConstants.size()));
    DrawTriangles();
    // The caller's program is bound again only when another one was chosen, so the next draw finds
    // the program it expects.
    if (inUse != remembered) {
        if (inUse)
            inUse->Unbind();
        if (remembered)
            remembered->Bind();
    }
}

// Uses the plain 32-byte layout, since the skinned result is written as MeshVertex and needs no
// bone data on the device.
SoftwareSkinnedMesh::SoftwareSkinnedMesh(int meshVertexCount, int meshTriangleCount)
    : SkinnedMesh(kPlainVertices, kPlainVertexSize, meshVertexCount, meshTriangleCount)
{
}

std::shared_ptr<Mesh> SoftwareSkinnedMesh::Clone() const
{
    std::shared_ptr<SoftwareSkinnedMesh> copy(new SoftwareSkinnedMesh(*this));
    copy->Upload();
    return copy;
}

void SoftwareSkinnedMesh::Upload()
{
    palette.resize(bones.size(), math::Matrix4::Identity());
    previousPalette.assign(bones.size(), math::Matrix4::Identity());
    if (!GetMeshData())
        return;
    // Built before any skinning, which takes the bone numbers as palette indices without a check.
    // The palette was sized for the same bones above.
    influences = BuildInfluences();
    UploadIndices();
    UploadPlainVertices();
}

void SoftwareSkinnedMesh::SkinVertices()
{
    UpdatePalette();
    // A still pose costs only the matrix comparison; the buffer keeps the last skinned vertices.
    if (changedCount == 0)
        return;
    const auto& buffer = GetVertexBuffer();
    auto* out = buffer && GetMeshData() ? static_cast<MeshVertex*>(buffer->Lock()) : nullptr;
    if (!out)
        return;
    // Each skinning starts from the stored vertices and not from the last result, so rounding
    // errors do not build up.
    const auto& vertices = GetMeshData()->GetVertices();
    const std::size_t count = std::min<std::size_t>(
        {vertices.size(), influences.size(), static_cast<std::size_t>(buffer->GetCount())});
    for (std::size_t j = 0; j < count; ++j) {
        math::Matrix4 m;
        // The sum has to start at zero; an identity start would add the unskinned vertex once
        // more.
        std::fill(m.m, m.m + 16, 0.0f);
        // Blends the matrices and not the points: moves of 2 and 4 in x with weights 0.25 and 0.75
        // make one move of 3.5. Position and normal then share the blended matrix.
        for (const auto& [bone, weight] : influences[j])
            m += palette[static_cast<std::size_t>(bone)] * weight;
        const MeshVertex& v = vertices[j];
        const math::Vector3 position = math::Vector3(v.x, v.y, v.z).Transform(m);
        math::Vector3 normal = math::Vector3(v.nx, v.ny, v.nz).TransformNormal(m);
        if (normal.Length() > 0.0f)  // a vertex no bone moves has none
            normal.Normalize();
        // v goes in as stored, while the graphics card variant writes 1 - v.
        out[j] = MeshVertex{position.x, position.y, position.z, normal.x, normal.y, normal.z, v.u, v.v};
    }
    buffer->Unlock();
}

void SoftwareSkinnedMesh::Draw()
{
    // Comes before the draw so that the buffer holds the current pose.
    SkinVertices();
    IdentityWorld world;
    DrawTriangles();
}

}  // namespace SceneGraph
