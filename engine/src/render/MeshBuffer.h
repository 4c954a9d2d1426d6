#pragma once

namespace Render::Gl {
class Buffer;
class IndexBuffer;
class VertexBuffer;
}  // namespace Render::Gl

namespace SceneGraph {

// A vertex or index buffer of a mesh, handed out by the render device; the
// destructor releases the device buffer.
class DeviceBuffer {
public:
    virtual ~DeviceBuffer();
    DeviceBuffer(const DeviceBuffer&) = delete;
    DeviceBuffer& operator=(const DeviceBuffer&) = delete;

    virtual Render::Gl::Buffer* GetNativeBuffer() const { return buffer; }
    // The whole buffer; null when it cannot be locked.
    virtual void* Lock();
    virtual void Unlock();

    int GetCount() const { return count; }
    int GetElementSize() const { return elementSize; }

protected:
    DeviceBuffer(Render::Gl::Buffer* buffer, int count, int elementSize);

private:
    Render::Gl::Buffer* buffer;
    int count;
    int elementSize;
};

// Mesh vertices of one of the mesh vertex kinds (0, 1, 2).
class VertexBufferD3D9 : public DeviceBuffer {
public:
    VertexBufferD3D9(Render::Gl::VertexBuffer* buffer, int kind, int count, int vertexSize);
    Render::Gl::VertexBuffer* GetVertexBuffer() const;
    int GetKind() const { return kind; }

private:
    int kind;
};

// 16- or 32-bit mesh indices.
class IndexBufferD3D9 : public DeviceBuffer {
public:
    IndexBufferD3D9(Render::Gl::IndexBuffer* buffer, int count, int indexSize);
    Render::Gl::IndexBuffer* GetIndexBuffer() const;
};

}  // namespace SceneGraph
