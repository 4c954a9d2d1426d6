#pragma once

namespace SceneGraph {

// A colour of four floats, red, green, blue, alpha (0..1), as lights and
// materials carry them.
struct ColorValue {
    float r = 0.0f, g = 0.0f, b = 0.0f, a = 0.0f;
};

}  // namespace SceneGraph
