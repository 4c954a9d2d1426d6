/*
 * Wraps the device's vertex and index buffers for meshes. The base class holds the native buffer,
 * releases it once on destruction and forwards locking; the two derived classes add only the typed
 * way back to it.
 */
#include "render/MeshBuffer.h"

#include "render/gl/GlBuffers.h"

namespace SceneGraph {

DeviceBuffer::DeviceBuffer(Render::Gl::Buffer* native, int elementCount, int size)
    : buffer(native), count(elementCount), elementSize(size)
{
}

DeviceBuffer::~DeviceBuffer()
{
    if (buffer)
        buffer->Release();
}

void* DeviceBuffer::Lock()
{
    void* data = nullptr;
    // Offset and size 0 ask for the whole buffer. A missing buffer and a failed lock both give
    // null, so callers test the result before writing.
    if (!buffer || Render::Gl::Failed(buffer->Lock(0, 0, &data, 0)))
        return nullptr;
    return data;
}

void DeviceBuffer::Unlock()
{
    if (buffer)
        buffer->Unlock();
}

VertexBufferD3D9::VertexBufferD3D9(Render::Gl::VertexBuffer* native, int vertexKind, int vertexCount, int vertexSize)
    : DeviceBuffer(native, vertexCount, vertexSize), kind(vertexKind)
{
}

Render::Gl::VertexBuffer* VertexBufferD3D9::GetVertexBuffer() const
{
    // The downcast holds because the constructor accepts only a vertex buffer; an override of
    // GetNativeBuffer must keep to that type.
    return static_cast<Render::Gl::VertexBuffer*>(GetNativeBuffer());
}

IndexBufferD3D9::IndexBufferD3D9(Render::Gl::IndexBuffer* native, int indexCount, int indexSize)
    : DeviceBuffer(native, indexCount, indexSize)
{
}

Render::Gl::IndexBuffer* IndexBufferD3D9::GetIndexBuffer() const
{
    return static_cast<Render::Gl::IndexBuffer*>(GetNativeBuffer());
}

}  // namespace SceneGraph
