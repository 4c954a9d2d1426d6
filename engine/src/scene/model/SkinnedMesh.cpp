#include "scene/model/SkinnedMesh.h"

#include "core/math/Vector3.h"
#include "render/MeshBuffer.h"
#include "render/RenderDeviceInterface.h"
#include "render/ResourceCatalog.h"
#include "render/ShaderProgram.h"
#include "scene/graph/SceneNode.h"
#include "scene/model/BoneContent.h"
#include "scene/model/MeshData.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace SceneGraph {

namespace {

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
    ~IdentityWorld()
    {
        Render::device->SetMatrixMode(Render::kMatrixWorld);
        Render::device->PopMatrix();
    }
    IdentityWorld(const IdentityWorld&) = delete;
    IdentityWorld& operator=(const IdentityWorld&) = delete;
};

}  // namespace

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
        if (palette[i] != previousPalette[i]) {
            ++changedCount;
            previousPalette[i] = palette[i];
        }
    }
}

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
    const auto influences = BuildInfluences();
    const auto& buffer = GetVertexBuffer();
    auto* out = buffer ? static_cast<std::uint8_t*>(buffer->Lock()) : nullptr;
    if (!out)
        return;
    const auto& vertices = GetMeshData()->GetVertices();
    const std::size_t count = std::min<std::size_t>(vertices.size(), static_cast<std::size_t>(buffer->GetCount()));
    for (std::size_t j = 0; j < count; ++j, out += kVertexSize) {
        const MeshVertex& v = vertices[j];
        float weights[kInfluences] = {};
        std::uint8_t indices[kInfluences] = {};
        for (std::size_t k = 0; k < std::min<std::size_t>(kInfluences, influences[j].size()); ++k) {
            indices[k] = static_cast<std::uint8_t>(influences[j][k].first & 0xFF);
            weights[k] = influences[j][k].second;
        }
        const float position[3] = {v.x, v.y, v.z};
        const float tail[5] = {v.nx, v.ny, v.nz, v.u, 1.0f - v.v};
        std::memcpy(out, position, 12);
        std::memcpy(out + 12, weights, 16);
        std::memcpy(out + 28, indices, 4);
        std::memcpy(out + 32, tail, 20);
    }
    buffer->Unlock();
}

void GPUSkinnedMesh::Draw()
{
    Render::RenderDeviceInterface& device = *Render::device;
    boneConstants.resize(12 * bones.size());
    for (std::size_t i = 0; i < bones.size(); ++i) {
        const math::Matrix4 skin = SkinMatrix(*bones[i]);
        for (int column = 0; column < 3; ++column)
            for (int row = 0; row < 4; ++row)
                boneConstants[12 * i + 4 * column + row] = skin(row, column);
    }
    IdentityWorld world;
    Render::ShaderProgram* remembered = device.GetShaderProgram();
    Render::ShaderProgram* inUse = remembered;
    if (!inUse || !inUse->HasVertexConstant("mBonesArray")) {
        inUse = program;
        if (inUse)
            inUse->Bind();
    }
    if (inUse && inUse->HasVertexConstant("mViewProj")) {
        const math::Matrix4 viewProjection = device.GetViewProjectionMatrix();
        inUse->SetVertexConstant("mViewProj", viewProjection.m, 16);
    }
    if (inUse && inUse->HasVertexConstant("mBonesArray"))
        inUse->SetVertexConstant("mBonesArray", boneConstants.data(), static_cast<int>(boneConstants.size()));
    DrawTriangles();
    if (inUse != remembered) {
        if (inUse)
            inUse->Unbind();
        if (remembered)
            remembered->Bind();
    }
}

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
    influences = BuildInfluences();
    UploadIndices();
    UploadPlainVertices();
}

void SoftwareSkinnedMesh::SkinVertices()
{
    UpdatePalette();
    if (changedCount == 0)
        return;
    const auto& buffer = GetVertexBuffer();
    auto* out = buffer && GetMeshData() ? static_cast<MeshVertex*>(buffer->Lock()) : nullptr;
    if (!out)
        return;
    const auto& vertices = GetMeshData()->GetVertices();
    const std::size_t count = std::min<std::size_t>(
        {vertices.size(), influences.size(), static_cast<std::size_t>(buffer->GetCount())});
    for (std::size_t j = 0; j < count; ++j) {
        math::Matrix4 m;
        std::fill(m.m, m.m + 16, 0.0f);
        for (const auto& [bone, weight] : influences[j])
            m += palette[static_cast<std::size_t>(bone)] * weight;
        const MeshVertex& v = vertices[j];
        const math::Vector3 position = math::Vector3(v.x, v.y, v.z).Transform(m);
        math::Vector3 normal = math::Vector3(v.nx, v.ny, v.nz).TransformNormal(m);
        if (normal.Length() > 0.0f)  // a vertex no bone moves has none
            normal.Normalize();
        out[j] = MeshVertex{position.x, position.y, position.z, normal.x, normal.y, normal.z, v.u, v.v};
    }
    buffer->Unlock();
}

void SoftwareSkinnedMesh::Draw()
{
    SkinVertices();
    IdentityWorld world;
    DrawTriangles();
}

}  // namespace SceneGraph
