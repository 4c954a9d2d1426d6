/*
 * Draws a texture as a grid of quads whose vertices can be moved to bend the picture. Positions
 * and alphas are stored column by column under the same index. Texture coordinates follow the grid
 * and not the positions, so a moved vertex stretches the picture around it.
 */
#include "decor/TextureMesh.h"

#include "core/math/Color.h"
#include "core/math/Vector3.h"
#include "render/DrawHelpers.h"
#include "render/RenderDeviceInterface.h"
#include "render/Texture.h"

// The texture must not be null, and both counts must be above zero because rest positions divide
// by them. A grid of 4 by 3 cells has 5 by 4, so 20 vertices.
TextureMesh::TextureMesh(Render::Texture* texture_, unsigned columns_, unsigned rows_, float uMax_, float vMax_)
    : texture(texture_), columns(columns_), rows(rows_), uMax(uMax_), vMax(vMax_),
      uvRect(0.0f, uMax_, 0.0f, vMax_), frame(texture_->GetSurfaceRect()),
      vertices(std::size_t(columns_ + 1) * (rows_ + 1)), alphas(vertices.size(), 255)
{
    FRect position(frame);
    texture->ScaleUVRect(position, uvRect);
    ResetVertices();
}

FPoint TextureMesh::GetRestVertexPosition(unsigned column, unsigned row) const
{
    // With x 0, width 200, 4 columns and uMax 0.5, column 2 rests at 50 and column 4 at 100.
    return FPoint(float(frame.x) + float(column) * (float(frame.width) / float(columns)) * uMax,
                  float(frame.y) + float(row) * (float(frame.height) / float(rows)) * vMax);
}

void TextureMesh::ResetVertices()
{
    for (unsigned i = 0; i <= columns; ++i)
        for (unsigned j = 0; j <= rows; ++j)
            Vertex(i, j) = GetRestVertexPosition(i, j);
}

void TextureMesh::Draw() const
{
    texture->Bind(0, 0);
    const auto corner = [this](unsigned i, unsigned j) {
        // One column takes rows + 1 entries: with 3 rows, vertex (2, 1) is entry 9.
        const FPoint& p = vertices[i * (rows + 1) + j];
        return math::Vector3(p.x, p.y, 0.0f);
    };
    const auto colour = [this](unsigned i, unsigned j) {
        return Color::FromAlpha(alphas[i * (rows + 1) + j]);
    };
    const float uSpan = uvRect.xEnd - uvRect.xStart;
    const float vSpan = uvRect.yEnd - uvRect.yStart;
    // Neighbouring quads read the same vertices, so the mesh stays joined when they move. With 4
    // columns, column 1 shows the second quarter of the U span.
    for (unsigned i = 0; i < columns; ++i)
        for (unsigned j = 0; j < rows; ++j)
            Render::DrawQuadColors(corner(i, j), corner(i + 1, j), corner(i, j + 1), corner(i + 1, j + 1),
                                   colour(i, j), colour(i + 1, j), colour(i, j + 1), colour(i + 1, j + 1),
                                   uvRect.xStart + uSpan * float(i) / float(columns),
                                   uvRect.xStart + uSpan * float(i + 1) / float(columns),
                                   uvRect.yStart + vSpan * float(j) / float(rows),
                                   uvRect.yStart + vSpan * float(j + 1) / float(rows));
}

void TextureMesh::DrawAt(const IPoint& point) const
{
    // The pushed matrix confines the shift to this draw; the stored vertices stay unchanged.
    Render::device->PushMatrix();
    Render::device->Translate(math::Vector3(float(point.x), float(point.y), 0.0f));
    Draw();
    Render::device->PopMatrix();
}
