#pragma once

#include <cstddef>
#include <memory>
#include <unordered_map>
#include <vector>

namespace Render {

class Animation;

// Copies of animations for a user that makes and drops many (a board's
// pieces, one per chip): the copies it hands out are kept, and a kept copy
// that nobody else holds any more becomes the next copy of its prototype,
// so that a steady user takes no new memory.
class AnimationCopies {
public:
    explicit AnimationCopies(std::size_t keptPerPrototypeAtMost) : keptAtMost(keptPerPrototypeAtMost) {}

    // A copy of the prototype as it stands, like Clone: a kept copy nobody
    // else holds, made the same as the prototype, or a new one (kept while
    // the prototype has fewer than the most).
    std::shared_ptr<Animation> Copy(const Animation& prototype);
    // Drops every kept copy (those still held live on with their holders).
    void Clear() { kept.clear(); }

private:
    std::size_t keptAtMost;
    std::unordered_map<const Animation*, std::vector<std::shared_ptr<Animation>>> kept;
};

}  // namespace Render
