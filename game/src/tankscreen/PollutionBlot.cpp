/*
 * Wipes dirt from a blot by clearing the alpha of its pixels under a sponge-shaped mask.
 * SpongeMask::Load turns the mask picture into offsets from its centre, and MakeOwnTexture gives
 * the blot an editable copy of its pixels. WipeAt changes that copy only; UploadPixels must follow
 * before the change can be seen.
 */
#include "tankscreen/PollutionBlot.h"

#include "core/Log.h"
#include "core/math/MathFunctions.h"
#include "render/RenderDeviceInterface.h"
#include "render/Texture.h"
#include "render/image/ImageData.h"

namespace {

constexpr std::uint32_t kBlotPixelBytes = 4;

}  // namespace

void SpongeMask::Load(const std::string& path)
{
    // Emptied before reading, so a failed load leaves no offsets of an earlier mask.
    offsets.clear();
    width = height = 0;
    Render::ImageData picture;
    if (path.empty() || !picture.Load(path)) {
        Core::LogError("SpongePanel: the sponge mask \"" + path + "\" cannot be read; the sponge wipes nothing");
        return;
    }
    width = int(picture.width);
    height = int(picture.height);
    if (picture.bytesPerPixel < kBlotPixelBytes)
        return;
    // The pixels lie in the shared buffer, so no other picture may be loaded into it before the
    // loop ends.
    const std::uint8_t* pixels = Render::SharedPixelBuffer();
    for (int x = 0; x < width; ++x)
        for (int y = 0; y < height; ++y) {
            // The scan goes column by column from x = 0, so a mask with too many pixels loses its
            // highest columns.
            if (offsets.size() >= kMaxOffsets)
                return;
            const std::size_t at = (std::size_t(y) * std::size_t(width) + std::size_t(x)) * picture.bytesPerPixel;
            // In a mask 32 wide, x = 0 becomes -16 and x = 31 becomes 15, so the sponge is centred
            // on the wiped point.
            if (pixels[at + 3] != 0)
                offsets.emplace_back(x - width / 2, y - height / 2);
        }
}

bool PollutionBlot::Measure()
{
    if (!Render::device)
        return false;
    texture = Render::Texture::TextureFromPath(texturePath, true, 1);
    width = texture->surfaceWidth;
    height = texture->surfaceHeight;
    return width > 0 && height > 0;
}

void PollutionBlot::MakeOwnTexture()
{
    if (!Render::device)
        return;
    texture = Render::Texture::TextureFromPath(texturePath, true, 1);
    texture->Upload(true);
    // Keeps the pixels in the image itself, since the shared buffer is reused; WipeAt returns 0
    // without them.
    texture->image.CopyFromBuffer();
}

IPoint PollutionBlot::Corner() const
{
    return IPoint(math::Round(position.x), math::Round(position.y));
}

int PollutionBlot::WipeAt(const IPoint& point, const SpongeMask& mask, float fadeThreshold)
{
    const IPoint corner = Corner();
    const int left = corner.x - mask.width / 2, bottom = corner.y - mask.height / 2;
    // A cheap rejection before the pixel loop: the blot's rectangle widened by half a mask on each
    // side. A blot at 100, 64 wide, with a mask of 32 accepts x from 84 to 180.
    if (point.x < left || point.x > left + width + mask.width || point.y < bottom ||
        point.y > bottom + height + mask.height)
        return 0;
    if (!texture)
        return 0;
    Render::ImageData& image = texture->image;
    if (image.bytesPerPixel < kBlotPixelBytes || image.pixels.empty())
        return 0;
    const int imageWidth = int(image.width), imageHeight = int(image.height);
    int count = 0;
    for (const IPoint& offset : mask.offsets) {
        const int x = point.x + offset.x - corner.x, y = point.y + offset.y - corner.y;
        if (x < 0 || x >= imageWidth || y < 0 || y >= imageHeight)
            continue;
        const std::size_t at = (std::size_t(y) * std::size_t(imageWidth) + std::size_t(x)) * image.bytesPerPixel;
        // Only pixels that still have alpha count, so wiping the same place twice returns 0 the
        // second time.
        if (at + 3 < image.pixels.size() && image.pixels[at + 3] != 0) {
            image.pixels[at + 3] = 0;
            ++count;
        }
    }
    remainingPixels -= float(count);
    // With 1000 opaque pixels and a threshold of 0.25, the fade is set to 1 once 250 or fewer
    // remain. Later wipes do not restart it, because it is no longer above 1. opaquePixels must be
    // set before the first wipe.
    if (fadeThreshold >= remainingPixels / opaquePixels && fade > 1.0f)
        fade = 1.0f;
    return count;
}

void PollutionBlot::UploadPixels()
{
    if (!texture || texture->image.pixels.empty())
        return;
    // The upload reads from the shared buffer, so the wiped pixels have to be copied there first,
    // replacing what it held.
    texture->image.CopyToBuffer();
    texture->CopyPixelBuffer();
}
