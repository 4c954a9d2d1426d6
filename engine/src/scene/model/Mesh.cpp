/*
 * Keeps a triangle mesh in a vertex and an index buffer of the render device and draws it from
 * there. Construction only makes the buffers from the counts; the data has to be set before
 * Upload, which copies it across, and drawing reads the buffers alone. A clone shares the data but
 * makes and fills buffers of its own. The skinned meshes build on the same upload steps and on
 * DrawTriangles.
 */
#include "scene/model/Mesh.h"

#include "render/Material.h"
#include "render/MeshBuffer.h"
#include "render/RenderDeviceInterface.h"
#include "render/ShaderProgram.h"
#include "scene/model/MeshData.h"

#include <algorithm>
#include <cstring>

namespace SceneGraph {

Mesh::Mesh(int meshVertexCount, int meshTriangleCount)
    : Mesh(kPlainVertices, kPlainVertexSize, meshVertexCount, meshTriangleCount)
{
}

Mesh::Mesh(int vertexKind, int size, int meshVertexCount, int meshTriangleCount)
    : kind(vertexKind), vertexSize(size), vertexCount(meshVertexCount), triangleCount(meshTriangleCount)
{
    CreateBuffers();
}

// The buffers are not taken from the other mesh: a mesh skinned on the processor rewrites its
// vertices for its own pose, which would show in every clone sharing them.
Mesh::Mesh(const Mesh& other)
    : kind(other.kind),
      vertexSize(other.vertexSize),
      vertexCount(other.vertexCount),
      triangleCount(other.triangleCount),
      material(other.material ? other.material->Clone() : nullptr),
      data(other.data)
{
    CreateBuffers();
}

Mesh::~Mesh() = default;

void Mesh::CreateBuffers()
{
    vertexBuffer = Render::device->CreateMeshVertexBuffer(kind, vertexCount, vertexSize);
    // Three indices a triangle: 10 triangles take room for 30.
    indexBuffer = Render::device->CreateMeshIndexBuffer(false, 3 * triangleCount);
}

std::shared_ptr<Mesh> Mesh::Clone() const
{
    // Plain new, as make_shared cannot reach the protected copy constructor. The new buffers hold
    // nothing until Upload.
    std::shared_ptr<Mesh> copy(new Mesh(*this));
    copy->Upload();
    return copy;
}

void Mesh::Upload()
{
    if (!data)
        return;
    UploadPlainVertices();
    UploadIndices();
}

// The buffers were made for the counts the file gave; the data never holds
// more (the readers refuse such files), and only what fits is copied.
void Mesh::UploadPlainVertices()
{
    if (!data || !vertexBuffer)
        return;
    if (void* memory = vertexBuffer->Lock()) {
        const auto& vertices = data->GetVertices();
        // With 100 vertices in the data and room for 80, 80 * 32 = 2560 bytes are copied.
        const std::size_t count = std::min<std::size_t>(vertices.size(), static_cast<std::size_t>(vertexBuffer->GetCount()));
        std::memcpy(memory, vertices.data(), count * sizeof(MeshVertex));
        vertexBuffer->Unlock();
    }
}

void Mesh::UploadIndices()
{
    if (!data || !indexBuffer)
        return;
    if (void* memory = indexBuffer->Lock()) {
        const auto& indices = data->GetIndices();
        const std::size_t count = std::min<std::size_t>(indices.size(), static_cast<std::size_t>(indexBuffer->GetCount()));
        std::memcpy(memory, indices.data(), count * sizeof(std::uint16_t));
        indexBuffer->Unlock();
    }
}

void Mesh::Draw()
{
    DrawTriangles();
}

void Mesh::DrawTriangles()
{
    // In the pick target the material is not set at all, only lighting goes off.
    Render::RenderDeviceInterface& device = *Render::device;
    if (device.IsPickTargetActive())
        device.SetLighting(false);
    else if (material)
        device.SetMaterial(material);
    device.ApplyTextureFactor();
    Render::ShaderProgram* program = device.GetShaderProgram();
    // Programs without this constant are left alone. Under a skinned mesh the world matrix is the
    // identity here, so the product is view and projection only.
    if (program && program->HasVertexConstant("mModelViewProj")) {
        const math::Matrix4 m = device.GetWorldViewProjectionMatrix();
        program->SetVertexConstant("mModelViewProj", m.m, 16);
    }
    device.DrawIndexedMeshBuffer(Render::kTriangleList, vertexBuffer, indexBuffer);
    // The factor is the mesh's own: what is drawn after it takes its own colours.
    device.ReleaseTextureFactor();
}

}  // namespace SceneGraph
