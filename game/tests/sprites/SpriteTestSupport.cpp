/*
 * Writes the one-coloured PNG files that sprite tests load as textures, and turns floats into text
 * through a default stream.
 */
#include "SpriteTestSupport.h"

#include "fixtures/PictureWriters.h"
#include "support/TempDir.h"

#include <png.h>

#include <sstream>

namespace SpriteTest {

std::string SolidPicture(int width, int height, std::uint32_t argb)
{
    static TestSupport::TempDir folder;
    static int made = 0;
    const std::string path = folder.File("solid" + std::to_string(++made) + ".png");
    std::vector<std::uint8_t> pixels;
    // The bytes go out as R, G, B, A, so 0xFFFF0000 becomes FF 00 00 FF.
    for (int i = 0; i < width * height; ++i)
        pixels.insert(pixels.end(), {std::uint8_t(argb >> 16), std::uint8_t(argb >> 8), std::uint8_t(argb),
                                     std::uint8_t(argb >> 24)});
    PictureWriters::WritePng(path, width, height, PNG_COLOR_TYPE_RGBA, 8, pixels);
    return path;
}

std::string Num(float value)
{
    std::ostringstream out;
    // A default stream gives six significant digits.
    out << value;
    return out.str();
}

}  // namespace SpriteTest
