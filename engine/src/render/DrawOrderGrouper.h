#pragma once

#include "core/math/IRect.h"

#include <cstddef>
#include <vector>

namespace Render {

// Orders drawings so that drawings of one texture reach the device together
// without changing a pixel. The drawings are added in the order they would
// be drawn, each with the texture it binds and the rectangle it covers; a
// drawing joins an earlier group of its texture when nothing drawn after that
// group's start and before it overlaps it, so that on every pixel the
// drawings covering it keep their order.
class DrawOrderGrouper {
public:
    // A rectangle that overlaps every other: for a drawing whose reach is
    // not known.
    static const IRect kEverywhere;

    // Adds the next drawing, known by the caller as its index among those
    // added (0, 1, ...). A null texture joins no group: the drawing binds
    // several textures, changes state, or draws with none.
    void Add(const void* texture, const IRect& bounds);
    // The indexes of the drawings added, in the order to draw them.
    const std::vector<std::size_t>& Order();
    // Forgets the drawings; the room stays for the next frame's.
    void Clear();

private:
    struct Drawing {
        IRect bounds;
        std::size_t group;
    };
    // The last group holding a drawing that overlaps the rectangle; 0 when none.
    std::size_t LastGroupOverlapping(const IRect& bounds) const;

    std::vector<Drawing> drawings;
    std::vector<const void*> groupTextures;
    std::vector<std::size_t> order;
};

}  // namespace Render
