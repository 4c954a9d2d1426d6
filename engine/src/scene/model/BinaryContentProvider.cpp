/*
 * Turns a binary model file into a ModelNode tree with materials, meshes, bones and animations.
 * The sections are read in one pass and in a fixed order, because later ones name earlier ones:
 * meshes look up materials, nodes look up meshes, and animation channels look up nodes. The lookup
 * tables and the model under construction are members shared by the reading methods and hold one
 * load at a time. Damage found at any depth is thrown as DamagedFile, which Load() logs and turns
 * into a null result.
 */
#include "scene/model/BinaryContentProvider.h"

#include "core/Log.h"
#include "render/Material.h"
#include "scene/graph/KeyFramedAnimation.h"
#include "scene/graph/MeshNode.h"
#include "scene/graph/ModelNode.h"
#include "scene/model/BoneContent.h"
#include "scene/model/MeshData.h"
#include "scene/model/SkinnedMesh.h"

#include <algorithm>

// Reads of several values in one expression are braced, so that they run
// left to right.
namespace SceneGraph {

namespace {

using ModelBuilding::DamagedFile;

// Bytes of the records, at their smallest (empty strings, no keys).
constexpr long long kStringBytes = 4;
constexpr long long kMatrixBytes = 64;
constexpr long long kMaterialBytes = 2 * kStringBytes + 12 * 4;
constexpr long long kMeshBytes = 2 * kStringBytes + 3 * 4;
constexpr long long kVertexBytes = 8 * 4;
constexpr long long kTriangleBytes = 3 * 4;
// 4 + 64 + 4 = 72 bytes; the last 4 are the count of weights.
constexpr long long kBoneBytes = kStringBytes + kMatrixBytes + 4;
constexpr long long kWeightBytes = 8;
// The two ints are the counts of meshes and of child nodes: 4 + 64 + 8 = 76 bytes.
constexpr long long kNodeBytes = kStringBytes + kMatrixBytes + 2 * 4;
constexpr long long kMeshEntryBytes = kStringBytes;
constexpr long long kAnimationBytes = kStringBytes + 3 * 4;
// The four ints are the counts of position, rotation, scaling and matrix keys.
constexpr long long kChannelBytes = kStringBytes + 4 * 4;
constexpr long long kVectorKeyBytes = 4 * 4;
constexpr long long kRotationKeyBytes = 5 * 4;
constexpr long long kMatrixKeyBytes = 4 + kMatrixBytes;

// Strings are read in pieces of at most 254 bytes, each appended up to its
// first zero byte.
constexpr int kStringPiece = 254;

}  // namespace

BinaryContentProvider::BinaryContentProvider() = default;

BinaryContentProvider::~BinaryContentProvider() = default;

std::shared_ptr<ModelNode> BinaryContentProvider::Load(const std::string& filePath)
{
    path = filePath;
    bones.clear();
    materials.clear();
    meshes.clear();
    model.reset();
    reader = Core::BinaryReader();
    if (!reader.LoadFile(path)) {
        ModelBuilding::LogRefused(path, "it cannot be read");
        return nullptr;
    }
    std::shared_ptr<ModelNode> result;
    try {
        result = Read();
    } catch (const DamagedFile& damage) {
        ModelBuilding::LogRefused(path, damage.what());
    }
    // Reached after success and refusal alike, so the provider does not keep the loaded model or
    // its parts alive; from here the result alone holds the model.
    bones.clear();
    materials.clear();
    meshes.clear();
    model.reset();
    return result;
}

std::shared_ptr<ModelNode> BinaryContentProvider::Read()
{
    // Checked before anything else is read, since the layout below is that of version 1.
    const int version = reader.ReadInt();
    if (version != 1)
        throw DamagedFile("version " + std::to_string(version) + " (only 1 is known)");
    model = std::make_shared<ModelNode>(ReadString(), std::weak_ptr<SceneNode>());
    for (int i = 0, n = ReadCount(kMaterialBytes, "materials"); i < n; ++i)
        ReadMaterial();
    for (int i = 0, n = ReadCount(kMeshBytes, "meshes"); i < n; ++i)
        ReadMesh();
    for (int i = 0, n = ReadCount(kNodeBytes, "nodes"); i < n; ++i)
        ModelBuilding::AddTopLevelNode(*model, ReadNode(model, 0));
    // Must follow the last node and precede the animations: the index is built from the roots, and
    // ReadAnimation() finds its nodes by name. Bones wait until here too, because meshes are read
    // before the nodes their bones name.
    model->RebuildNodeIndex();
    ModelBuilding::BindBones(*model, bones, path);
    for (int i = 0, n = ReadCount(kAnimationBytes, "animations"); i < n; ++i)
        model->AddAnimation(ReadAnimation());
    // The counts were checked against records at their smallest, so longer strings can still push
    // the last records past the end of the file; this refuses such a model.
    if (reader.HasOverrun())
        throw DamagedFile("it ends early");
    return model;
}

std::string BinaryContentProvider::ReadString()
{
    // A negative length gives an empty string. Every byte of the length is consumed even when a
    // zero byte cuts the text, so the reader stops at the next field. A length of 300 is read as
    // pieces of 254 and 46.
    const int length = reader.ReadInt();
    std::string text;
    // A string cut by the end of the file ends with what was read.
    int left = std::min<long long>(std::max(length, 0), static_cast<long long>(reader.BytesLeft()));
    while (left > 0) {
        const int piece = std::min(left, kStringPiece);
        std::string bytes;
        for (int i = 0; i < piece; ++i)
            bytes.push_back(static_cast<char>(reader.ReadByte()));
        text.append(bytes.c_str());
        left -= piece;
    }
    return text;
}

float BinaryContentProvider::ReadFloat()
{
    return reader.ReadFloat();
}

math::Matrix4 BinaryContentProvider::ReadMatrix()
{
    math::Matrix4 m;
    for (float& element : m.m)
        element = reader.ReadFloat();
    return m;
}

int BinaryContentProvider::ReadCount(long long recordBytes, const char* what)
{
    const int count = reader.ReadInt();
    // Tested first, because a number read past the end is no count at all.
    if (reader.HasOverrun())
        throw DamagedFile(std::string("it ends before the count of ") + what);
    // The product is a long long, so a huge count cannot wrap around and pass. With 79 bytes left,
    // 10 weights of 8 bytes need 80 and are refused.
    if (count < 0 || count * recordBytes > static_cast<long long>(reader.BytesLeft()))
        throw DamagedFile(std::to_string(count) + " " + what + " cannot fit in the " +
                          std::to_string(reader.BytesLeft()) + " bytes left");
    return count;
}

void BinaryContentProvider::ReadMaterial()
{
    const std::string id = ReadString();
    const std::string texture = ReadString();
    auto material = std::make_shared<Material>();
    const ColorValue diffuse{ReadFloat(), ReadFloat(), ReadFloat(), ReadFloat()};
    material->SetDiffuse(diffuse);
    material->SetAmbient(diffuse);
    // The file holds three floats for this colour and for the emissive one; the fourth is fixed at
    // 1. The power stands between the two, so these reads must keep their order.
    const ColorValue specular{ReadFloat(), ReadFloat(), ReadFloat(), 1.0f};
    material->SetSpecular(specular);
    material->SetPower(ReadFloat());
    const ColorValue emissive{ReadFloat(), ReadFloat(), ReadFloat(), 1.0f};
    material->SetEmissive(emissive);
    if (!texture.empty())
        ModelBuilding::SetTexture(*material, texture);
    // A later material of the same id replaces the earlier one.
    materials[id] = material;
}

std::shared_ptr<Mesh> BinaryContentProvider::ReadMesh()
{
    const std::string id = ReadString();
    const std::string materialId = ReadString();
    const int vertexCount = reader.ReadInt();
    const int triangleCount = reader.ReadInt();
    const int boneCount = reader.ReadInt();
    // The three counts stand together ahead of their records, so they are checked as one sum
    // before the buffers are made. 4 vertices, 2 triangles and 1 bone need 128 + 24 + 72 = 224
    // bytes.
    if (vertexCount < 0 || triangleCount < 0 || boneCount < 0 ||
        vertexCount * kVertexBytes + triangleCount * kTriangleBytes + boneCount * kBoneBytes >
            static_cast<long long>(reader.BytesLeft()))
        throw DamagedFile("mesh \"" + id + "\" of " + std::to_string(vertexCount) + " vertices, " +
                          std::to_string(triangleCount) + " triangles and " + std::to_string(boneCount) +
                          " bones cannot fit in the bytes left");
    auto data = std::make_shared<MeshData>(vertexCount, 3 * triangleCount);
    std::shared_ptr<Mesh> mesh = ModelBuilding::MakeMesh(vertexCount, triangleCount, boneCount);
    for (int i = 0; i < vertexCount; ++i) {
        MeshVertex v;
        // The order of this list is the order of the floats in the file.
        for (float* component : {&v.x, &v.y, &v.z, &v.nx, &v.ny, &v.nz, &v.u, &v.v})
            *component = ReadFloat();
        data->AddVertex(v);
    }
    for (int i = 0; i < 3 * triangleCount; ++i) {
        // The mask keeps the low 16 bits, so the index is never negative (-1 becomes 65535) and
        // the upper bound is the only one to test.
        const int index = reader.ReadInt() & 0xFFFF;
        if (index >= vertexCount)
            throw DamagedFile("a face of mesh \"" + id + "\" names vertex " + std::to_string(index) + " of " +
                              std::to_string(vertexCount));
        data->AddIndex(index);
    }
    int outside = 0;
    for (int b = 0; b < boneCount; ++b) {
        const std::string node = ReadString();
        auto bone = std::make_shared<BoneContent>(ReadMatrix());
        for (int w = 0, n = ReadCount(kWeightBytes, "weights"); w < n; ++w) {
            const int vertex = reader.ReadInt();
            const float weight = ReadFloat();
            // Such a weight is skipped after both its fields are read, which keeps the reader in
            // step. They are counted here and logged once for the mesh.
            if (vertex < 0 || vertex >= vertexCount)
                ++outside;
            else
                bone->AddWeight(vertex, weight);
        }
        bones.emplace(node, bone);
        // The cast relies on MakeMesh() giving a SkinnedMesh whenever boneCount is above 0; the
        // loop body runs in no other case.
        static_cast<SkinnedMesh&>(*mesh).AddBone(bone);
    }
    if (outside > 0)
        Core::LogWrite("Model file " + path + ": " + std::to_string(outside) + " weights of mesh \"" + id +
                       "\" name no vertex of it; left out");
    mesh->SetMeshData(data);
    mesh->Upload();
    auto material = materials.find(materialId);
    // An unknown material id does not refuse the file; the mesh gets a null material.
    mesh->SetMaterial(material == materials.end() ? nullptr : material->second);
    meshes[id] = mesh;
    return mesh;
}

std::shared_ptr<SceneNode> BinaryContentProvider::ReadNode(const std::shared_ptr<SceneNode>& parent, int depth)
{
    // Bounds the recursion, which a damaged file could otherwise drive very deep. Top-level nodes
    // have depth 0, and a node at exactly the limit still passes.
    if (depth > ModelBuilding::kMaxNodeDepth)
        throw DamagedFile("nodes nested deeper than " + std::to_string(ModelBuilding::kMaxNodeDepth));
    const std::string name = ReadString();
    const math::Matrix4 matrix = ReadMatrix();
    const int meshCount = ReadCount(kMeshEntryBytes, "meshes of a node");
    std::shared_ptr<SceneNode> node;
    if (meshCount >= 1) {
        auto meshNode = std::make_shared<MeshNode>(name, parent);
        for (int i = 0; i < meshCount; ++i) {
            const std::string id = ReadString();
            std::shared_ptr<Mesh> mesh;
            // An empty id means that the mesh itself follows in place. ReadMesh() also enters it
            // under its own id, so later nodes can name it; nodes naming one id share one mesh.
            if (id.empty()) {
                mesh = ReadMesh();
            } else if (auto found = meshes.find(id); found != meshes.end()) {
                mesh = found->second;
            } else {
                Core::LogWrite("Model file " + path + ": no mesh \"" + id + "\"; left out");
            }
            meshNode->AddMesh(mesh);
        }
        node = meshNode;
    } else {
        node = std::make_shared<SceneNode>(name, parent);
    }
    node->SetLocalTransform(matrix);
    // The pose is set as well, so a combined transform computed before the first pose reset uses
    // the file's matrix, not the identity.
    node->SetPoseTransform(matrix);
    // A child whose name a sibling already has is still read in full, with its subtree, and then
    // not added.
    for (int i = 0, n = ReadCount(kNodeBytes, "child nodes"); i < n; ++i)
        node->AddChild(ReadNode(node, depth + 1));
    return node;
}

std::shared_ptr<Animation> BinaryContentProvider::ReadAnimation()
{
    const std::string name = ReadString();
    const float duration = ReadFloat();
    const float ticksPerSecond = ReadFloat();
    auto animation = std::make_shared<KeyFramedAnimation>(name, duration, ticksPerSecond);
    for (int c = 0, channels = ReadCount(kChannelBytes, "channels"); c < channels; ++c) {
        const std::string nodeName = ReadString();
        std::shared_ptr<SceneNode> node = model->FindNodeByName(nodeName);
        // The keys of a channel without its node are read and dropped.
        auto channel = std::make_shared<KeyFramedAnimationChannel>(node ? node->GetName() : nodeName, animation);
        for (int i = 0, n = ReadCount(kVectorKeyBytes, "position keys"); i < n; ++i) {
            // The time is read in its own statement because the arguments of a call have no fixed
            // order of evaluation.
            const float time = ReadFloat();
            channel->AddPositionKey(time, math::Vector3{ReadFloat(), ReadFloat(), ReadFloat()});
        }
        for (int i = 0, n = ReadCount(kRotationKeyBytes, "rotation keys"); i < n; ++i) {
            const float time = ReadFloat();
            channel->AddRotationKey(time, math::Quaternion{ReadFloat(), ReadFloat(), ReadFloat(), ReadFloat()});
        }
        for (int i = 0, n = ReadCount(kVectorKeyBytes, "scaling keys"); i < n; ++i) {
            const float time = ReadFloat();
            channel->AddScalingKey(time, math::Vector3{ReadFloat(), ReadFloat(), ReadFloat()});
        }
        for (int i = 0, n = ReadCount(kMatrixKeyBytes, "matrix keys"); i < n; ++i) {
            const float time = ReadFloat();
            channel->AddTransformKey(time, ReadMatrix());
        }
        // The skip comes only after all four key lists are read; leaving earlier would put the
        // reader in the middle of this channel.
        if (!node)
            continue;
        // The keys are added in file order, which need not be time order, so they are sorted
        // before the animation gets the channel.
        channel->SortKeys();
        animation->AddChannel(node, channel);
    }
    return animation;
}

}  // namespace SceneGraph
