/*
 * Fills quads and single vertices in memory and passes them to the device through Render::device.
 * Each quad setter works out the corners P1 to P4 and ends in the virtual WriteQuad, which stores
 * six vertices in the plain buffer, or four vertices and, where needed, six indices in the indexed
 * one. The order is to size the buffer, write, Upload, then Draw. The setters leave the dirty flag
 * as it was, so whoever changes vertices must upload them or set dirty for the change to be drawn.
 */
#include "render/VertexBuffer.h"

#include "core/math/Vector3.h"
#include "render/RenderDeviceInterface.h"

#include <cmath>
#include <cstring>

VertexBuffer::VertexBuffer(const VertexBuffer& other)
    : dirty(other.dirty),
      vertexCount(other.vertexCount),
      primitiveCount(other.primitiveCount),
      vertices(other.vertices)
{
    // The device pointer is not copied and starts null, so the two objects do not release the same
    // device buffer.
    if (other.deviceBuffer) {
        Render::device->CreateVertexBuffer(this, vertexCount);
        UploadVertices();
    }
}

VertexBuffer::~VertexBuffer()
{
    Render::device->ReleaseVertexBuffer(this);
}

void VertexBuffer::Resize(int count)
{
    vertexCount = count;
    vertices.resize(count > 0 ? count : 0);
    Render::device->CreateVertexBuffer(this, count);
}

void VertexBuffer::InitQuads(int quadCount)
{
    Resize(6 * quadCount);
}

void VertexBuffer::CornersFromPoints(QuadCorners& corners, const math::Vector3* const points[4],
                                     const std::uint32_t colours[4], float uStart, float uEnd, float vStart, float vEnd)
{
    // u alternates and v changes after two corners, which matches the corner order P1 to P4.
    const float u[4] = {uStart, uEnd, uStart, uEnd};
    const float v[4] = {vStart, vStart, vEnd, vEnd};
    for (int i = 0; i < 4; ++i)
        corners[i] = Render::Vertex(points[i]->x, points[i]->y, points[i]->z, colours[i], u[i], v[i]);
}

void VertexBuffer::RectCorners(QuadCorners& corners, float xStart, float xEnd, float yStart, float yEnd,
                               std::uint32_t colour, float uStart, float uEnd, float vStart, float vEnd)
{
    corners[0] = Render::Vertex(xStart, yStart, 0.0f, colour, uStart, vStart);
    corners[1] = Render::Vertex(xEnd, yStart, 0.0f, colour, uEnd, vStart);
    corners[2] = Render::Vertex(xStart, yEnd, 0.0f, colour, uStart, vEnd);
    corners[3] = Render::Vertex(xEnd, yEnd, 0.0f, colour, uEnd, vEnd);
}

void VertexBuffer::RotatedCorners(QuadCorners& corners, float centreX, float centreY, float width, float height,
                                  float scaleX, float scaleY, float angle, Color colour, float uStart, float uEnd,
                                  float vStart, float vEnd)
{
    FRect rect(centreX - width / 2, centreX + width / 2, centreY - height / 2, centreY + height / 2);
    FRect uv(uStart, uEnd, vStart, vEnd);
    // The call may change both rect and uv, so the corners are built from them and not from the
    // arguments. The result depends on the texture bound now, not on the one bound when the buffer
    // is drawn.
    Render::device->ScaleUVForBoundTexture(rect, uv);
    const float s = angle == 0.0f ? 0.0f : std::sin(angle);
    const float c = angle == 0.0f ? 1.0f : std::cos(angle);
    RectCorners(corners, rect.xStart, rect.xEnd, rect.yStart, rect.yEnd, colour.ToARGB(), uv.xStart, uv.xEnd,
                uv.yStart, uv.yEnd);
    for (Render::Vertex& corner : corners) {
        // Offsets are scaled first and turned second. With scaleX 2 and a quarter turn (s = 1, c =
        // 0), a corner 5 to the right of the centre gets dx = 10 and ends at (centreX, centreY +
        // 10).
        const float dx = (corner.x - centreX) * scaleX;
        const float dy = (corner.y - centreY) * scaleY;
        corner.x = centreX + dx * c - dy * s;
        corner.y = centreY + dx * s + dy * c;
    }
}

void VertexBuffer::WriteQuad(int quad, const QuadCorners& p)
{
    // Quad 2 fills vertices 12 to 17. P3 and P2 are stored twice, since both triangles share that
    // edge and there are no indices.
    Render::Vertex* out = &vertices[6 * quad];
    out[0] = p[0];
    out[1] = p[1];
    out[2] = p[2];
    out[3] = p[2];
    out[4] = p[1];
    out[5] = p[3];
}

// The texture coordinates are stored as given, without the bound texture's adjustment that
// SetQuadRotated and SetQuadRect apply.
void VertexBuffer::SetQuadCorners(int quad, const math::Vector3* p1, const math::Vector3* p2, const math::Vector3* p3,
                                  const math::Vector3* p4, const Color* c1, const Color* c2, const Color* c3,
                                  const Color* c4, float uStart, float uEnd, float vStart, float vEnd)
{
    const math::Vector3* points[4] = {p1, p2, p3, p4};
    const std::uint32_t colours[4] = {c1->ToARGB(), c2->ToARGB(), c3->ToARGB(), c4->ToARGB()};
    QuadCorners corners;
    CornersFromPoints(corners, points, colours, uStart, uEnd, vStart, vEnd);
    WriteQuad(quad, corners);
}

void VertexBuffer::SetQuadCornersColor(int quad, const math::Vector3* p1, const math::Vector3* p2,
                                       const math::Vector3* p3, const math::Vector3* p4, const Color* colour,
                                       float uStart, float uEnd, float vStart, float vEnd)
{
    SetQuadCorners(quad, p1, p2, p3, p4, colour, colour, colour, colour, uStart, uEnd, vStart, vEnd);
}

void VertexBuffer::SetQuadRotated(int quad, float centreX, float centreY, float width, float height, float angle,
                                  Color colour, float uStart, float uEnd, float vStart, float vEnd)
{
    QuadCorners corners;
    RotatedCorners(corners, centreX, centreY, width, height, 1.0f, 1.0f, angle, colour, uStart, uEnd, vStart, vEnd);
    WriteQuad(quad, corners);
}

void VertexBuffer::SetQuadRotatedFullUV(int quad, float centreX, float centreY, float width, float height, float angle,
                                        Color colour)
{
    SetQuadRotated(quad, centreX, centreY, width, height, angle, colour, 0.0f, 1.0f, 0.0f, 1.0f);
}

void VertexBuffer::SetQuadRect(int quad, float x, float y, float width, float height, Color colour)
{
    FRect rect(x, x + width, y, y + height);
    FRect uv(0.0f, 1.0f, 0.0f, 1.0f);
    Render::device->ScaleUVForBoundTexture(rect, uv);
    QuadCorners corners;
    RectCorners(corners, rect.xStart, rect.xEnd, rect.yStart, rect.yEnd, colour.ToARGB(), uv.xStart, uv.xEnd,
                uv.yStart, uv.yEnd);
    WriteQuad(quad, corners);
}

void VertexBuffer::Upload(int count)
{
    Render::device->UpdateVertexBuffer(this, count);
    dirty = false;
}

void VertexBuffer::Draw(int count)
{
    Render::device->DrawVertexBuffer(this, count);
}

void VertexBuffer::SetVertices(const Render::Vertex* source)
{
    // The size comes from this buffer, so source must hold at least vertices.size() records.
    std::memcpy(vertices.data(), source, vertices.size() * sizeof(Render::Vertex));
}

void VertexBuffer::SetVertex(int index, float x, float y, float z, std::uint32_t colour, float u, float v)
{
    vertices[index] = Render::Vertex(x, y, z, colour, u, v);
}

void VertexBuffer::UploadVertices()
{
    Render::device->UpdateVertexBuffer(this, 0);
}

// Fades by rewriting the vertex colours, so a draw at any alpha below 255 costs a full upload. At
// 255 the stored colours are right already, and an upload is needed only when dirty is set.
void VertexBuffer::DrawWithCurrentAlpha()
{
    const unsigned alpha = Render::device->GetCurrentColor().alpha;
    if (alpha == 255) {
        if (dirty)
            Upload(0);
        Draw(0);
        return;
    }
    // Only the colours are faded and put back; their store is kept between
    // calls, so that a steady frame allocates nothing.
    thread_local std::vector<std::uint32_t> keptColors;
    keptColors.clear();
    for (Render::Vertex& vertex : vertices) {
        keptColors.push_back(vertex.color);
        // Only the top byte changes, and the division rounds down: a vertex alpha of 200 at a
        // current alpha of 128 gives 25600 / 255 = 100.
        const unsigned faded = (vertex.color >> 24) * alpha / 255;
        vertex.color = (vertex.color & 0x00FFFFFF) | faded << 24;
    }
    Upload(0);
    Draw(0);
    for (std::size_t i = 0; i < vertices.size(); ++i)
        vertices[i].color = keptColors[i];
    // The device still holds the faded colours while memory has the real ones again. Upload has
    // just cleared the flag, so it must be set after it, or the next draw at 255 would show the
    // faded copy.
    dirty = true;
}

// Runs before the base destructor, which then releases the vertex buffer.
VertexBufferIndexed::~VertexBufferIndexed()
{
    Render::device->ReleaseIndexBuffer(this);
}

void VertexBufferIndexed::Resize(int newVertexCount, int newIndexCount)
{
    vertexCount = newVertexCount;
    // Four vertices per quad need six indices, so 8 vertices give 8 / 2 * 3 = 12.
    indexCount = newIndexCount != 0 ? newIndexCount : newVertexCount / 2 * 3;
    vertices.resize(newVertexCount > 0 ? newVertexCount : 0);
    Render::device->CreateVertexBuffer(this, newVertexCount);
    if (indexCount > 0) {
        indices.resize(indexCount);
        Render::device->CreateIndexBuffer(this, indexCount);
    }
    // The old quad pattern no longer counts after a resize. InitQuads sets these fields again
    // after its own call here, so the order there matters.
    quadCount = 0;
    indicesDirty = true;
    quadIndices = false;
}

void VertexBufferIndexed::Recreate(int newVertexCount, int newIndexCount)
{
    Render::device->ReleaseVertexBuffer(this);
    Render::device->ReleaseIndexBuffer(this);
    Resize(newVertexCount, newIndexCount);
}

void VertexBufferIndexed::WriteQuadIndices(int quad)
{
    // Describes the triangles P1 P2 P3 and P2 P4 P3. Quad 2 gets 8, 9, 10, 9, 11, 10. Indices have
    // 16 bits, so the highest quad number that fits is 16383, whose last vertex is 65535.
    static const int pattern[6] = {0, 1, 2, 1, 3, 2};
    for (int i = 0; i < 6; ++i)
        indices[6 * quad + i] = static_cast<std::uint16_t>(4 * quad + pattern[i]);
}

void VertexBufferIndexed::InitQuads(int count)
{
    Resize(4 * count, 0);
    for (int quad = 0; quad < count; ++quad) {
        WriteQuadIndices(quad);
    }
    quadCount = count;
    indicesDirty = true;
    quadIndices = true;
}

void VertexBufferIndexed::WriteQuad(int quad, const QuadCorners& corners)
{
    // After InitQuads the indices are in place and only vertices are written, so moving quads does
    // not cause an index upload. Otherwise the quad's own six indices are written again, since
    // SetIndex may have replaced them.
    if (!quadIndices) {
        WriteQuadIndices(quad);
        indicesDirty = true;
    }
    std::copy(corners, corners + 4, vertices.begin() + 4 * quad);
}

void VertexBufferIndexed::SetQuadRotatedScaled(int quad, float centreX, float centreY, float width, float height,
                                               float scaleX, float scaleY, float angle, Color colour, float uStart,
                                               float uEnd, float vStart, float vEnd)
{
    QuadCorners corners;
    RotatedCorners(corners, centreX, centreY, width, height, scaleX, scaleY, angle, colour, uStart, uEnd, vStart,
                   vEnd);
    WriteQuad(quad, corners);
}

void VertexBufferIndexed::SetQuadRect(int quad, float x, float y, float width, float height, Color colour)
{
    QuadCorners corners;
    RectCorners(corners, x, x + width, y, y + height, colour.ToARGB(), 0.0f, 1.0f, 0.0f, 1.0f);
    WriteQuad(quad, corners);
}

void VertexBufferIndexed::SetIndex(int index, std::uint16_t value)
{
    indices[index] = value;
    // Ends the promise that the indices hold the quad pattern, so later quad writes restore their
    // own indices and UploadIndices sends all of them.
    quadIndices = false;
    indicesDirty = true;
}

void VertexBufferIndexed::UploadIndices()
{
    const int all = indexCount;
    // The device is given only the buffer, so the number to send is passed by changing indexCount
    // for the call and putting it back. After InitQuads(10) both counts are 60; they differ only
    // if quadCount is changed later.
    if (quadIndices)
        indexCount = 6 * quadCount;
    Render::device->UpdateIndexBuffer(this);
    indexCount = all;
    indicesDirty = false;
}

void VertexBufferIndexed::Upload(int)
{
    // The base call sends vertices only, so changed indices have to go here.
    if (indicesDirty)
        UploadIndices();
    VertexBuffer::Upload(0);
}

void VertexBufferIndexed::Draw(int)
{
    Render::device->DrawIndexedVertexBuffer(this);
}

namespace Render {

VertexBufferIndexed& SharedParticleBuffer()
{
    // Built at the first call with no vertices; it has to be sized before quads are written to it.
    static VertexBufferIndexed buffer;
    return buffer;
}

}  // namespace Render
