/*
 * Hands out copies of a prototype animation, overwriting a kept one that has come free before
 * cloning another.
 */
#include "render/anim/AnimationCopies.h"

#include "render/anim/Animation.h"

#include <algorithm>

namespace Render {

std::shared_ptr<Animation> AnimationCopies::Copy(const Animation& prototype)
{
    std::vector<std::shared_ptr<Animation>>& copies = kept[&prototype];
    // A use count of 1 means that only this list still holds the copy.
    auto free = std::find_if(copies.begin(), copies.end(),
                             [](const std::shared_ptr<Animation>& copy) { return copy.use_count() == 1; });
    if (free != copies.end()) {
        (*free)->CopyFrom(prototype);
        return *free;
    }
    std::shared_ptr<Animation> copy(prototype.Clone());
    if (copies.size() < keptAtMost)
        copies.push_back(copy);
    return copy;
}

}  // namespace Render
