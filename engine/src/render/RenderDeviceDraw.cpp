// Immediate drawing, the 2D vertex buffers and the mesh buffers.

#include "render/RenderDeviceImpl.h"

#include "core/Log.h"
#include "render/MeshBuffer.h"
#include "render/VertexBuffer.h"
#include "render/gl/GlDevice.h"

#include <algorithm>
#include <cstring>

namespace Render {

namespace {

// Each code has to describe the struct it is drawn with: kFvfVertex goes with Vertex, kFvfTwoUV
// with VertexTwoUV and kFvfThreeUV with VertexThreeUV. A mismatch would make the device read
// fields at wrong offsets.
constexpr std::uint32_t kFvfVertex = 0x142;
constexpr std::uint32_t kFvfTwoUV = 0x242;
constexpr std::uint32_t kFvfThreeUV = 0x342;
constexpr int kVertexSize = sizeof(Vertex);

// FVF of the mesh vertex kinds 0, 1 and 2; 0 for another kind.
std::uint32_t MeshFvf(int kind)
{
    static const std::uint32_t codes[3] = {0x112, 0x111C, 0x111E};
    return kind >= 0 && kind < 3 ? codes[kind] : 0;
}

// The primitive type of a mesh primitive kind and the number of primitives
// of n vertices or indices; false for a kind that draws nothing.
bool MeshPrimitive(int kind, int n, Gl::PrimitiveType& type, int& primitives)
{
    // Lists use up whole groups while strips share vertices: n = 12 gives 12 points, 6 lines, 11
    // strip segments, 4 triangles or 10 strip triangles. In the default case type stays unset, so
    // callers have to check the result before using it.
    switch (kind) {
    case kPointList: type = Gl::PrimitiveType::PointList; primitives = n; return true;
    case kLineList: type = Gl::PrimitiveType::LineList; primitives = n / 2; return true;
    case kLineStrip: type = Gl::PrimitiveType::LineStrip; primitives = n - 1; return true;
    case kTriangleList: type = Gl::PrimitiveType::TriangleList; primitives = n / 3; return true;
    case kTriangleStrip: type = Gl::PrimitiveType::TriangleStrip; primitives = n - 2; return true;
    default: return false;
    }
}

// Zero or less asks for the whole buffer, and so does a count beyond its end: with vertexCount 6,
// counts 0, -1 and 9 give 6 and count 4 gives 4.
int VertexCountOf(const VertexBuffer& buffer, int count)
{
    return count <= 0 || count > buffer.vertexCount ? buffer.vertexCount : count;
}

}  // namespace

// Common end of the calls that draw from the caller's memory. Without a device nothing happens.
// The stride has to be the size of the struct that fvf describes, and vertices has to hold what
// the primitives use up: primitives + 2 for a triangle strip or fan.
void RenderDeviceImpl::DrawUp(std::uint32_t fvf, Gl::PrimitiveType type, int primitives, const void* vertices, int stride)
{
    if (!glDevice)
        return;
    glDevice->SetFVF(fvf);
    glDevice->DrawPrimitiveUP(type, primitives, vertices, stride);
}

// A strip of four vertices makes the triangles p0 p1 p2 and p1 p2 p3, so p1 and p2 are the shared
// diagonal and p3 lies opposite p0. Points given in order around the outline would fold the quad
// over. None of the pointers may be null.
void RenderDeviceImpl::DrawQuad(const math::Vector3* p0, const math::Vector3* p1, const math::Vector3* p2,
                                const math::Vector3* p3, std::uint32_t c0, std::uint32_t c1, std::uint32_t c2,
                                std::uint32_t c3, float u0, float v0, float u1, float v1, float u2, float v2, float u3,
                                float v3)
{
    const Vertex quad[4] = {{p0->x, p0->y, p0->z, c0, u0, v0},
                            {p1->x, p1->y, p1->z, c1, u1, v1},
                            {p2->x, p2->y, p2->z, c2, u2, v2},
                            {p3->x, p3->y, p3->z, c3, u3, v3}};
    DrawUp(kFvfVertex, Gl::PrimitiveType::TriangleStrip, 2, quad, kVertexSize);
}

void RenderDeviceImpl::DrawQuadAltUV(const math::Vector3* p0, const math::Vector3* p1, const math::Vector3* p2,
                                     const math::Vector3* p3, std::uint32_t c0, std::uint32_t c1, std::uint32_t c2,
                                     std::uint32_t c3, float uStart, float uEnd, float vStart, float vEnd)
{
    // p0 and p1 share vStart, p0 and p2 share uStart: with both ranges 0 to 1 the corners get (0,
    // 0), (1, 0), (0, 1) and (1, 1).
    DrawQuad(p0, p1, p2, p3, c0, c1, c2, c3, uStart, vStart, uEnd, vStart, uStart, vEnd, uEnd, vEnd);
}

void RenderDeviceImpl::DrawLine(const math::Vector3* from, const math::Vector3* to)
{
    // Both ends take the device's current colour, and the texture coordinates run from (0, 0) to
    // (1, 1) along the line.
    const Vertex line[2] = {{from->x, from->y, from->z, currentColor, 0.0f, 0.0f},
                            {to->x, to->y, to->z, currentColor, 1.0f, 1.0f}};
    DrawUp(kFvfVertex, Gl::PrimitiveType::LineStrip, 1, line, kVertexSize);
}

void RenderDeviceImpl::DrawTriangle(float x0, float y0, float x1, float y1, float x2, float y2, float u0, float v0,
                                    float u1, float v1, float u2, float v2)
{
    // The top byte is alpha: 0x00FFFFFF shifts to 0 and is skipped. DrawTriangleColored has no
    // such test, as its colours are its own arguments.
    if ((currentColor >> 24) == 0)
        return;
    DrawTriangleColored(x0, y0, x1, y1, x2, y2, u0, v0, u1, v1, u2, v2, currentColor, currentColor, currentColor);
}

void RenderDeviceImpl::DrawTriangleColored(float x0, float y0, float x1, float y1, float x2, float y2, float u0,
                                           float v0, float u1, float v1, float u2, float v2, std::uint32_t c0,
                                           std::uint32_t c1, std::uint32_t c2)
{
    // The 2D points get depth 0. A strip of three vertices is one triangle.
    const Vertex triangle[3] = {{x0, y0, 0.0f, c0, u0, v0}, {x1, y1, 0.0f, c1, u1, v1}, {x2, y2, 0.0f, c2, u2, v2}};
    DrawUp(kFvfVertex, Gl::PrimitiveType::TriangleStrip, 1, triangle, kVertexSize);
}

void RenderDeviceImpl::DrawTriangleTwoUV(float x0, float y0, float x1, float y1, float x2, float y2, float u0, float v0,
                                         float u1, float v1, float u2, float v2, float s0, float t0, float s1,
                                         float t1, float s2, float t2)
{
    if ((currentColor >> 24) == 0)
        return;
    const VertexTwoUV triangle[3] = {{x0, y0, 0.0f, currentColor, u0, v0, s0, t0},
                                     {x1, y1, 0.0f, currentColor, u1, v1, s1, t1},
                                     {x2, y2, 0.0f, currentColor, u2, v2, s2, t2}};
    DrawUp(kFvfTwoUV, Gl::PrimitiveType::TriangleStrip, 1, triangle, sizeof(VertexTwoUV));
}

// Draws two triangles, so vertices has to point at four, in the strip order DrawQuad uses.
void RenderDeviceImpl::DrawQuadVertices(const Vertex* vertices)
{
    DrawUp(kFvfVertex, Gl::PrimitiveType::TriangleStrip, 2, vertices, kVertexSize);
}

void RenderDeviceImpl::DrawQuadTwoUV(const void* vertices)
{
    // The pointer is untyped and read as four VertexTwoUV; the compiler would not notice another
    // struct.
    DrawUp(kFvfTwoUV, Gl::PrimitiveType::TriangleStrip, 2, vertices, sizeof(VertexTwoUV));
}

void RenderDeviceImpl::DrawQuadThreeUV(const void* vertices)
{
    DrawUp(kFvfThreeUV, Gl::PrimitiveType::TriangleStrip, 2, vertices, sizeof(VertexThreeUV));
}

void RenderDeviceImpl::DrawTriangleList(const Vertex* vertices, int count)
{
    // Integer division drops an unfinished triangle: 7 vertices draw 2.
    DrawUp(kFvfVertex, Gl::PrimitiveType::TriangleList, count / 3, vertices, kVertexSize);
}

// Strips and fans draw straight from the buffer's memory, with the depth
// test on (and left on). The owner's primitive count is held to the
// vertices there are.
void RenderDeviceImpl::DrawFromMemory(VertexBuffer* buffer, Gl::PrimitiveType type)
{
    if (!buffer || !glDevice)
        return;
    glDevice->SetRenderState(Gl::RenderState::ZEnable, 1);
    glDevice->SetRenderState(Gl::RenderState::ZFunc, static_cast<std::uint32_t>(Gl::Cmp::LessEqual));
    // A strip or fan of n vertices has n - 2 triangles: with primitiveCount 10 and 8 vertices, 6
    // are drawn.
    const int primitives = std::min(buffer->primitiveCount, static_cast<int>(buffer->vertices.size()) - 2);
    DrawUp(kFvfVertex, type, primitives, buffer->vertices.data(), kVertexSize);
}

void RenderDeviceImpl::DrawTriangleStrip(VertexBuffer* buffer)
{
    DrawFromMemory(buffer, Gl::PrimitiveType::TriangleStrip);
}

void RenderDeviceImpl::DrawTriangleFan(VertexBuffer* buffer)
{
    DrawFromMemory(buffer, Gl::PrimitiveType::TriangleFan);
}

int RenderDeviceImpl::CreateVertexBuffer(VertexBuffer* buffer, int vertexCount)
{
    if (!buffer)
        return Gl::Err::InvalidCall;
    // The old device buffer is released first, since its pointer is overwritten below. A count of
    // 0 or less therefore leaves the buffer without device memory and still answers Ok.
    ReleaseVertexBuffer(buffer);
    if (vertexCount <= 0 || !glDevice)
        return Gl::Err::Ok;
    const Gl::Result result = glDevice->CreateVertexBuffer(static_cast<std::size_t>(vertexCount) * kVertexSize, 0,
                                                           kFvfVertex, Gl::Pool::Managed, buffer->deviceBuffer);
    if (Gl::Failed(result))
        Core::LogError("couldn't create vertex buffer: " + std::to_string(result));
    return result;
}

int RenderDeviceImpl::CreateIndexBuffer(VertexBufferIndexed* buffer, int indexCount)
{
    if (!buffer)
        return Gl::Err::InvalidCall;
    ReleaseIndexBuffer(buffer);
    if (!glDevice)
        return Gl::Err::Ok;
    // An index takes 2 bytes, in step with the false that asks for 16-bit indices: 6 of them need
    // 12 bytes. A negative count is raised to 0 first, because cast to size_t it would become
    // huge.
    return glDevice->CreateIndexBuffer(static_cast<std::size_t>(std::max(indexCount, 0)) * 2, 0, false,
                                       Gl::Pool::Managed, buffer->deviceIndexBuffer);
}

int RenderDeviceImpl::UpdateVertexBuffer(VertexBuffer* buffer, int count)
{
    if (!buffer || !buffer->deviceBuffer)
        return Gl::Err::InvalidCall;
    // The smallest of three sizes is copied: what was asked for, what vertices holds and what the
    // device buffer can take. Counts that disagree shorten the copy.
    const std::size_t bytes = std::min(static_cast<std::size_t>(VertexCountOf(*buffer, count)) * kVertexSize,
                                       std::min(buffer->vertices.size() * kVertexSize, buffer->deviceBuffer->GetLength()));
    void* data = nullptr;
    const Gl::Result result = buffer->deviceBuffer->Lock(0, bytes, &data, 0);
    if (Gl::Failed(result))
        return result;
    std::memcpy(data, buffer->vertices.data(), bytes);
    return buffer->deviceBuffer->Unlock();
}

void RenderDeviceImpl::UpdateIndexBuffer(VertexBufferIndexed* buffer)
{
    // Without indices there is nothing to lock. Failures end quietly here, unlike in
    // UpdateVertexBuffer, which returns a code.
    if (!buffer || !buffer->deviceIndexBuffer || buffer->indexCount <= 0)
        return;
    const std::size_t bytes = std::min({static_cast<std::size_t>(buffer->indexCount) * 2, buffer->indices.size() * 2,
                                        buffer->deviceIndexBuffer->GetLength()});
    void* data = nullptr;
    if (Gl::Failed(buffer->deviceIndexBuffer->Lock(0, bytes, &data, 0)))
        return;
    std::memcpy(data, buffer->indices.data(), bytes);
    buffer->deviceIndexBuffer->Unlock();
}

void RenderDeviceImpl::DrawVertexBuffer(VertexBuffer* buffer, int count)
{
    if (!buffer || !buffer->deviceBuffer || !glDevice)
        return;
    // Draws what the last UpdateVertexBuffer put in device memory; changes made to vertices since
    // then do not show.
    glDevice->SetFVF(kFvfVertex);
    glDevice->SetStreamSource(0, buffer->deviceBuffer, 0, kVertexSize);
    glDevice->DrawPrimitive(Gl::PrimitiveType::TriangleList, 0, VertexCountOf(*buffer, count) / 3);
    // Takes the buffer off stream 0 so that the device does not keep pointing at it once
    // ReleaseVertexBuffer runs.
    glDevice->SetStreamSource(0, nullptr, 0, 0);
}

void RenderDeviceImpl::DrawIndexedVertexBuffer(VertexBufferIndexed* buffer)
{
    if (!buffer || !buffer->deviceBuffer || !buffer->deviceIndexBuffer || !glDevice)
        return;
    glDevice->SetFVF(kFvfVertex);
    glDevice->SetStreamSource(0, buffer->deviceBuffer, 0, kVertexSize);
    glDevice->SetIndices(buffer->deviceIndexBuffer);
    glDevice->DrawIndexedPrimitive(Gl::PrimitiveType::TriangleList, 0, 0, buffer->vertexCount, 0,
                                   buffer->indexCount / 3);
    glDevice->SetStreamSource(0, nullptr, 0, 0);
    glDevice->SetIndices(nullptr);
}

// Nulling the pointer makes a second call do nothing and lets CreateVertexBuffer call this first
// on a buffer that has none. An indexed buffer's indices are released apart, by
// ReleaseIndexBuffer.
void RenderDeviceImpl::ReleaseVertexBuffer(VertexBuffer* buffer)
{
    if (buffer && buffer->deviceBuffer) {
        buffer->deviceBuffer->Release();
        buffer->deviceBuffer = nullptr;
    }
}

void RenderDeviceImpl::ReleaseIndexBuffer(VertexBufferIndexed* buffer)
{
    if (buffer && buffer->deviceIndexBuffer) {
        buffer->deviceIndexBuffer->Release();
        buffer->deviceIndexBuffer = nullptr;
    }
}

std::shared_ptr<SceneGraph::VertexBufferD3D9> RenderDeviceImpl::CreateMeshVertexBuffer(int kind, int count, int size)
{
    const std::uint32_t fvf = MeshFvf(kind);
    if (!glDevice || !fvf || count <= 0 || size <= 0)
        return nullptr;
    // The software flag is added only when the device does not process vertices in hardware.
    const std::uint32_t usage =
        Gl::Usage::WriteOnly | (hardwareVertexProcessing ? 0u : Gl::Usage::SoftwareProcessing);
    Gl::VertexBuffer* buffer = nullptr;
    if (Gl::Failed(glDevice->CreateVertexBuffer(static_cast<std::size_t>(count) * size, usage, fvf, Gl::Pool::Managed,
                                                buffer)))
        return nullptr;
    // The kind and vertex size travel with the buffer, because DrawMeshBuffer takes the FVF and
    // stride from there.
    return std::make_shared<SceneGraph::VertexBufferD3D9>(buffer, kind, count, size);
}

std::shared_ptr<SceneGraph::IndexBufferD3D9> RenderDeviceImpl::CreateMeshIndexBuffer(bool use32Bit, int count)
{
    if (!glDevice || count <= 0)
        return nullptr;
    const std::uint32_t usage =
        Gl::Usage::WriteOnly | (hardwareVertexProcessing ? 0u : Gl::Usage::SoftwareProcessing);
    const int indexSize = use32Bit ? 4 : 2;
    Gl::IndexBuffer* buffer = nullptr;
    if (Gl::Failed(glDevice->CreateIndexBuffer(static_cast<std::size_t>(count) * indexSize, usage, use32Bit,
                                               Gl::Pool::Managed, buffer)))
        return nullptr;
    return std::make_shared<SceneGraph::IndexBufferD3D9>(buffer, count, indexSize);
}

// The kind passed in is a primitive kind, while GetKind on the buffer gives the vertex kind; the
// two number different things. Stream 0 stays set after the draw.
void RenderDeviceImpl::DrawMeshBuffer(int kind, std::shared_ptr<SceneGraph::VertexBufferD3D9> vertices)
{
    Gl::PrimitiveType type;
    int primitives = 0;
    if (!vertices || !glDevice || !MeshPrimitive(kind, vertices->GetCount(), type, primitives))
        return;
    glDevice->SetFVF(MeshFvf(vertices->GetKind()));
    glDevice->SetStreamSource(0, vertices->GetVertexBuffer(), 0, vertices->GetElementSize());
    glDevice->DrawPrimitive(type, 0, primitives);
}

void RenderDeviceImpl::DrawIndexedMeshBuffer(int kind, std::shared_ptr<SceneGraph::VertexBufferD3D9> vertices,
                                             std::shared_ptr<SceneGraph::IndexBufferD3D9> indices)
{
    Gl::PrimitiveType type;
    int primitives = 0;
    // The primitive count is taken from the indices: 36 of them as a triangle list make 12,
    // however many vertices there are.
    if (!vertices || !indices || !glDevice || !MeshPrimitive(kind, indices->GetCount(), type, primitives))
        return;
    glDevice->SetFVF(MeshFvf(vertices->GetKind()));
    glDevice->SetStreamSource(0, vertices->GetVertexBuffer(), 0, vertices->GetElementSize());
    glDevice->SetIndices(indices->GetIndexBuffer());
    glDevice->DrawIndexedPrimitive(type, 0, 0, vertices->GetCount(), 0, primitives);
}

}  // namespace Render
