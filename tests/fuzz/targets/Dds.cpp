// DDS pictures: the header read and the block data taken into the shared
// pixel buffer, then what a texture does with it.
#include "FuzzSupport.h"
#include "FuzzTargets.h"

#include "render/image/ImageData.h"
#include "render/image/ImageDecoders.h"

int FuzzDds(const uint8_t* data, std::size_t size)
{
    FuzzSupport::InputScope scope;
    FuzzSupport::WriteFile("fuzz.dds", data, size);
    Render::DecodedPicture header;
    Render::ReadDds("fuzz.dds", Render::PixelTarget(), header);
    Render::ImageData image;
    if (!image.Load("fuzz.dds"))
        return 0;
    image.ConvertPixels(1, true);
    image.PadToPowerOfTwo();
    image.CopyFromBuffer();
    image.CopyToBuffer();
    return 0;
}
