#pragma once

#include "core/math/FPoint.h"
#include "core/math/FRect.h"
#include "core/math/IPoint.h"
#include "core/math/IRect.h"

#include <cstdint>
#include <vector>

namespace Render {
class Texture;
}

// A picture drawn through a grid of columns x rows quads whose
// (columns + 1) x (rows + 1) vertices their owner moves. The grid spans the
// texture's surface rectangle; texture coordinates run from 0 to uMax and
// vMax, scaled to the picture's share of a padded surface.
class TextureMesh {
public:
    // texture: not owned, not null; columns and rows at least 1.
    TextureMesh(Render::Texture* texture, unsigned columns, unsigned rows, float uMax, float vMax);

    // The vertex's place with no sway (pixels, y up from the frame's bottom).
    FPoint GetRestVertexPosition(unsigned column, unsigned row) const;
    // Every vertex back to its rest position.
    void ResetVertices();
    void Draw() const;
    // Draws the mesh moved by the point (the device's matrix is restored).
    void DrawAt(const IPoint& point) const;

    FPoint& Vertex(unsigned column, unsigned row) { return vertices[column * (rows + 1) + row]; }
    const IRect& GetFrame() const { return frame; }
    unsigned GetColumns() const { return columns; }
    unsigned GetRows() const { return rows; }

private:
    Render::Texture* texture;
    unsigned columns;
    unsigned rows;
    float uMax;
    float vMax;
    FRect uvRect;
    IRect frame;
    std::vector<FPoint> vertices;       // [column][row]
    std::vector<std::uint8_t> alphas;   // the vertices' alpha, all 255
};
