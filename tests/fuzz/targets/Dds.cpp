// DDS pictures: the header read and the block data taken into the shared
// pixel buffer, then what a texture does with it; and the same file as a
// cube map and as a volume texture, read and walked level by level as the
// device's texture upload would.
#include "FuzzSupport.h"
#include "FuzzTargets.h"

#include "render/gl/TextureFiles.h"
#include "render/image/ImageData.h"
#include "render/image/ImageDecoders.h"

int FuzzDds(const uint8_t* data, std::size_t size)
{
    FuzzSupport::InputScope scope;
    FuzzSupport::WriteFile("fuzz.dds", data, size);
    Render::DecodedPicture header;
    Render::ReadDds("fuzz.dds", Render::PixelTarget(), header);
    for (Render::Gl::TextureKind kind : {Render::Gl::TextureKind::Cube, Render::Gl::TextureKind::Volume}) {
        Render::Gl::TextureFile file;
        if (Render::Gl::ReadTextureFile("fuzz.dds", kind, file) != 0)
            continue;
        unsigned sum = 0;
        Render::Gl::ForEachTextureFileLevel(file, [&](int, int level, const uint8_t* pixels) {
            const std::size_t bytes = file.LevelBytes(level);
            sum += bytes > 0 ? pixels[0] + pixels[bytes - 1] : 0;
        });
        (void)sum;
    }
    Render::ImageData image;
    if (!image.Load("fuzz.dds"))
        return 0;
    image.ConvertPixels(1, true);
    image.PadToPowerOfTwo();
    image.CopyFromBuffer();
    image.CopyToBuffer();
    return 0;
}
