#include "render/DrawOrderGrouper.h"

#include <algorithm>
#include <climits>

namespace Render {

namespace {

// Interiors meet: rectangles that only touch cover no pixel twice.
bool Overlap(const IRect& a, const IRect& b)
{
    return a.width > 0 && a.height > 0 && b.width > 0 && b.height > 0 && a.x < b.x + b.width && b.x < a.x + a.width &&
           a.y < b.y + b.height && b.y < a.y + a.height;
}

}  // namespace

const IRect DrawOrderGrouper::kEverywhere(INT_MIN / 2, INT_MIN / 2, INT_MAX, INT_MAX);

std::size_t DrawOrderGrouper::LastGroupOverlapping(const IRect& bounds) const
{
    std::size_t last = 0;
    for (const Drawing& drawing : drawings)
        if (drawing.group > last && Overlap(drawing.bounds, bounds))
            last = drawing.group;
    return last;
}

void DrawOrderGrouper::Add(const void* texture, const IRect& bounds)
{
    // Any group from the last one it must follow on may take it: the groups
    // after that one hold nothing it overlaps.
    std::size_t group = groupTextures.size();
    if (texture && !groupTextures.empty()) {
        const auto from = groupTextures.begin() + std::ptrdiff_t(LastGroupOverlapping(bounds));
        const auto same = std::find(from, groupTextures.end(), texture);
        group = std::size_t(same - groupTextures.begin());
    }
    if (group == groupTextures.size())
        groupTextures.push_back(texture);
    drawings.push_back(Drawing{bounds, group});
}

const std::vector<std::size_t>& DrawOrderGrouper::Order()
{
    // Group by group; within a group in the order added.
    order.clear();
    for (std::size_t group = 0; group < groupTextures.size(); ++group)
        for (std::size_t index = 0; index < drawings.size(); ++index)
            if (drawings[index].group == group)
                order.push_back(index);
    return order;
}

void DrawOrderGrouper::Clear()
{
    drawings.clear();
    groupTextures.clear();
    order.clear();
}

}  // namespace Render
