/*
 * Decodes a picture, works out its drawn and device sizes, and draws it through the render device.
 * Load runs decoding, hit-test map, conversion and padding in that order, and SetImageSize must
 * come before SetSurfaceSize, which derives the coordinate scales from both sizes and then applies
 * the prescale. ReadInfo goes through the same two size steps without pixels, so a texture can be
 * laid out before it is loaded. The drawing methods bind the texture to stage 0 and leave the quad
 * to the shared drawing helpers. OpaqueInterior and IsPixelTransparent answer from the hit-test
 * map.
 */
#include "render/Texture.h"

#include "core/files/Files.h"
#include "core/Log.h"
#include "core/math/MathFunctions.h"
#include "core/text/StringUtils.h"
#include "core/xml/XmlReaders.h"
#include "render/DrawHelpers.h"
#include "render/gl/GlTexture.h"
#include "render/image/PixelFormats.h"
#include "render/RenderDeviceInterface.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Render {

namespace {

// trunc(factor x size) for a prescaled size, kept within plus or minus the
// longest side a picture may have (not-a-number gives 0).
int Prescaled(int size, float factor)
{
    // The clamp comes before the cast because converting a float outside int's range is undefined.
    // A size of 101 with factor 0.5 gives 50.
    const float scaled = factor * float(size);
    if (std::isnan(scaled))
        return 0;
    const float limit = float(kMaxPictureSide);
    return int(std::clamp(scaled, -limit, limit));
}

}  // namespace

Texture::Texture(int width, int height, uint8_t fill)
{
    // Counted in 64 bits: 65536 x 65536 x 4 would wrap to 0 in 32 bits and pass the size test.
    const uint64_t bytes = uint64_t(width < 0 ? 0 : width) * uint64_t(height < 0 ? 0 : height) * 4;
    if (width < 0 || height < 0 || bytes > kSharedPixelBufferSize) {
        // A refused texture keeps its sizes of 0, so HasSize is false for it.
        Core::LogError("A blank texture of " + std::to_string(width) + " x " + std::to_string(height) +
                       " pixels does not fit the shared pixel buffer");
        return;
    }
    image.width = uint32_t(width);
    image.height = uint32_t(height);
    image.bytesPerPixel = 4;
    image.pixelType = PixelType::P8888;
    image.hasAlpha = false;
    std::memset(SharedPixelBuffer(), fill, std::size_t(bytes));
    imageWidth = surfaceWidth = width;
    imageHeight = surfaceHeight = height;
}

Texture::~Texture()
{
    if (!device)
        return;
    if (dynamic)
        device->UnregisterDynamicTexture(this);
    device->ForgetTexture(this);
}

std::shared_ptr<Texture> Texture::TextureFromPath(const std::string& picturePath, bool alphaMap, int limit)
{
    auto texture = std::make_shared<Texture>();
    texture->path = picturePath;
    texture->name = picturePath;
    texture->hasAlphaMap = alphaMap;
    texture->alphaLimit = limit;
    // The empty argument makes Load read the path stored just above.
    if (!picturePath.empty())
        texture->Load(std::string());
    return texture;
}

void Texture::ScaleUV(FPoint& uv)
{
    if (!uvScaled)
        return;
    uv.x *= uScale;
    uv.y *= vScale;
}

void Texture::ScaleUVRectAt(math::Vector3&, math::Vector3&, math::Vector3&, math::Vector3&, FRect& uv)
{
    // Going through the virtual ScaleUVRect lets a derived class's scaling of uv apply here too;
    // the rectangle stands in for a position nobody reads back.
    FRect unused;
    ScaleUVRect(unused, uv);
}

void Texture::ScaleUVRect(FRect&, FRect& uv)
{
    if (!uvScaled)
        return;
    uv.xStart *= uScale;
    uv.xEnd *= uScale;
    uv.yStart *= vScale;
    uv.yEnd *= vScale;
}

void Texture::Upload(bool releaseImage)
{
    device->Upload(this);
    if (releaseImage)
        image.FreePixels();
}

void Texture::UploadRegion(int a, int b, int c, int d, int e)
{
    device->UploadTextureRegion(this, a, b, c, d, e);
}

void Texture::Bind(int stage, int mode)
{
    device->Bind(this, stage, mode);
}

void Texture::BindAlphaOnly()
{
    device->Bind(this, 0, 2);
}

bool Texture::DrawsOpaque() const
{
    // Until the upload there is no device format to judge by, so the answer is false.
    if (!deviceHandle || !uploaded)
        return false;
    const Gl::Format format = deviceHandle->GetFormat();
    return format == Gl::Format::X8R8G8B8 || format == Gl::Format::R5G6B5;
}

void Texture::Release()
{
    device->ReleaseTexture(this);
}

void Texture::SetImageSize(int pictureWidth, int pictureHeight)
{
    // Each side is decided separately: a width override of 300 on a 200 x 100 picture gives 300 x
    // 100.
    imageWidth = widthOverride != 0 ? widthOverride : pictureWidth;
    imageHeight = heightOverride != 0 ? heightOverride : pictureHeight;
}

// The scales come from the sizes before prescale; a surface of size 0 (a
// picture that was never found) keeps them as they were.
void Texture::SetSurfaceSize(int width, int height)
{
    surfaceWidth = width;
    surfaceHeight = height;
    if (surfaceWidth > 0)
        uScale = float(imageWidth) / float(surfaceWidth);
    if (surfaceHeight > 0)
        vScale = float(imageHeight) / float(surfaceHeight);
    // The flag is raised here and not lowered; if both scales later return to 1, scaling by them
    // changes nothing.
    if (uScale != 1.0f || vScale != 1.0f)
        uvScaled = true;
    // The prescale multiplies the image size in place, so SetImageSize must run before every call.
    // Otherwise a factor of 0.5 would take 100 to 50 and then to 25.
    if (prescaleX != 1.0f) {
        imageWidth = Prescaled(imageWidth, prescaleX);
        surfaceWidth = Prescaled(surfaceWidth, prescaleX);
    }
    if (prescaleY != 1.0f) {
        imageHeight = Prescaled(imageHeight, prescaleY);
        surfaceHeight = Prescaled(surfaceHeight, prescaleY);
    }
}

void Texture::ReadInfo(const std::string& picturePath)
{
    image.ReadInfo(picturePath);
    SetImageSize(int(image.width), int(image.height));
    // There are no pixels to pad here, so the padded size is calculated instead.
    if (device->NeedsPowerOfTwoTextures())
        SetSurfaceSize(int(math::NextPowerOfTwo(image.width)), int(math::NextPowerOfTwo(image.height)));
    else
        SetSurfaceSize(int(image.width), int(image.height));
}

// An ".alphamap" file beside the picture wins; otherwise the map is built
// from the decoded pixels (not from block-compressed data).
void Texture::MakeAlphaMap(const std::string& picture)
{
    const std::string mapPath = Core::RemoveExtension(picture) + ".alphamap";
    // Load calls this between SetImageSize and SetSurfaceSize, so the sizes are not yet prescaled
    // and the factors are passed along. Negative sizes, possible through an override, become 0
    // because -1 as unsigned would be 4294967295.
    const unsigned width = unsigned(imageWidth < 0 ? 0 : imageWidth);
    const unsigned height = unsigned(imageHeight < 0 ? 0 : imageHeight);
    if (Core::FileExists(mapPath))
        image.LoadAlphaMap(mapPath, width, height, prescaleX, prescaleY);
    else if (image.pixelType != PixelType::Compressed)
        image.BuildAlphaMap(alphaLimit, width, height, prescaleX, prescaleY);
}

void Texture::Load(const std::string& requested)
{
    // The first path given is kept; a later, different argument is read for that call but does not
    // replace it.
    if (path.empty())
        path = requested;
    const std::string& picture = requested.empty() ? path : requested;
    if (picture.empty())
        return;
    if (!image.Load(picture)) {
        // Logged; the sizes stay as they were, and neither an upload nor a
        // bind tries the picture again until the texture is released.
        repairFailed = true;
        return;
    }
    repairFailed = false;
    SetImageSize(int(image.width), int(image.height));
    if (hasAlphaMap)
        MakeAlphaMap(picture);
    // Conversion follows the map because the target pixel type may hold less alpha than the
    // decoded pixels, or none.
    image.ConvertPixels(pixelType, dither);
    // Padding falls between the two size calls: the image size comes from the picture, the surface
    // size from the padded image. A 100 x 60 picture padded to 128 x 64 gets uScale 0.78125 and
    // vScale 0.9375.
    if (device->NeedsPowerOfTwoTextures())
        image.PadToPowerOfTwo();
    SetSurfaceSize(int(image.width), int(image.height));
}

void Texture::SetImage(const ImageData& source)
{
    image.width = source.width;
    image.height = source.height;
    image.bytesPerPixel = source.bytesPerPixel;
    image.pixelType = source.pixelType;
    image.hasAlpha = source.hasAlpha;
    image.pixels = source.pixels;
    // As in Load, the image size is taken before padding and the surface size after it. No
    // hit-test map is built and the pixel type is not converted.
    SetImageSize(int(image.width), int(image.height));
    if (device->NeedsPowerOfTwoTextures())
        image.PadToPowerOfTwo();
    SetSurfaceSize(int(image.width), int(image.height));
}

void Texture::DrawTurnedF(const FPoint& position, int turn)
{
    // The shift is the negated padding of one side and is zero for an unpadded surface. With a
    // picture 100 wide on a surface 128 wide, turn 1 moves y by -28 and turn 2 moves x by -28;
    // turn 3 uses the heights.
    FPoint at = position;
    if (turn == 1)
        at.y += float(imageWidth - surfaceWidth);
    else if (turn == 2)
        at.x += float(imageWidth - surfaceWidth);
    else if (turn == 3)
        at.x += float(imageHeight - surfaceHeight);
    Bind(0, 0);
    DrawRectFTurned(at.x, at.y, float(surfaceWidth), float(surfaceHeight), turn);
}

void Texture::DrawF(const FPoint& position)
{
    Bind(0, 0);
    // Ending the coordinates at uScale and vScale keeps the padding out of the quad.
    Render::DrawRectFUV(position.x, position.y, float(imageWidth), float(imageHeight), FRect(0.0f, uScale, 0.0f, vScale));
}

void Texture::DrawRectFUV(float x, float y, float width, float height, const FRect& uv)
{
    Bind(0, 0);
    // The Render:: qualifier is needed: the plain name would find this member first and call
    // itself without end.
    Render::DrawRectFUV(x, y, width, height, uv);
}

void Texture::DrawRectUVRect(const IRect& rect, const FRect& uv)
{
    Bind(0, 0);
    Render::DrawRectUVRect(rect, uv);
}

void Texture::DrawRectUV(const IRect& rect, float uStart, float uEnd, float vStart, float vEnd)
{
    Bind(0, 0);
    Render::DrawRectUV(rect, uStart, uEnd, vStart, vEnd);
}

void Texture::DrawTurned(const IPoint& position, int turn)
{
    // The same shifts as in DrawTurnedF, in whole units.
    IPoint at = position;
    if (turn == 1)
        at.y += imageWidth - surfaceWidth;
    else if (turn == 2)
        at.x += imageWidth - surfaceWidth;
    else if (turn == 3)
        at.x += imageHeight - surfaceHeight;
    Bind(0, 0);
    DrawRectTurned(IRect(at.x, at.y, surfaceWidth, surfaceHeight), turn);
}

void Texture::DrawIn(const IPoint& position, const IRect& size)
{
    Bind(0, 0);
    DrawRect(IRect(position.x, position.y, size.width, size.height));
}

void Texture::Draw(const IPoint& position)
{
    DrawXY(position.x, position.y);
}

void Texture::DrawXY(int x, int y)
{
    Bind(0, 0);
    DrawRectXYWH(x, y, imageWidth, imageHeight, 0.0f, uScale, 0.0f, vScale);
}

void Texture::DrawPixelForPixel(const IPoint& position)
{
    Bind(0, 0);
    // Falls back to Draw when the filter is already nearest or when texels and pixels do not match
    // one to one.
    if (filter == 0 || !HoldsPicturePixelForPixel() || !device->MapsUnitsOntoPixels()) {
        Draw(position);
        return;
    }
    device->SetStage0Filter(0);
    DrawRectXYWH(position.x, position.y, imageWidth, imageHeight, 0.0f, uScale, 0.0f, vScale);
    // Nearest was set on the stage, not in this texture's field, so the texture's own filter is
    // put back for later draws.
    device->SetStage0Filter(filter);
}

bool Texture::HoldsPicturePixelForPixel() const
{
    return deviceHandle && uploaded && prescaleX == 1.0f && prescaleY == 1.0f &&
           deviceHandle->GetWidth() == surfaceWidth && deviceHandle->GetHeight() == surfaceHeight;
}

void Texture::DrawTiledF(const FPoint& position, float repeatX, float repeatY)
{
    Bind(0, 0);
    // Size and coordinates grow by the same factor, so the picture keeps its scale: a 64-wide
    // unpadded surface repeated 2.5 times is drawn 160 wide with u from 0 to 2.5.
    Render::DrawRectFUV(position.x, position.y, float(surfaceWidth) * uScale * repeatX,
                        float(surfaceHeight) * vScale * repeatY, FRect(0.0f, uScale * repeatX, 0.0f, vScale * repeatY));
}

void Texture::DrawTiled(const IPoint& position, float repeatX, float repeatY)
{
    Bind(0, 0);
    // The size is truncated to whole units: 64 repeated 1.33 times gives 85.
    DrawRectXYWH(position.x, position.y, int(float(surfaceWidth) * uScale * repeatX),
                 int(float(surfaceHeight) * vScale * repeatY), 0.0f, uScale * repeatX, 0.0f, vScale * repeatY);
}

bool Texture::IsPixelTransparent(int x, int y)
{
    if (x < 0 || y < 0 || x > imageWidth || y > imageHeight)
        return true;
    return hasAlphaMap && image.IsTransparentAt(x, y);
}

// A transparent pixel m pixels in from the nearest edge is left out by
// shrinking every edge by m + 1: the shrink is the largest such need.
IRect Texture::OpaqueInterior()
{
    // Asked before the stored result, since an upload to a format without alpha makes the whole
    // picture count.
    if (DrawsOpaque())
        return GetImageRect();
    // Below a limit of 255 the map also counts translucent pixels as opaque. Nothing is stored on
    // this path, so a call after the map has been built still does the search.
    if (!hasAlphaMap || alphaLimit < 255 || !image.hasAlphaMap || !HasSize())
        return IRect();
    if (opaqueInteriorFound)
        return opaqueInterior;
    // In a 10 x 10 picture with one transparent pixel at (2, 5), the nearest edge is 2 away, so
    // the shrink is 3 and the result is 4 x 4 at (3, 3).
    int shrink = 0;
    for (int y = 0; y < imageHeight; ++y)
        for (int x = 0; x < imageWidth; ++x)
            if (image.IsTransparentAt(x, y))
                shrink = std::max(shrink, std::min({x, y, imageWidth - 1 - x, imageHeight - 1 - y}) + 1);
    // Either side can reach 0 or less when a transparent pixel lies near the middle; the result is
    // then empty.
    const int width = imageWidth - 2 * shrink, height = imageHeight - 2 * shrink;
    opaqueInterior = width > 0 && height > 0 ? IRect(shrink, shrink, width, height) : IRect();
    opaqueInteriorFound = true;
    return opaqueInterior;
}

void Texture::ApplyDescription(const rapidxml::xml_node<char>* node)
{
    const bool hasPath = Xml::HasAttribute(node, "path");
    if (hasPath)
        path = Xml::ReadString(node, "path");
    // Text other than "NEAREST" selects linear filtering.
    SetFilter(Xml::ReadString(node, "filter") == "NEAREST" ? 0 : 1);
    // An alphaLimit attribute turns the map on by itself, and biteMask is then not read. With
    // biteMask the limit is 1, so any alpha above 0 counts as opaque.
    if (Xml::HasAttribute(node, "alphaLimit")) {
        hasAlphaMap = true;
        alphaLimit = Xml::ReadScannedIntOr(node, "alphaLimit", 0);
    } else {
        hasAlphaMap = Xml::ReadBool(node, "biteMask");
        alphaLimit = 1;
    }
    mipLevels = Xml::ReadScannedIntOr(node, "mipmaps", 1);
    if (Xml::HasAttribute(node, "compress"))
        compress = Xml::ReadBool(node, "compress");
    if (Xml::HasAttribute(node, "pixelType"))
        pixelType = ReadPixelTypeText(Xml::ReadString(node, "pixelType"), dither, "Texture " + path);
    // The general factor comes first so that a single-axis one can replace it: prescale 0.5 with
    // prescale_x 0.25 gives 0.25 across and 0.5 up.
    if (Xml::HasAttribute(node, "prescale"))
        prescaleX = prescaleY = Xml::ReadFloat(node, "prescale");
    if (Xml::HasAttribute(node, "prescale_x"))
        prescaleX = Xml::ReadFloat(node, "prescale_x");
    if (Xml::HasAttribute(node, "prescale_y"))
        prescaleY = Xml::ReadFloat(node, "prescale_y");
    // A missing width or height keeps the present override, unlike mipmaps, which goes back to 1.
    widthOverride = Xml::ReadScannedIntOr(node, "width", widthOverride);
    heightOverride = Xml::ReadScannedIntOr(node, "height", heightOverride);
    // Must stay last, because the sizes it sets depend on the overrides and prescales read above.
    if (hasPath)
        ReadInfo(path);
}

void Texture::SetFilter(int value)
{
    filter = value;
    filterSet = true;
}

void Texture::SetAddressMode(int value)
{
    addressMode = value;
    addressModeSet = true;
}

void Texture::SetDynamic(bool value)
{
    // The destructor goes by this flag when it decides whether to unregister, so it has to match
    // the registration made here.
    dynamic = value;
    if (dynamic)
        device->RegisterDynamicTexture(this);
    else
        device->UnregisterDynamicTexture(this);
}

void Texture::CopyPixelBuffer()
{
    device->WriteTexturePixels(this);
}

}  // namespace Render
