#pragma once

#include <string>

namespace Render {

// Pixel type codes shared by textures, atlases, animations and fonts. Byte
// order in the shared pixel buffer: 8888 is blue, green, red, alpha; 888 is
// blue, green, red; gray-alpha is grey, alpha. The 16-bit types are stored
// little-endian: 4444 = a:15-12 r:11-8 g:7-4 b:3-0, 5551 = a:15 r:14-10
// g:9-5 b:4-0, 565 = r:15-11 g:10-5 b:4-0.
namespace PixelType {
enum : int {
    Default = 0,  // keep what the decoder delivered
    P8888 = 1,
    P888 = 2,
    P4444 = 3,
    P5551 = 4,
    P565 = 5,
    Gray = 6,
    Alpha = 7,
    GrayAlpha = 8,
    Compressed = 9,  // block-compressed data as read from a DDS file
};
}

// The description-file name of a code ("default", "8888", ... "compressed");
// "default" for a code outside the table.
const char* PixelTypeName(int code);

// The code of a name, matched exactly; an empty or unknown name gives 0.
int ParsePixelType(const std::string& name);

// Every name of the table, comma separated, for log lines.
std::string PixelTypeNames();

// A description file's "pixelType" text: a trailing "-" clears dither, the
// rest is a name as ParsePixelType reads it. An unknown name is logged for
// owner (e.g. "Texture " + path) with the valid names, and gives 0.
int ReadPixelTypeText(std::string text, bool& dither, const std::string& owner);

// Bytes a pixel of the type takes; 0 for Default, Compressed and unknown codes.
unsigned BytesPerPixelOf(int code);

}  // namespace Render
