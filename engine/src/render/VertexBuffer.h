#pragma once

#include "core/math/Color.h"
#include "render/Vertex.h"

#include <cstdint>
#include <vector>

namespace math {
struct Vector3;
}
namespace Render::Gl {
class IndexBuffer;
class VertexBuffer;
}  // namespace Render::Gl

// 2D geometry in memory (Render::Vertex records) with the matching device
// buffer, drawn through Render::device as one triangle list. A quad is six
// vertices: corners P1 (xStart, yStart), P2 (xEnd, yStart), P3 (xStart,
// yEnd), P4 (xEnd, yEnd) as the triangles P1 P2 P3 and P3 P2 P4. Quad and
// vertex numbers must stay within what Resize or InitQuads made.
class VertexBuffer {
public:
    VertexBuffer() = default;
    // Copies counts and vertices; a copy of a buffer with a device buffer gets
    // its own, with all vertices uploaded.
    VertexBuffer(const VertexBuffer& other);
    VertexBuffer& operator=(const VertexBuffer&) = delete;
    virtual ~VertexBuffer();

    virtual void Resize(int count);
    virtual void InitQuads(int quadCount);
    virtual void SetQuadCorners(int quad, const math::Vector3* p1, const math::Vector3* p2, const math::Vector3* p3,
                                const math::Vector3* p4, const Color* c1, const Color* c2, const Color* c3,
                                const Color* c4, float uStart, float uEnd, float vStart, float vEnd);
    virtual void SetQuadCornersColor(int quad, const math::Vector3* p1, const math::Vector3* p2,
                                     const math::Vector3* p3, const math::Vector3* p4, const Color* colour,
                                     float uStart, float uEnd, float vStart, float vEnd);
    // A width x height quad centred on (centreX, centreY), turned by the
    // angle (radians) about its centre; the bound texture may adjust it.
    virtual void SetQuadRotated(int quad, float centreX, float centreY, float width, float height, float angle,
                                Color colour, float uStart, float uEnd, float vStart, float vEnd);
    virtual void SetQuadRotatedFullUV(int quad, float centreX, float centreY, float width, float height, float angle,
                                      Color colour);
    virtual void SetQuadRect(int quad, float x, float y, float width, float height, Color colour);
    // count 0 or less, or more than the buffer holds: all.
    virtual void Upload(int count);
    virtual void Draw(int count);

    void SetVertices(const Render::Vertex* source);
    void SetVertex(int index, float x, float y, float z, std::uint32_t colour, float u, float v);
    // Uploads all vertices; leaves the dirty flag alone.
    void UploadVertices();
    // Draws with every vertex alpha multiplied by the device's current alpha.
    void DrawWithCurrentAlpha();

    bool dirty = true;
    Render::Gl::VertexBuffer* deviceBuffer = nullptr;
    int vertexCount = 0;
    int primitiveCount = 0;  // for the device's strip and fan draws; set by the owner
    std::vector<Render::Vertex> vertices;

protected:
    // The four corners P1..P4 of a quad, before they are written.
    using QuadCorners = Render::Vertex[4];
    static void CornersFromPoints(QuadCorners& corners, const math::Vector3* const points[4],
                                  const std::uint32_t colours[4], float uStart, float uEnd, float vStart, float vEnd);
    // Corners of a rectangle turned about (centreX, centreY); the offsets from
    // the centre are scaled first. The bound texture may adjust the rectangle
    // and its coordinates.
    static void RotatedCorners(QuadCorners& corners, float centreX, float centreY, float width, float height,
                               float scaleX, float scaleY, float angle, Color colour, float uStart, float uEnd,
                               float vStart, float vEnd);
    static void RectCorners(QuadCorners& corners, float xStart, float xEnd, float yStart, float yEnd,
                            std::uint32_t colour, float uStart, float uEnd, float vStart, float vEnd);
    // Stores the corners as quad number `quad` in this buffer's layout.
    virtual void WriteQuad(int quad, const QuadCorners& corners);
};

// A vertex buffer with 16-bit indices: a quad is four vertices P1..P4 and
// six indices 4i, 4i + 1, 4i + 2, 4i + 1, 4i + 3, 4i + 2.
class VertexBufferIndexed : public VertexBuffer {
public:
    VertexBufferIndexed() = default;
    ~VertexBufferIndexed() override;

    using VertexBuffer::Resize;
    void InitQuads(int quadCount) override;
    // Written directly, without the bound texture's adjustment.
    void SetQuadRect(int quad, float x, float y, float width, float height, Color colour) override;
    // Uploads the indices when they changed, then all vertices (the count is not used).
    void Upload(int count) override;
    void Draw(int count) override;
    // indexCount 0: 3 per 2 vertices.
    virtual void Resize(int vertexCount, int indexCount);
    virtual void Recreate(int vertexCount, int indexCount);

    void SetIndex(int index, std::uint16_t value);
    void UploadIndices();
    void SetQuadRotatedScaled(int quad, float centreX, float centreY, float width, float height, float scaleX,
                              float scaleY, float angle, Color colour, float uStart, float uEnd, float vStart,
                              float vEnd);

    int indexCount = 0;
    Render::Gl::IndexBuffer* deviceIndexBuffer = nullptr;
    std::vector<std::uint16_t> indices;
    bool indicesDirty = true;
    bool quadIndices = false;
    int quadCount = 0;

protected:
    void WriteQuad(int quad, const QuadCorners& corners) override;

private:
    void WriteQuadIndices(int quad);
};

namespace Render {

// The quads of the shared particle buffer: the largest pool of every version
// of particle system, so that a system is always one batch.
constexpr int kSharedParticleQuads = 300;

// The buffer the particle systems share (kSharedParticleQuads quads, sized
// when the device starts).
VertexBufferIndexed& SharedParticleBuffer();

}  // namespace Render
