// Alpha map files (".alphamap", one bit a pixel): the first four bytes of an
// input give the picture's width and height, the rest is the map file,
// read into a picture's hit-test map that is then asked at its corners.
#include "FuzzSupport.h"
#include "FuzzTargets.h"

#include "render/image/ImageData.h"

int FuzzAlphaMap(const uint8_t* data, std::size_t size)
{
    if (size < 4)
        return 0;
    FuzzSupport::InputScope scope;
    const unsigned width = unsigned(data[0] | data[1] << 8) % 4096;
    const unsigned height = unsigned(data[2] | data[3] << 8) % 4096;
    FuzzSupport::WriteFile("fuzz.alphamap", data + 4, size - 4);
    Render::ImageData image;
    image.LoadAlphaMap("fuzz.alphamap", width, height, 1.0f, 1.0f);
    const int right = int(width) - 1, top = int(height) - 1;
    volatile bool sink = image.IsTransparentAt(0, 0) && image.IsTransparentAt(right, top) &&
                         image.IsTransparentAt(right / 2, top / 2) && image.IsTransparentAt(-1, int(height));
    (void)sink;
    return 0;
}
