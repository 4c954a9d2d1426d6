#include "render/CombinedTexture.h"

#include "core/files/Files.h"
#include "core/Log.h"
#include "core/text/StringUtils.h"
#include "render/image/PixelFormats.h"
#include "render/RenderDeviceInterface.h"

namespace Render {

namespace {

// Stage 1 takes its alpha as current x alpha picture and passes the colour
// on, so that colour and alpha scopes still fade the picture.
constexpr int kAlphaStageMode = kCombineModulate;

}  // namespace

void CombinedTexture::Bind(int, int)
{
    deviceHandle = colourHandle;
    device->Bind(this, 0, 0);
    if (!alphaHandle)
        return;
    deviceHandle = alphaHandle;
    device->Bind(this, 1, kAlphaStageMode);
    deviceHandle = colourHandle;
}

void CombinedTexture::BindAlphaOnly()
{
    deviceHandle = alphaHandle ? alphaHandle : colourHandle;
    device->BindStage0(this);
    deviceHandle = colourHandle;
}

void CombinedTexture::Release()
{
    deviceHandle = colourHandle;
    device->ReleaseTexture(this);
    if (alphaHandle) {
        deviceHandle = alphaHandle;
        device->ReleaseTexture(this);
    }
    deviceHandle = colourHandle = alphaHandle = nullptr;
    extraMemory = 0;
}

bool CombinedTexture::LoadColour(const std::string& picture)
{
    if (!image.Load(picture))
        return false;  // logged; the sizes stay as they were
    // The alpha comes from the second picture.
    if ((image.pixelType == PixelType::P8888 || image.pixelType == PixelType::P888) &&
        pixelType == PixelType::Default)
        pixelType = PixelType::P888;
    SetImageSize(int(image.width), int(image.height));
    image.ConvertPixels(pixelType, dither);
    if (device->NeedsPowerOfTwoTextures())
        image.PadToPowerOfTwo();
    SetSurfaceSize(int(image.width), int(image.height));
    deviceHandle = nullptr;
    device->Upload(this);
    colourHandle = deviceHandle;
    return true;
}

// A grey or colour alpha picture gives its grey level (blue channel) as the
// alpha: a surface of that kind has no alpha of its own and would draw the
// picture opaque.
void CombinedTexture::LoadAlpha(const std::string& picture)
{
    const std::string alphaPath = Core::RemoveExtension(picture) + "!a";
    const uint32_t colourWidth = image.width, colourHeight = image.height;
    if (!alphaImage.Load(alphaPath))
        return;  // logged
    const uint32_t loadedWidth = alphaImage.width, loadedHeight = alphaImage.height;
    if (hasAlphaMap) {
        const std::string mapPath = Core::RemoveExtension(picture) + ".alphamap";
        const unsigned w = unsigned(imageWidth < 0 ? 0 : imageWidth), h = unsigned(imageHeight < 0 ? 0 : imageHeight);
        if (Core::FileExists(mapPath))
            alphaImage.LoadAlphaMap(mapPath, w, h, prescaleX, prescaleY);
        else if (image.pixelType != PixelType::Compressed)
            alphaImage.BuildAlphaMap(alphaLimit, w, h, prescaleX, prescaleY);
    }
    const int type = alphaImage.pixelType;
    const bool toAlpha = type == PixelType::P8888 || type == PixelType::P888 || type == PixelType::Gray;
    alphaImage.ConvertPixels(toAlpha ? PixelType::Alpha : type, dither);
    if (device->NeedsPowerOfTwoTextures())
        alphaImage.PadToPowerOfTwo();
    if (alphaImage.width != colourWidth || alphaImage.height != colourHeight) {
        Core::LogError("Alpha picture " + alphaPath + " is " + std::to_string(loadedWidth) + " x " +
                       std::to_string(loadedHeight) + ", not the size of " + picture + "; it is not used");
        return;
    }
    int bytes = 0;
    device->UploadTexture(alphaImage, alphaHandle, bytes, true, 1);
    extraMemory += bytes;
}

void CombinedTexture::Load(const std::string& requested)
{
    if (path.empty())
        path = requested;
    const std::string picture = requested.empty() ? path : requested;
    if (picture.empty())
        return;
    if (colourHandle || alphaHandle)
        Release();
    if (!LoadColour(picture))
        return;
    LoadAlpha(picture);
    deviceHandle = colourHandle;
}

bool CombinedTexture::IsPixelTransparent(int px, int py)
{
    if (px < 0 || py < 0 || px > imageWidth || py > imageHeight)
        return true;
    return hasAlphaMap && alphaImage.IsTransparentAt(px, py);
}

}  // namespace Render
