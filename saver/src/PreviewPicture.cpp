#include "PreviewPicture.h"

namespace Saver {

// Made at build time from saver/art/preview.ppm (EmbedPicture.cmake).
extern const unsigned char kPreviewPixels[kPreviewWidth * kPreviewHeight * 3];

Platform::RgbPicture PreviewPicture()
{
    return Platform::RgbPicture{kPreviewWidth, kPreviewHeight, kPreviewPixels};
}

}  // namespace Saver
