/*
 * Makes one-colour PNG pictures and registers them as textures, with a counter that keeps file
 * names and ids apart.
 */
#include "Match3FxTestSupport.h"

#include "fixtures/PictureWriters.h"
#include "resources/ResourceManager.h"
#include "support/TempDir.h"

#include <png.h>

namespace Match3FxTest {

void DeclareSolidTexture(const std::string& id, int width, int height, std::uint32_t argb)
{
    // Static, so the files stay on disk after the call that wrote them.
    static TestSupport::TempDir folder;
    const std::string path = folder.File(FreshId("picture") + ".png");
    std::vector<std::uint8_t> pixels;
    // Reorders ARGB into the RGBA bytes of the PNG: 0xFF204060 becomes 20 40 60 FF.
    for (int i = 0; i < width * height; ++i)
        pixels.insert(pixels.end(), {std::uint8_t(argb >> 16), std::uint8_t(argb >> 8), std::uint8_t(argb),
                                     std::uint8_t(argb >> 24)});
    PictureWriters::WritePng(path, width, height, PNG_COLOR_TYPE_RGBA, 8, pixels);
    Core::resourceManager.AddTexture(path, id, "Match3FxTests", true, true);
}

std::string FreshId(const std::string& prefix)
{
    static int made = 0;
    return prefix + std::to_string(++made);
}

}  // namespace Match3FxTest
