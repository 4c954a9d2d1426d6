#pragma once

#include "fixtures/PictureWriters.h"
#include "render/Texture.h"
#include "resources/ResourceManager.h"
#include "support/TempDir.h"

#include <png.h>

#include <cstdint>
#include <string>
#include <vector>

// The bubble pictures under their fixed names, for tests that open a
// render device per test: declared once per run, uploaded by the bubbles
// on the current device and released before that device closes.
namespace BubbleTest {

struct BubblePicture {
    const char* name;
    int side;
};
inline const BubblePicture kBubblePictures[] = {
    {"BubbleBig", 32}, {"BubbleAverage", 24}, {"BubbleSmall", 16}, {"BubbleLittle", 8}};

// An opaque white disc on transparency.
inline std::string WriteDisc(const TestSupport::TempDir& folder, const std::string& name, int side)
{
    std::vector<std::uint8_t> pixels;
    const float r = 0.5f * float(side);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            const float dx = float(x) + 0.5f - r, dy = float(y) + 0.5f - r;
            const bool inside = dx * dx + dy * dy <= r * r;
            pixels.insert(pixels.end(), {255, 255, 255, std::uint8_t(inside ? 255 : 0)});
        }
    const std::string path = folder.File(name + ".png");
    PictureWriters::WritePng(path, side, side, PNG_COLOR_TYPE_RGBA, 8, pixels);
    return path;
}

// "BubbleBig" 32 px, "BubbleAverage" 24, "BubbleSmall" 16, "BubbleLittle" 8.
inline void DeclareBubblePictures()
{
    static TestSupport::TempDir folder;
    static bool declared = false;
    if (declared)
        return;
    for (const BubblePicture& picture : kBubblePictures)
        Core::resourceManager.AddTexture(WriteDisc(folder, picture.name, picture.side), picture.name, "BubbleTests",
                                         false, true);
    declared = true;
}

// Before the device closes: the next device uploads them afresh.
inline void ReleaseBubblePictures()
{
    for (const BubblePicture& picture : kBubblePictures)
        if (Core::resourceManager.HasTexture(picture.name))
            Core::resourceManager.GetTexture(picture.name)->Release();
}

}  // namespace BubbleTest
