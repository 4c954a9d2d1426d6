#pragma once

#include "SpriteTestSupport.h"

#include "render/Distortion.h"

#include <cstdint>
#include <memory>

namespace SpriteTest {

// A grid of columns x rows vertices laid over a rectangle at (10, 20),
// on the recording device.
struct GridFixture {
    explicit GridFixture(int columns = 6, int rows = 6, int width = 100, int height = 100)
        : grid(std::make_shared<Distortion>(columns, rows, true))
    {
        grid->SetRectUV(IRect(10, 20, width, height), 0.0f, 1.0f, 0.0f, 1.0f);
    }
    // The vertex's offset from its grid place.
    FPoint Offset(int column, int row) const { return grid->GetVertexPosition(column, row, 0); }
    // The vertex's place from the rectangle's corner.
    FPoint Place(int column, int row) const { return grid->GetVertexPosition(column, row, 2); }
    std::uint32_t Colour(int column, int row) const
    {
        return grid->vertices[std::size_t(column + row * grid->GetColumns())].color;
    }
    float U(int column, int row) const { return grid->vertices[std::size_t(column + row * grid->GetColumns())].u; }
    bool Moved(int column, int row) const
    {
        const FPoint d = Offset(column, row);
        return d.x != 0.0f || d.y != 0.0f;
    }

    RecordingDeviceScope recording;
    std::shared_ptr<Distortion> grid;
};

}  // namespace SpriteTest
