/*
 * Keeps a grid of vertices and the triangles that join them in the base vertex buffer. The
 * constructor fixes the grid size and its indices; SetRectUV then places the vertices and stores
 * the rectangle and cell size that SetVertexPosition and GetVertexPosition measure from. Lay the
 * grid before moving vertices, because laying it again overwrites their positions and texture
 * coordinates. The setters change the vertex array and mark it dirty, and Draw decides whether to
 * upload it first.
 */
#include "render/Distortion.h"

#include "core/Log.h"
#include "core/math/Vector3.h"
#include "render/DrawHelpers.h"
#include "render/RenderDeviceInterface.h"

#include <algorithm>
#include <string>

Distortion::Distortion(int columns_, int rows_, bool dynamic_)
    : rows(std::max(2, rows_)), columns(std::max(2, columns_)), dynamic(dynamic_)
{
    if (columns_ < 2 || rows_ < 2)
        Core::LogError("A distortion grid of " + std::to_string(columns_) + " x " + std::to_string(rows_) +
                       " vertices is made " + std::to_string(columns) + " x " + std::to_string(rows));
    // A grid of 3 x 2 vertices has 2 cells, so 6 vertices and 12 indices.
    const int cells = (columns - 1) * (rows - 1);
    Resize(columns * rows, 6 * cells);
    for (Render::Vertex& vertex : vertices)
        vertex = Render::Vertex(0.0f, 0.0f, 0.0f, 0xFFFFFFFFu, 0.0f, 0.0f);
    int index = 0;
    for (int r = 0; r + 1 < rows; ++r) {
        for (int c = 0; c + 1 < columns; ++c) {
            const int k = c + r * columns;
            // The two triangles share the diagonal from k + 1 to k + columns and wind the same
            // way: with 3 columns, cell 0 gives 0, 1, 3 and 1, 4, 3.
            const int cell[6] = {k, k + 1, k + columns, k + 1, k + columns + 1, k + columns};
            // Indices are 16 bits wide, so columns x rows must not exceed 65536.
            for (int corner : cell)
                SetIndex(index++, static_cast<std::uint16_t>(corner));
        }
    }
    UploadIndices();
}

Distortion::~Distortion() = default;

// Negative numbers count as outside too. Both numbers need checking: a column equal to columns
// would otherwise reach the first vertex of the next row.
bool Distortion::Outside(int column, int row) const
{
    return column >= columns || row >= rows || column < 0 || row < 0;
}

void Distortion::SetRectUV(const IRect& area, float u0, float u1, float v0, float v1)
{
    rect = area;
    uStart = u0;
    uEnd = u1;
    vStart = v0;
    vEnd = v1;
    // Five columns over a width of 100 give cells 25 wide, and the last column lands on the right
    // edge. The constructor's minimum of 2 keeps both divisors at 1 or more.
    cellWidth = float(rect.width) / float(columns - 1);
    cellHeight = float(rect.height) / float(rows - 1);
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            Render::Vertex& vertex = vertices[std::size_t(c + r * columns)];
            vertex.x = float(c) * cellWidth + float(rect.x);
            vertex.y = float(r) * cellHeight + float(rect.y);
            vertex.u = uStart + float(c) * (uEnd - uStart) / float(columns - 1);
            vertex.v = vStart + float(r) * (vEnd - vStart) / float(rows - 1);
        }
    }
    dirty = true;
}

void Distortion::SetRectUVRect(const IRect& area, const FRect& bounds)
{
    SetRectUV(area, bounds.xStart, bounds.xEnd, bounds.yStart, bounds.yEnd);
}

FPoint Distortion::ModeOffset(int column, int row, int mode) const
{
    // With cells 25 wide, column 2 has an offset of 50, so an x of 3 puts the vertex at rect.x +
    // 53.
    if (mode == 0)
        return FPoint(float(column) * cellWidth, float(row) * cellHeight);
    if (mode == 1)
        return FPoint(cellWidth * float(columns - 1) / 2.0f, cellHeight * float(rows - 1) / 2.0f);
    return FPoint(0.0f, 0.0f);
}

void Distortion::SetVertexPosition(int column, int row, float x, float y, int mode)
{
    if (Outside(column, row))
        return;
    const FPoint offset = ModeOffset(column, row, mode);
    Render::Vertex& vertex = vertices[std::size_t(column + row * columns)];
    vertex.x = x + offset.x + float(rect.x);
    vertex.y = y + offset.y + float(rect.y);
    dirty = true;
}

FPoint Distortion::GetVertexPosition(int column, int row, int mode) const
{
    if (Outside(column, row))
        return FPoint(0.0f, 0.0f);
    const FPoint offset = ModeOffset(column, row, mode);
    const Render::Vertex& vertex = vertices[std::size_t(column + row * columns)];
    // Subtracts exactly what SetVertexPosition added, so the mode must be the same in both calls.
    return FPoint(vertex.x - float(rect.x) - offset.x, vertex.y - float(rect.y) - offset.y);
}

void Distortion::SetVertexColor(int column, int row, std::uint32_t argb)
{
    if (Outside(column, row))
        return;
    vertices[std::size_t(column + row * columns)].color = argb;
    dirty = true;
}

void Distortion::SetVertexUV(int column, int row, float u, float v)
{
    if (Outside(column, row))
        return;
    Render::Vertex& vertex = vertices[std::size_t(column + row * columns)];
    vertex.u = u;
    vertex.v = v;
    dirty = true;
}

void Distortion::SetColor(std::uint32_t argb)
{
    for (Render::Vertex& vertex : vertices)
        vertex.color = argb;
    dirty = true;
}

void Distortion::Draw()
{
    // Only a dynamic grid at full alpha uploads here; otherwise the vertices are left to
    // DrawWithCurrentAlpha.
    if (dynamic && Render::device->GetCurrentColor().alpha == 255)
        UploadVertices();
    DrawWithCurrentAlpha();
}

void Distortion::DrawVertexDots()
{
    Render::device->SetTexturing(false);
    for (const Render::Vertex& vertex : vertices) {
        // The translation carries the vertex's fractional position, which the integer rectangle
        // could not.
        Render::device->PushMatrix();
        Render::device->Translate(math::Vector3(vertex.x, vertex.y, 0.0f));
        Render::DrawRectXYWH(0, 0, 2, 2, 0.0f, 1.0f, 0.0f, 1.0f);
        Render::device->PopMatrix();
    }
    // Texturing is on afterwards, whatever it was before the call.
    Render::device->SetTexturing(true);
}
