#pragma once

#include "core/math/FPoint.h"
#include "core/math/FRect.h"
#include "core/math/IRect.h"
#include "render/VertexBuffer.h"

#include <cstdint>

// A textured grid of columns x rows vertices laid over a rectangle. Effects
// move single vertices, change their colours or texture coordinates and draw
// the grid with the texture the caller bound at stage 0, which bends the
// picture (ripples, waving flags, lenses). Vertex (column c, row r) is number
// c + r x columns; row 0 lies at the rectangle's y (its bottom). A grid has at
// least 2 columns and 2 rows; column and row numbers at or beyond the grid
// are ignored.
class Distortion : public VertexBufferIndexed {
public:
    // Every vertex at (0, 0, 0), white, uv (0, 0); the cell indices uploaded.
    // A dynamic grid uploads its vertices before every full-alpha draw.
    Distortion(int columns, int rows, bool dynamic);
    ~Distortion() override;

    // Lays the grid over the rectangle, spreading the texture-coordinate
    // bounds over it; colours and z stay.
    void SetRectUV(const IRect& rect, float uStart, float uEnd, float vStart, float vEnd);
    void SetRectUVRect(const IRect& rect, const FRect& bounds);
    // mode 0: (x, y) is an offset from the vertex's place in the regular
    // grid; 1: an offset from the grid's centre; other: a position from the
    // rectangle's corner.
    void SetVertexPosition(int column, int row, float x, float y, int mode);
    // What SetVertexPosition with the same mode was given; (0, 0) outside the grid.
    FPoint GetVertexPosition(int column, int row, int mode) const;
    void SetVertexColor(int column, int row, std::uint32_t argb);
    void SetVertexUV(int column, int row, float u, float v);
    void SetColor(std::uint32_t argb);
    // The grid's own draw; the buffer's Draw(count) stays reachable.
    using VertexBufferIndexed::Draw;
    void Draw();
    // A 2 x 2 dot at every vertex, untextured.
    void DrawVertexDots();

    int GetColumns() const { return columns; }
    int GetRows() const { return rows; }
    // The rectangle the grid was laid over, and its cells' size in it
    // (width / (columns - 1), height / (rows - 1)); zero before SetRectUV.
    const IRect& GetRect() const { return rect; }
    float GetCellWidth() const { return cellWidth; }
    float GetCellHeight() const { return cellHeight; }

private:
    bool Outside(int column, int row) const;
    // The offset that mode adds to (x, y) for the vertex.
    FPoint ModeOffset(int column, int row, int mode) const;

    int rows;
    int columns;
    float cellWidth = 0.0f;
    float cellHeight = 0.0f;
    IRect rect;
    float uStart = 0.0f, uEnd = 0.0f, vStart = 0.0f, vEnd = 0.0f;
    bool dynamic;
};
