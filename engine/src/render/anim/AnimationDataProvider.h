#pragma once

#include "render/image/ImageData.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>


namespace Render {

namespace Detail {

// Where a frame's picture lies in the box (the texture all frames share):
// its size and its bottom-left corner, y counted from the bottom.
struct FrameBox {
    int width = 0, height = 0;
    int innerX = 0, innerY = 0;
};

// The frames of a streaming animation: their geometry, read when the
// provider is made, and their pixels, loaded on demand and copied one frame
// at a time into the shared pixel buffer as a box of boxWidth x boxHeight
// 4-byte pixels (blue, green, red, alpha; bottom row first). Failures to read
// or decode throw std::runtime_error after logging.
class AnimationDataProvider {
public:
    virtual ~AnimationDataProvider() = default;

    virtual void Load() = 0;
    virtual void Unload() = 0;
    virtual void DecodeFrame(int index) = 0;
    // Clears the box in the shared pixel buffer and copies the frame into it.
    virtual void CopyFrameToBuffer(int index) = 0;
    // x, y inside the box; false outside the frame's picture.
    virtual bool IsPixelOpaque(int index, int x, int y) = 0;

    // The provider for the files at path: a JPEG frame set (path + "_anim/
    // index.xml" in the packs or on disk, or the archive path + ".anim" on
    // disk), else a sheet (path + ".xml" on disk); null when there is none.
    static std::unique_ptr<AnimationDataProvider> ForPath(const std::string& path);

    std::string path;
    float fpsFactor = 1.0f;
    int frameWidth = 0, frameHeight = 0;  // the whole frame as authored
    int boxWidth = 0, boxHeight = 0;      // powers of two
    int frameCount = 0;
    int offsetX = 0, offsetY = 0;         // the box's place in the whole frame, from its bottom-left

protected:
    // Makes innerY count from the bottom, trims the frames to their common
    // bounding box and sizes the box; the minima start at minStart. Frames
    // whose box would not fit the shared pixel buffer (or whose numbers are
    // far beyond any picture) are refused with a log line: false, and the
    // provider has no frames.
    bool PlaceFrames(std::vector<FrameBox*> boxes, int minStart);
    bool RefuseFrames(const std::string& what) const;
    // Copies rows of rowBytes from the source (stride sourceStride) into the
    // cleared box at the frame's place.
    void CopyIntoBox(const FrameBox& box, const std::uint8_t* source, std::size_t sourceStride) const;
    static bool Inside(const FrameBox& box, int x, int y);
};

}  // namespace Detail

// Frames cut out of one sheet picture: path + ".xml" ("Frames" with count,
// frameWidth, frameHeight, fpsFactor and "frame" children x, y, width,
// height, innerX, innerY) and the picture path + ".png".
class SheetDataProvider : public Detail::AnimationDataProvider {
public:
    struct Frame : Detail::FrameBox {
        int x = 0, y = 0;  // the picture's rectangle in the sheet, y from the top
    };

    explicit SheetDataProvider(const std::string& path);

    void Load() override;
    void Unload() override;
    void DecodeFrame(int) override {}
    void CopyFrameToBuffer(int index) override;
    bool IsPixelOpaque(int index, int x, int y) override;

    std::vector<Frame> frames;
    ImageData sheet;  // with its own pixel copy once loaded, 4 bytes a pixel

private:
    // The frame's rectangle lies inside the loaded sheet.
    bool InsideSheet(const Frame& frame) const;
};

// Frames as pairs of JPEG pictures (colour, and grey alpha) named N + "c.jpg"
// and N + "a.jpg" after each frame's name N, listed by "index.xml" ("Frames"
// with count, frameWidth, frameHeight, fpsFactor and "frame" children name,
// innerX, innerY, width, height, all required), as loose files in the folder
// path + "_anim/" or as entries of the zip archive path + ".anim".
class AnimDataProvider : public Detail::AnimationDataProvider {
public:
    struct Frame : Detail::FrameBox {
        std::string name;
        std::vector<std::uint8_t> colourJpeg, alphaJpeg;
    };

    explicit AnimDataProvider(const std::string& path);
    ~AnimDataProvider() override;

    void Load() override;
    void Unload() override;
    void DecodeFrame(int index) override;
    void CopyFrameToBuffer(int index) override;
    bool IsPixelOpaque(int index, int x, int y) override;

    std::vector<Frame> frames;
    int decodedIndex = -1;
    bool loaded = false;
    std::vector<std::uint8_t> decoded;  // width x height x 4, bottom row first

private:
    // A frame picture: the loose file beside the index, or the archive's entry.
    std::vector<std::uint8_t> ReadMember(const std::string& name) const;
    void EnsureDecoded(int index);

    bool looseFiles = true;
};

}  // namespace Render
