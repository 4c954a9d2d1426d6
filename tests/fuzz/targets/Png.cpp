// PNG pictures: the header read, the decode into the shared pixel buffer, and
// what a texture then does with the pixels (every conversion, dithered or
// not, the hit-test map and the power-of-two padding).
#include "FuzzSupport.h"
#include "FuzzTargets.h"

#include "render/image/ImageData.h"
#include "render/image/ImageDecoders.h"
#include "render/image/PixelFormats.h"

namespace {

// Pictures up to this many pixels go through every conversion.
constexpr uint64_t kConvertedPixels = 128 * 128;

void ConvertEveryWay(Render::ImageData& image)
{
    const Render::ImageData decoded = image;
    image.CopyFromBuffer();
    for (int target = Render::PixelType::P8888; target <= Render::PixelType::GrayAlpha; ++target) {
        for (bool dither : {false, true}) {
            Render::ImageData converted = decoded;
            image.CopyToBuffer();
            converted.ConvertPixels(target, dither);
            converted.BuildAlphaMap(128, converted.width, converted.height, 0.5f, 1.0f);
            converted.IsTransparentAt(1, 1);
        }
    }
    image.CopyToBuffer();
    image.FreePixels();
}

}  // namespace

int FuzzPng(const uint8_t* data, std::size_t size)
{
    FuzzSupport::InputScope scope;
    FuzzSupport::WriteFile("fuzz.png", data, size);
    Render::DecodedPicture header;
    Render::DecodePng("fuzz.png", Render::PixelTarget(), header);
    Render::ImageData image;
    if (!image.Load("fuzz.png"))
        return 0;
    if (uint64_t(image.width) * image.height <= kConvertedPixels)
        ConvertEveryWay(image);
    image.PadToPowerOfTwo();
    return 0;
}
