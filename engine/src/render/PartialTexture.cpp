/*
 * Draws one frame of an atlas as if it were a whole texture. The constructor brings the described
 * numbers to the loaded atlas's scale; after that the Draw methods all end in DrawTrimmed, which
 * binds the atlas if needed, lets ScaleUVRect cut the rectangle to the stored part and map its
 * coordinates, and passes the result to the draw helpers. Position and coordinates must be cut by
 * the same share, or the picture would stretch. Stored numbers count rows from the top while v
 * runs from the bottom, hence the flips in the vertical formulas.
 */
#include "render/PartialTexture.h"

#include "core/math/Vector3.h"
#include "render/DrawHelpers.h"
#include "render/RenderDeviceInterface.h"

namespace Render {

namespace {

// Truncates toward zero: 101 at a factor of 0.5 becomes 50.
int Rescaled(int value, float factor)
{
    return int(float(value) * factor);
}

// A share of 0 gives from, a share of 1 gives to.
math::Vector3 Along(const math::Vector3& from, const math::Vector3& to, float share)
{
    return math::Vector3(from.x + (to.x - from.x) * share, from.y + (to.y - from.y) * share,
                         from.z + (to.z - from.z) * share);
}

}  // namespace

PartialTexture::PartialTexture(Texture* atlasTexture, int x_, int y_, int width_, int height_, int innerX_,
                               int innerY_, int frameWidth_, int frameHeight_, int describedAtlasWidth,
                               int describedAtlasHeight)
    : atlas(atlasTexture),
      x(x_),
      y(y_),
      width(width_),
      height(height_),
      innerX(innerX_),
      innerY(innerY_),
      frameWidth(frameWidth_),
      frameHeight(frameHeight_)
{
    // The sizes inherited from Texture report the untrimmed frame, so callers lay it out as if its
    // empty margin were there.
    imageWidth = surfaceWidth = frameWidth;
    imageHeight = surfaceHeight = frameHeight;
    // The atlas's size is read here and not again by this class, so the atlas must have its
    // picture size before the piece is made. Without an atlas the size is 0, and ShowsNothing then
    // rejects every rectangle.
    const int loadedWidth = atlas ? atlas->imageWidth : 0;
    const int loadedHeight = atlas ? atlas->imageHeight : 0;
    if (describedAtlasWidth != 0) {
        // An atlas described as 1024 wide but loaded at 512 gives 0.5, so x = 200 becomes 100.
        // Width and height have separate factors, as either description may be 0.
        const float f = float(loadedWidth) / float(describedAtlasWidth);
        frameWidth = imageWidth = surfaceWidth = Rescaled(frameWidth, f);
        x = Rescaled(x, f);
        width = Rescaled(width, f);
        innerX = Rescaled(innerX, f);
    }
    if (describedAtlasHeight != 0) {
        const float f = float(loadedHeight) / float(describedAtlasHeight);
        frameHeight = imageHeight = surfaceHeight = Rescaled(frameHeight, f);
        y = Rescaled(y, f);
        height = Rescaled(height, f);
        innerY = Rescaled(innerY, f);
    }
    atlasWidth = loadedWidth;
    atlasHeight = loadedHeight;
}

float PartialTexture::UMin() const
{
    // With a frame 100 wide, innerX 10 and width 60, the stored part spans u 0.1 to 0.7. The frame
    // size must not be 0, which ShowsNothing checks before it asks for these limits.
    return float(innerX) / float(frameWidth);
}

float PartialTexture::UMax() const
{
    return float(innerX + width) / float(frameWidth);
}

float PartialTexture::VMin() const
{
    // Flipped, as innerY counts from the top: a frame 64 high with innerY 8 and height 40 has its
    // stored part from v 16/64 = 0.25 to 56/64 = 0.875.
    return float(frameHeight - innerY - height) / float(frameHeight);
}

float PartialTexture::VMax() const
{
    return float(frameHeight - innerY) / float(frameHeight);
}

// Empty spans (and frames of size 0) show nothing either: the trimming
// divides by them.
bool PartialTexture::ShowsNothing(const FRect& uv) const
{
    // Must come first: the limits below divide by the frame size, and the mapping after this test
    // divides by the atlas size.
    if (frameWidth <= 0 || frameHeight <= 0 || atlasWidth <= 0 || atlasHeight <= 0)
        return true;
    if (uv.xEnd == uv.xStart || uv.yEnd == uv.yStart)
        return true;
    // Ranges that merely touch count as showing nothing.
    return UMax() <= uv.xStart || UMin() >= uv.xEnd || VMax() <= uv.yStart || VMin() >= uv.yEnd;
}

float PartialTexture::AtlasU(float frameU) const
{
    // Frame pixel to atlas pixel is a shift by x - innerX. With a frame 100 wide, innerX 10, x 200
    // and an atlas 400 wide, u 0.1 gives (10 + 190) / 400 = 0.5, the stored part's left edge.
    return (frameU * float(frameWidth) + float(x - innerX)) / float(atlasWidth);
}

float PartialTexture::AtlasV(float frameV) const
{
    // The same shift counted from the bottom: atlas height 256, y 32, frame height 64 and innerY 8
    // take v 0.25 to (168 + 16) / 256, which is row 184 = 256 - 32 - 40 for a stored height of 40.
    return (float(atlasHeight + innerY - frameHeight - y) + float(frameHeight) * frameV) / float(atlasHeight);
}

void PartialTexture::ScaleUV(FPoint& uv)
{
    // A single point is mapped without trimming, so one in the empty margin lands outside the
    // stored rectangle.
    if (atlasWidth <= 0 || atlasHeight <= 0)
        return;
    uv.x = AtlasU(uv.x);
    uv.y = AtlasV(uv.y);
    // The atlas may scale coordinates itself, so its own mapping follows.
    if (atlas)
        atlas->ScaleUV(uv);
}

void PartialTexture::ScaleUVRect(FRect& position, FRect& uv)
{
    if (ShowsNothing(uv)) {
        position.xEnd = position.xStart;
        position.yEnd = position.yStart;
        uv.xEnd = uv.xStart;
        uv.yEnd = uv.yStart;
        return;
    }
    // Position units per frame pixel, taken before either end moves, because both cuts need the
    // original scale. For positions 0 to 200, u 0 to 1, a frame 100 wide and limits 0.1 and 0.7,
    // it is 2: the left edge moves in by 20 and the right by 60, leaving 20 to 140.
    const float sx = (position.xEnd - position.xStart) / ((uv.xEnd - uv.xStart) * float(frameWidth));
    if (UMin() > uv.xStart) {
        position.xStart += (UMin() - uv.xStart) * float(frameWidth) * sx;
        // A cut side sits exactly on the stored edge, so the coordinate comes from the whole pixel
        // numbers rather than through the frame fraction.
        uv.xStart = float(x) / float(atlasWidth);
    } else {
        uv.xStart = AtlasU(uv.xStart);
    }
    if (uv.xEnd > UMax()) {
        position.xEnd -= (uv.xEnd - UMax()) * float(frameWidth) * sx;
        uv.xEnd = float(x + width) / float(atlasWidth);
    } else {
        uv.xEnd = AtlasU(uv.xEnd);
    }
    const float sy = (position.yEnd - position.yStart) / ((uv.yEnd - uv.yStart) * float(frameHeight));
    if (VMin() > uv.yStart) {
        position.yStart += (VMin() - uv.yStart) * float(frameHeight) * sy;
        uv.yStart = float(atlasHeight - height - y) / float(atlasHeight);
    } else {
        uv.yStart = AtlasV(uv.yStart);
    }
    if (uv.yEnd > VMax()) {
        position.yEnd -= (uv.yEnd - VMax()) * float(frameHeight) * sy;
        uv.yEnd = float(atlasHeight - y) / float(atlasHeight);
    } else {
        uv.yEnd = AtlasV(uv.yEnd);
    }
    if (atlas)
        atlas->ScaleUVRect(position, uv);
}

// The same trimming for a quad given by its corners: a cut moves the corners
// of that side along the quad's edges by the share of the coordinate span it
// takes.
void PartialTexture::ScaleUVRectAt(math::Vector3& p0, math::Vector3& p1, math::Vector3& p2, math::Vector3& p3,
                                   FRect& uv)
{
    if (ShowsNothing(uv)) {
        // All corners meet in p0, which leaves a quad without area.
        p1 = p2 = p3 = p0;
        uv.xEnd = uv.xStart;
        uv.yEnd = uv.yStart;
        return;
    }
    // Each share is a part of the original span: u 0 to 1 against limits 0.1 and 0.7 gives left
    // 0.1 and right 0.3.
    const float left = UMin() > uv.xStart ? (UMin() - uv.xStart) / (uv.xEnd - uv.xStart) : 0.0f;
    const float right = uv.xEnd > UMax() ? (uv.xEnd - UMax()) / (uv.xEnd - uv.xStart) : 0.0f;
    const float bottom = VMin() > uv.yStart ? (VMin() - uv.yStart) / (uv.yEnd - uv.yStart) : 0.0f;
    const float top = uv.yEnd > VMax() ? (uv.yEnd - VMax()) / (uv.yEnd - uv.yStart) : 0.0f;
    // p0 to p1 and p2 to p3 run along u, p0 to p2 and p1 to p3 along v. The u cuts go into
    // temporaries, since each side must be measured from the uncut corners; the v cuts then start
    // from those for the same reason.
    const math::Vector3 a0 = Along(p0, p1, left), a1 = Along(p1, p0, right);
    const math::Vector3 a2 = Along(p2, p3, left), a3 = Along(p3, p2, right);
    p0 = Along(a0, a2, bottom);
    p1 = Along(a1, a3, bottom);
    p2 = Along(a2, a0, top);
    p3 = Along(a3, a1, top);
    uv.xStart = left > 0.0f ? float(x) / float(atlasWidth) : AtlasU(uv.xStart);
    uv.xEnd = right > 0.0f ? float(x + width) / float(atlasWidth) : AtlasU(uv.xEnd);
    uv.yStart = bottom > 0.0f ? float(atlasHeight - height - y) / float(atlasHeight) : AtlasV(uv.yStart);
    uv.yEnd = top > 0.0f ? float(atlasHeight - y) / float(atlasHeight) : AtlasV(uv.yEnd);
    if (atlas)
        atlas->ScaleUVRectAt(p0, p1, p2, p3, uv);
}

void PartialTexture::Bind(int stage, int mode)
{
    if (!atlas)
        return;
    atlas->Bind(stage, mode);
    // Taken after the atlas is bound, so that the piece carries the handle the atlas has at that
    // point.
    deviceHandle = atlas->deviceHandle;
    // Must follow the atlas's Bind, so that the piece is the last one named to the device as
    // bound.
    device->SetBoundTexture(this);
}

void PartialTexture::BindAlphaOnly()
{
    if (!atlas)
        return;
    deviceHandle = atlas->deviceHandle;
    device->BindStage0(this);
}

void PartialTexture::Release()
{
    // Only the borrowed pointer is dropped; the next Bind takes it again from the atlas.
    deviceHandle = nullptr;
}

void PartialTexture::BindForDrawing()
{
    // Surfaces are compared, not texture objects, so frames of one atlas drawn in a row need no
    // new binding.
    Texture* bound = device->GetBoundTexture();
    if (!atlas || !bound || !atlas->deviceHandle || bound->deviceHandle != atlas->deviceHandle)
        Bind(0, 0);
}

void PartialTexture::DrawTrimmed(FRect position, FRect uv, int turn)
{
    BindForDrawing();
    // Works on the by-value copies, so the caller's rectangle stays whole.
    ScaleUVRect(position, uv);
    if (turn < 0)
        DrawFRect(position, uv);
    else
        DrawFRectTurned(position, uv, turn);
}

void PartialTexture::DrawTurnedF(const FPoint& position, int turn)
{
    DrawTrimmed(FRect(position.x, position.x + float(surfaceWidth), position.y, position.y + float(surfaceHeight)),
                FRect(0.0f, 1.0f, 0.0f, 1.0f), turn);
}

void PartialTexture::DrawTurned(const IPoint& position, int turn)
{
    DrawTurnedF(FPoint(float(position.x), float(position.y)), turn);
}

void PartialTexture::DrawF(const FPoint& position)
{
    DrawTrimmed(FRect(position.x, position.x + float(surfaceWidth), position.y, position.y + float(surfaceHeight)),
                FRect(0.0f, 1.0f, 0.0f, 1.0f));
}

void PartialTexture::Draw(const IPoint& position)
{
    DrawXY(position.x, position.y);
}

void PartialTexture::DrawXY(int px, int py)
{
    DrawF(FPoint(float(px), float(py)));
}

void PartialTexture::DrawRectFUV(float px, float py, float w, float h, const FRect& uv)
{
    DrawTrimmed(FRect(px, px + w, py, py + h), uv);
}

void PartialTexture::DrawRectUVRect(const IRect& rect, const FRect& uv)
{
    DrawTrimmed(FRect(rect), uv);
}

void PartialTexture::DrawRectUV(const IRect& rect, float uStart, float uEnd, float vStart, float vEnd)
{
    DrawTrimmed(FRect(rect), FRect(uStart, uEnd, vStart, vEnd));
}

void PartialTexture::DrawIn(const IPoint& position, const IRect& size)
{
    // Only the width and height of size are used; the whole frame is stretched to them.
    DrawTrimmed(FRect(IRect(position.x, position.y, size.width, size.height)), FRect(0.0f, 1.0f, 0.0f, 1.0f));
}

void PartialTexture::DrawTiledF(const FPoint& position, float repeatX, float repeatY)
{
    // Both sizes are divisors below.
    if (surfaceWidth <= 0 || surfaceHeight <= 0)
        return;
    // The drawn size is cut to whole pixels, while the coordinates keep the exact repeat: an image
    // 33 wide repeated 0.5 times is drawn 16 wide with u up to 0.5.
    const float w = float(int(float(surfaceWidth) * float(imageWidth) * repeatX / float(surfaceWidth)));
    const float h = float(int(float(surfaceHeight) * float(imageHeight) * repeatY / float(surfaceHeight)));
    DrawTrimmed(FRect(position.x, position.x + w, position.y, position.y + h),
                FRect(0.0f, float(imageWidth) * repeatX / float(surfaceWidth), 0.0f,
                      float(imageHeight) * repeatY / float(surfaceHeight)));
}

void PartialTexture::DrawTiled(const IPoint& position, float repeatX, float repeatY)
{
    DrawTiledF(FPoint(float(position.x), float(position.y)), repeatX, repeatY);
}

bool PartialTexture::IsPixelTransparent(int px, int py)
{
    if (px < innerX || px >= innerX + width)
        return true;
    // Here py counts from the frame's bottom: frame height 64, innerY 8 and height 40 leave rows
    // 16 to 55 to the atlas.
    if (!(frameHeight - innerY - height <= py && py < frameHeight - innerY))
        return true;
    if (!atlas)
        return true;
    return atlas->IsPixelTransparent(px + x - innerX, atlasHeight - y - frameHeight + innerY + py);
}

}  // namespace Render
