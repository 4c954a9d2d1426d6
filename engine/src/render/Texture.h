#pragma once

#include "core/math/FPoint.h"
#include "core/math/FRect.h"
#include "core/math/IPoint.h"
#include "core/math/IRect.h"
#include "render/image/ImageData.h"

#include <cstdint>
#include <memory>
#include <string>

namespace rapidxml {
template <class Ch> class xml_node;
}
namespace math {
struct Vector3;
}

namespace Render {

namespace Gl {
class Texture;
}

// The engine's 2D picture resource. It reads its picture's size without
// decoding it (ReadInfo), decodes the pixels into the shared pixel buffer,
// builds its hit-test map, converts and pads the pixels (Load), has the
// device upload them (Upload) and draws itself as textured quads in the
// device's current colour. Load and Upload must follow each other with no
// other picture decoded in between.
//
// Sizes: the image size is what is drawn (the picture's size, or the
// width/height overrides, times the prescale); the surface size is the
// device's (the picture's size rounded up to powers of two when the device
// needs that, times the prescale). uScale and vScale map texture coordinates
// 0..1 of the picture onto a padded surface.
//
// The fields are public because the render device reads and writes most of
// them (handle, flags, sizes, sampling options, the picture description).
class Texture {
public:
    Texture() = default;
    // A blank picture of width x height 4-byte pixels (no alpha) whose bytes
    // in the shared pixel buffer are all fill.
    Texture(int width, int height, uint8_t fill);
    // Unregisters a dynamic texture from the device; leaves the device
    // texture to the owner, who releases it first.
    virtual ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    // A texture named after its path; a non-empty path is decoded at once.
    static std::shared_ptr<Texture> TextureFromPath(const std::string& path, bool alphaMap, int alphaLimit);

    virtual bool IsUVScaled() const { return uvScaled; }
    virtual void ScaleUV(FPoint& uv);
    // For a quad given by its corners; the points are left alone here.
    virtual void ScaleUVRectAt(math::Vector3& p0, math::Vector3& p1, math::Vector3& p2, math::Vector3& p3,
                               FRect& uv);
    // When uvScaled, u bounds times uScale and v bounds times vScale;
    // position is left alone here.
    virtual void ScaleUVRect(FRect& position, FRect& uv);
    // Asks the device to upload; frees the private pixel copy afterwards when asked.
    virtual void Upload(bool releaseImage);
    virtual void UploadRegion(int a, int b, int c, int d, int e);
    virtual void Bind(int stage, int mode);
    // Alpha from the texture, colour from the current colour alone: a silhouette.
    virtual void BindAlphaOnly();
    virtual void Release();
    // Decodes the picture (path empty: the stored one; an empty stored path
    // takes the argument), makes the hit-test map, converts and pads.
    virtual void Load(const std::string& path);
    // Takes over a picture already decoded into the shared pixel buffer.
    virtual void SetImage(const ImageData& source);
    // The picture's size and alpha presence, without decoding.
    virtual void ReadInfo(const std::string& path);

    // Drawing binds the texture to stage 0 and draws one quad in the current
    // colour; nothing is drawn while the current alpha is 0.
    virtual void DrawTurnedF(const FPoint& position, int turn);
    // The picture at its image size (texture coordinates 0..uScale, 0..vScale).
    virtual void DrawF(const FPoint& position);
    virtual void DrawRectFUV(float x, float y, float width, float height, const FRect& uv);
    virtual void DrawRectUVRect(const IRect& rect, const FRect& uv);
    virtual void DrawRectUV(const IRect& rect, float uStart, float uEnd, float vStart, float vEnd);
    // The whole surface turned by quarter turns clockwise (0 to 3), moved so
    // that the picture part of a padded surface lands on the position.
    virtual void DrawTurned(const IPoint& position, int turn);
    // The whole surface stretched over a rectangle of size's size at the position.
    virtual void DrawIn(const IPoint& position, const IRect& size);
    virtual void Draw(const IPoint& position);
    virtual void DrawXY(int x, int y);
    // As Draw, with nearest filtering where the device puts the picture on
    // its pixels one to one: each pixel centre then lies on a texel centre,
    // where linear filtering reads that texel alone, so the pixels are the
    // same for less work.
    void DrawPixelForPixel(const IPoint& position);
    // The device texture holds the surface's pixels unscaled, so that Draw
    // puts one texel on one unit.
    virtual bool HoldsPicturePixelForPixel() const;
    virtual void DrawTiledF(const FPoint& position, float repeatX, float repeatY);
    // The picture repeated repeatX by repeatY times (the wrap address mode).
    virtual void DrawTiled(const IPoint& position, float repeatX, float repeatY);

    // Hit test in picture coordinates (y = 0 the bottom row). Outside the
    // image (the right and top border lines count as inside) is transparent;
    // without the alpha-map option everything inside is opaque.
    virtual bool IsPixelTransparent(int x, int y);
    virtual void SetCompress(bool value) { compress = value; }
    virtual void SetPixelType(int value) { pixelType = value; }
    virtual void SetDithering(bool value) { dither = value; }

    // Reads the description options of a resource element: path, filter,
    // alphaLimit, biteMask, mipmaps, compress, pixelType, prescale,
    // prescale_x, prescale_y, width, height. ReadInfo runs last.
    void ApplyDescription(const rapidxml::xml_node<char>* node);

    IRect GetImageRect() const { return IRect(0, 0, imageWidth, imageHeight); }
    // The picture's size is known: false for a picture that could not be read.
    bool HasSize() const { return imageWidth > 0 && imageHeight > 0; }
    IRect GetSurfaceRect() const { return IRect(0, 0, surfaceWidth, surfaceHeight); }
    void SetFilter(int value);
    void SetAddressMode(int value);
    int GetAddressMode() const { return addressMode; }
    bool NeedsUpload() const { return !(deviceHandle && uploaded); }
    // Registers with the device's dynamic textures, or leaves them.
    void SetDynamic(bool value);
    // Writes the shared pixel buffer into the device texture.
    void CopyPixelBuffer();
    bool IsOpaqueAt(const IPoint& p) { return !IsPixelTransparent(p.x, p.y); }
    // The picture shrunk evenly from its four edges until every pixel left
    // is opaque (picture coordinates, y = 0 the bottom row): the whole
    // picture when the device holds it without alpha, else read from the
    // hit-test map when that was built of the fully opaque pixels alone
    // ("alphaLimit" 255); empty otherwise. Found once, on the first call
    // after the map is there.
    IRect OpaqueInterior();
    // True when the device holds the picture in a format without alpha, so
    // that every pixel it draws in a fully opaque colour is opaque; false
    // before the upload.
    virtual bool DrawsOpaque() const;

    std::string name;
    std::string group;
    std::string path;
    bool wasBound = false;   // set by the device on every bind
    bool isBound = false;    // the device's stage-0 texture
    bool uploaded = false;
    // The picture could not be read (Load), or a bind found no upload and
    // could not make one: neither an upload nor a bind tries again until the
    // next release.
    bool repairFailed = false;
    Gl::Texture* deviceHandle = nullptr;
    int extraMemory = 0;     // bytes of further device surfaces (a combined texture's alpha)
    int filter = 1;          // 1 bilinear, 0 nearest
    bool filterSet = true;
    int addressMode = 1;     // 1 clamp, other values wrap
    bool addressModeSet = true;
    int colorOperation = 1;  // 1 modulate; other values add (bind mode 0)
    int surfaceWidth = 0, surfaceHeight = 0;
    int imageWidth = 0, imageHeight = 0;
    float uScale = 1.0f, vScale = 1.0f;
    bool uvScaled = false;
    bool dynamic = false;
    bool compress = false;
    bool dither = true;
    int pixelType = 0;       // PixelFormats.h; 0 keeps the decoded type
    int mipLevels = 1;       // 0: a full chain
    int widthOverride = 0, heightOverride = 0;  // 0: the picture's own size
    float prescaleX = 1.0f, prescaleY = 1.0f;
    bool hasAlphaMap = false;  // make a hit-test map when the pixels are loaded
    int alphaLimit = 1;        // alpha from which a pixel counts as opaque in the map
    IRect opaqueInterior;
    bool opaqueInteriorFound = false;
    ImageData image;

protected:
    void SetImageSize(int pictureWidth, int pictureHeight);
    void SetSurfaceSize(int width, int height);

private:
    void MakeAlphaMap(const std::string& picture);
};

}  // namespace Render
