/*
 * Picks the provider for a streaming animation's files and does the box geometry for its frames.
 * PlaceFrames turns the authored corners into places in one common box, and CopyIntoBox later
 * writes a single frame into that box in the shared pixel buffer, replacing what was there.
 * frameHeight must be set before PlaceFrames, which flips y against it.
 */
#include "render/anim/AnimationDataProvider.h"

#include "core/Log.h"
#include "core/files/Files.h"
#include "core/math/Easing.h"
#include "render/anim/FrameBounds.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace Render {

namespace Detail {

// A frame set wins over a sheet when both exist.
std::unique_ptr<AnimationDataProvider> AnimationDataProvider::ForPath(const std::string& path)
{
    if (Core::FileExists(path + "_anim/index.xml") || Core::FileExistsOnDisk(path + ".anim"))
        return std::make_unique<AnimDataProvider>(path);
    if (Core::FileExistsOnDisk(path + ".xml"))
        return std::make_unique<SheetDataProvider>(path);
    return nullptr;
}

bool AnimationDataProvider::PlaceFrames(std::vector<FrameBox*> boxes, int minStart)
{
    // Cleared first and filled in only at the end, so a refusal leaves no frames and an empty box.
    frameCount = 0;
    boxWidth = boxHeight = offsetX = offsetY = 0;
    if (boxes.empty())
        return true;
    if (!WithinFrameExtent({frameHeight}))
        return RefuseFrames("a frame height of " + std::to_string(frameHeight));
    for (const FrameBox* box : boxes) {
        if (box->width < 0 || box->height < 0 ||
            !WithinFrameExtent({box->width, box->height, box->innerX, box->innerY}))
            return RefuseFrames("a frame of " + std::to_string(box->width) + " x " + std::to_string(box->height) +
                                " at " + std::to_string(box->innerX) + ", " + std::to_string(box->innerY));
    }
    int minX = minStart, minY = minStart, maxX = 0, maxY = 0, maxW = 0, maxH = 0;
    for (FrameBox* box : boxes) {
        // In a frame 100 high, a picture 30 high that starts 20 from the top gets 100 - 30 - 20 =
        // 50.
        box->innerY = frameHeight - box->height - box->innerY;
        minX = std::min(minX, box->innerX);
        maxX = std::max(maxX, box->innerX);
        minY = std::min(minY, box->innerY);
        maxY = std::max(maxY, box->innerY);
        maxW = std::max(maxW, box->width);
        maxH = std::max(maxH, box->height);
    }
    // The largest size and the farthest corner may come from different frames, so this is an upper
    // bound: widths 60 and 20 at x = 10 and 50, with minX 10, give 60 + 50 - 10 = 100, rounded up
    // to 128.
    const int width = math::RoundUpPowerOfTwo(maxW + maxX - minX);
    const int height = math::RoundUpPowerOfTwo(maxH + maxY - minY);
    // Multiplied in 64 bits, since the byte count of a huge box could overflow an int.
    if (std::uint64_t(width) * std::uint64_t(height) * 4 > kSharedPixelBufferSize)
        return RefuseFrames("a frame box of " + std::to_string(width) + " x " + std::to_string(height));
    for (FrameBox* box : boxes) {
        box->innerX -= minX;
        box->innerY -= minY;
    }
    frameCount = int(boxes.size());
    boxWidth = width;
    boxHeight = height;
    offsetX = minX;
    offsetY = minY;
    return true;
}

bool AnimationDataProvider::RefuseFrames(const std::string& what) const
{
    Core::LogError("Streaming animation " + path + ": " + what + " does not fit a frame box; no frames");
    return false;
}

// Rows and columns that would fall outside the box are left out.
void AnimationDataProvider::CopyIntoBox(const FrameBox& box, const std::uint8_t* source,
                                        std::size_t sourceStride) const
{
    const std::size_t boxBytes = std::size_t(boxWidth) * std::size_t(boxHeight) * 4;
    if (boxBytes > kSharedPixelBufferSize)
        throw std::runtime_error(path + ": a frame box of " + std::to_string(boxWidth) + " x " +
                                 std::to_string(boxHeight) + " does not fit the pixel buffer");
    std::uint8_t* buffer = SharedPixelBuffer();
    // Clearing removes the previous frame's pixels around a smaller picture; a null source leaves
    // the box empty.
    std::memset(buffer, 0, boxBytes);
    if (!source || box.innerX < 0 || box.innerX >= boxWidth)
        return;
    // In a box 128 wide, a picture 40 wide at x = 100 keeps 28 columns.
    const int columns = std::min(box.width, boxWidth - box.innerX);
    for (int row = 0; row < box.height && columns > 0; ++row) {
        const int target = box.innerY + row;
        if (target < 0 || target >= boxHeight)
            continue;
        std::memcpy(buffer + (std::size_t(target) * boxWidth + box.innerX) * 4, source + row * sourceStride,
                    std::size_t(columns) * 4);
    }
}

// The far edges are outside: a width of 10 at x = 5 covers 5 to 14.
bool AnimationDataProvider::Inside(const FrameBox& box, int x, int y)
{
    return x >= box.innerX && x < box.innerX + box.width && y >= box.innerY && y < box.innerY + box.height;
}

}  // namespace Detail

}  // namespace Render
