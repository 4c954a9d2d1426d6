// JPEG pictures, alone or as a colour picture with its alpha picture. An
// input that begins with "PAIR" and a little-endian 32-bit length n holds
// the colour JPEG in the n bytes after those eight and the alpha JPEG in the
// rest; any other input is one JPEG.
#include "FuzzSupport.h"
#include "FuzzTargets.h"

#include "render/image/ImageData.h"
#include "render/image/ImageDecoders.h"

#include <cstring>

int FuzzJpeg(const uint8_t* data, std::size_t size)
{
    FuzzSupport::InputScope scope;
    Render::ImageData image;
    if (size >= 8 && std::memcmp(data, "PAIR", 4) == 0) {
        const std::size_t colour = std::size_t(data[4]) | std::size_t(data[5]) << 8 | std::size_t(data[6]) << 16 |
                                   std::size_t(data[7]) << 24;
        if (colour <= size - 8) {
            FuzzSupport::WriteFile("pair_pb.jpg", data + 8, colour);
            FuzzSupport::WriteFile("pair_pa.jpg", data + 8 + colour, size - 8 - colour);
            image.Load("pair.png");
            return 0;
        }
    }
    FuzzSupport::WriteFile("single.jpg", data, size);
    Render::DecodedPicture header;
    Render::DecodeJpeg("single.jpg", Render::PixelTarget(), header);
    image.Load("single.jpg");
    return 0;
}
