#pragma once

#include <cstdint>

namespace Render {

// The vertex of all immediate and buffered 2D drawing: 24 bytes, position,
// colour packed 0xAARRGGBB, one texture-coordinate pair.
struct Vertex {
    float x = 0.0f, y = 0.0f, z = 0.0f;
    std::uint32_t color = 0;
    float u = 0.0f, v = 0.0f;

    Vertex() = default;
    Vertex(float x_, float y_, float z_, std::uint32_t color_, float u_, float v_)
        : x(x_), y(y_), z(z_), color(color_), u(u_), v(v_)
    {
    }
};

// A vertex with a second texture-coordinate pair (32 bytes).
struct VertexTwoUV {
    float x, y, z;
    std::uint32_t color;
    float u0, v0, u1, v1;
};

// A vertex with a second and a third texture-coordinate pair (40 bytes).
struct VertexThreeUV {
    float x, y, z;
    std::uint32_t color;
    float u0, v0, u1, v1, u2, v2;
};

static_assert(sizeof(Vertex) == 24 && sizeof(VertexTwoUV) == 32 && sizeof(VertexThreeUV) == 40,
              "vertex records are sent to the device as they are");

}  // namespace Render
