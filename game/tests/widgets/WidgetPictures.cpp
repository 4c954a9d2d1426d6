/*
 * Turns a colour function into an RGBA PNG on disk and registers picture files as textures.
 * Picture takes its file name from FreshId's counter, so a later picture does not overwrite one
 * made earlier in the run.
 */
#include "WidgetPictures.h"

#include "fixtures/PictureWriters.h"
#include "resources/ResourceManager.h"
#include "support/TempDir.h"

#include <png.h>

#include <vector>

namespace WidgetTest {

std::string Picture(int width, int height, const std::function<std::uint32_t(int x, int y)>& colour)
{
    static TestSupport::TempDir folder;
    const std::string path = folder.File(FreshId("picture") + ".png");
    std::vector<std::uint8_t> pixels;
    for (int row = height - 1; row >= 0; --row) {  // the file's top row first
        for (int x = 0; x < width; ++x) {
            const std::uint32_t argb = colour(x, row);
            // Reorders 0xAARRGGBB into R, G, B, A bytes; each cast keeps the low eight bits, so
            // 0x80FF4020 becomes FF 40 20 80.
            pixels.insert(pixels.end(), {std::uint8_t(argb >> 16), std::uint8_t(argb >> 8), std::uint8_t(argb),
                                         std::uint8_t(argb >> 24)});
        }
    }
    PictureWriters::WritePng(path, width, height, PNG_COLOR_TYPE_RGBA, 8, pixels);
    return path;
}

void DeclareTexture(const std::string& id, const std::string& path)
{
    Core::resourceManager.AddTexture(path, id, "WidgetKitTests", true, true);
}

std::string FreshId(const std::string& prefix)
{
    static int made = 0;
    return prefix + std::to_string(++made);
}

}  // namespace WidgetTest
