/*
 * Compares drawn pixels with a stored picture and keeps a copy of the drawn ones when the two do
 * not agree. The stored picture is decoded into the shared pixel buffer and compared there,
 * channel by channel, before anything else can load over it.
 */
#include "ReviewedPicture.h"

#include "PictureWriters.h"
#include "render/ImageData.h"
#include "render/PixelFormats.h"

#include <png.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

namespace RenderTest {

namespace {

// Top row first, red, green, blue, from 0xAARRGGBB pixels bottom row first.
std::vector<std::uint8_t> ToPngRows(const std::vector<std::uint32_t>& argb, int width, int height)
{
    std::vector<std::uint8_t> rgb;
    for (int y = height - 1; y >= 0; --y)
        for (int x = 0; x < width; ++x) {
            const std::uint32_t p = argb[std::size_t(y) * width + x];
            // Alpha is dropped: 0xFF112233 gives 11 22 33.
            rgb.insert(rgb.end(), {std::uint8_t(p >> 16), std::uint8_t(p >> 8), std::uint8_t(p)});
        }
    return rgb;
}

int LargestDifference(const std::vector<std::uint32_t>& actual, const std::uint8_t* expectedBgr)
{
    int worst = 0;
    for (std::size_t i = 0; i < actual.size(); ++i)
        for (int c = 0; c < 3; ++c)
            worst = std::max(worst, std::abs(int((actual[i] >> (8 * c)) & 0xFF) - int(expectedBgr[i * 3 + c])));
    return worst;
}

}  // namespace

int CompareWithReviewedPicture(const std::vector<std::uint32_t>& actual, int width, int height,
                               const std::string& name, int tolerance)
{
    const char* source = std::getenv("QUILLAR_SOURCE_DIR");
    Render::ImageData expected;
    // Without the environment variable nothing is loaded, and the result is -1.
    bool loaded = source && expected.Load(std::string(source) + "/engine/tests/render/" + name + ".expected.png");
    // The format is checked too, as the comparison steps three bytes a pixel.
    bool comparable = loaded && expected.width == unsigned(width) && expected.height == unsigned(height) &&
                      expected.pixelType == Render::PixelType::P888;
    int worst = comparable ? LargestDifference(actual, Render::SharedPixelBuffer()) : -1;
    if (worst < 0 || worst > tolerance) {
        std::string kept = std::filesystem::current_path().string() + "/" + name + ".actual.png";
        PictureWriters::WritePng(kept, width, height, PNG_COLOR_TYPE_RGB, 8, ToPngRows(actual, width, height));
    }
    return worst;
}

}  // namespace RenderTest
