// The pictures of the content buttons: backgrounds, decorations and tanks.
#include "store/ContentButton.h"

#include "core/math/Interpolation.h"
#include "decor/BeautyMover.h"
#include "gui/ButtonFace.h"
#include "render/DrawHelpers.h"
#include "render/RenderDeviceInterface.h"
#include "render/Texture.h"
#include "state/GameInfo.h"
#include "widgets/Price.h"
#include "widgets/TextPrinter.h"
#include "widgets/UsualButton.h"

#include <algorithm>
#include <string>

namespace {

constexpr int kStorePictureStageMode = 512;  // stage 1 shows through the frame's opaque part
const math::Vector3 kStoreScreenNormal(0.0f, 0.0f, 1.0f);
const IPoint kStoreDecorationCentre(75, 60);
const FPoint kStorePopupThemeIconCentre(300.0f, 320.0f);
const IPoint kStoreBadgeShift(-7, 46);
const IPoint kStorePopupBadgePlace(59, 288);

bool StoreTileOverOrDown(const UsualButton& button)
{
    return button.GetState() == 1 || button.GetState() == 2;
}

// The texture with its centre on the point.
void DrawStoreCentred(Render::Texture* texture, const FPoint& centre)
{
    if (!texture)
        return;
    // The point and the half size are both cut to whole pixels: a picture 101 wide centred on
    // 200.7 starts at 200 - 50 = 150.
    const IRect size = texture->GetImageRect();
    texture->Draw(IPoint(int(centre.x) - size.width / 2, int(centre.y) - size.height / 2));
}

IPoint LerpStorePoint(const IPoint& a, const IPoint& b, float t)
{
    return IPoint(math::LerpInt(a.x, b.x, t), math::LerpInt(a.y, b.y, t));
}

}  // namespace

void Bookmark::ContentButton::DrawBackgroundFrame()
{
    const bool hovered = StoreTileOverOrDown(*button);
    Render::Texture* frame = hovered ? frameOver : frameUp;
    if (!frame)
        return;
    const float scale = hovered ? hoverScale : 1.0f;
    // Hovering swaps the texture instead of stretching it, so only the shift from the tile's
    // origin is scaled: 10 at a hover scale of 1.1 becomes 11.
    const FPoint shift = Shared().backgroundIconShift * scale;
    const IRect size = frame->GetImageRect();
    frame->Draw((shift - FPoint(float(size.width) / 2.0f, float(size.height) / 2.0f)).ToIPoint());
}

void Bookmark::ContentButton::DrawBackgroundPicture(float scale)
{
    Render::device->PushMatrix();
    if (!IsLocked() && StoreTileOverOrDown(*button))
        Render::device->ScaleUniform(hoverScale * scale);
    // The inner matrix keeps the picture's corner offset to itself, so the glare below is again
    // centred on the tile while still under the hover scale.
    Render::device->PushMatrix();
    if (pictureFrame && icon) {
        const bool multitexturing = gameInfo.getGlobalBool("UseMultitexturing", false);
        // Without multitexturing the frame cannot be combined with the icon, so the icon is drawn
        // alone at 0.8 of the frame's size: a 200 by 100 frame gives 160 by 80.
        const float factor = multitexturing ? 1.0f : 0.8f;
        const IRect frameSize = pictureFrame->GetImageRect();
        const float width = float(frameSize.width) * factor;
        const float height = float(frameSize.height) * factor;
        FRect frameUV(0.0f, 1.0f, 0.0f, 1.0f);
        FRect iconUV(0.0f, 1.0f, 0.0f, 1.0f);
        FRect quad(0.0f, width, 0.0f, height);
        pictureFrame->ScaleUVRect(quad, frameUV);
        icon->ScaleUVRect(quad, iconUV);
        if (multitexturing) {
            pictureFrame->Bind(0, 0);
            icon->Bind(1, kStorePictureStageMode);
        } else {
            icon->Bind(0, 0);
            // Stage 0 now holds the icon, so the first set of coordinates must be the icon's as
            // well.
            frameUV = iconUV;
        }
        Render::device->Translate(math::Vector3(-width / 2.0f, -height / 2.0f, 0.0f));
        Render::DrawRectTwoTextures(0.0f, 0.0f, width, height, frameUV.xStart, frameUV.xEnd, frameUV.yStart,
                                    frameUV.yEnd, iconUV.xStart, iconUV.xEnd, iconUV.yStart, iconUV.yEnd);
        // Frees stage 1 so that later draws with a single texture do not pick up the icon.
        if (multitexturing)
            Render::device->UnbindTextures();
    }
    Render::device->PopMatrix();
    DrawStoreCentred(pictureGlare, FPoint(0.0f, 0.0f));
    Render::device->PopMatrix();

    if (!IsOwnedBackground("Background"))
        return;
    // With a duration of 0.5, a time of 0.2 reads the splines at 0.4; past the end u stays 1 and
    // the tick keeps its last size and angle. The outer matrix is already popped here, so hovering
    // does not enlarge the tick.
    const float u = std::clamp(ownedTickTime / Shared().tickDuration, 0.0f, 1.0f);
    Render::device->PushMatrix();
    Render::device->ScaleUniform(Shared().tickSizeSpline.GetValue(u));
    Render::device->Rotate(kStoreScreenNormal, Shared().tickAngleSpline.GetValue(u));
    DrawStoreCentred(ownedTick, FPoint(0.0f, 0.0f));
    Render::device->PopMatrix();
    const FPoint label = price->GetStartPricePos();
    boughtLabel.Draw(label.x, label.y);
}

// The transition moves the theme icon and the badge from their tile places at 0 to fixed popup
// places at 1; the preview itself is moved only by the point and the scale.
void Bookmark::ContentButton::DrawDecorationPicture(const IPoint& point, float scale, float popupTransition)
{
    if (preview) {
        const float s = previewScale * pictureScale * scale;
        const IPoint centre = point + kStoreDecorationCentre;
        Render::device->PushMatrix();
        Render::device->Translate(math::Vector3(float(centre.x), float(centre.y), 0.0f) + pictureOffset);
        // Points pass through the last transform first: the half size is taken off, then the scale
        // is applied, so a negative x scale mirrors the picture about its own centre.
        Render::device->Scale(preview->IsMirrored() ? -s : s, s, s);
        Render::device->Translate(math::Vector3(float(-previewHalfSize.x), float(-previewHalfSize.y), 0.0f));
        preview->Draw();
        Render::device->PopMatrix();
    }
    if (themeIcon) {
        const FPoint iconPlace(float(point.x) + Shared().themeIconShift.x, float(point.y) + Shared().themeIconShift.y);
        // With the tile place at (100, 120), a transition of 0.5 puts the icon at (200, 220).
        DrawStoreCentred(themeIcon, LerpFPoint(iconPlace, kStorePopupThemeIconCentre, popupTransition));
    }
    if (gameInfo.GetDecorationDescription(name).isCollectorsItem)
        collectorsBadge->Draw(LerpStorePoint(point + kStoreBadgeShift, kStorePopupBadgePlace, popupTransition));
}

// The icon field is set anew on every draw, so it follows the tank's bought state. The tick lies
// inside the offset and picture scale here, unlike a background's tick.
void Bookmark::ContentButton::DrawTankPicture()
{
    Render::device->PushMatrix();
    Render::device->Translate(pictureOffset);
    Render::device->ScaleUniform(pictureScale);
    // Either picture stands centred on the tile; the number of a tank not
    // yet bought is written on its picture, above the price.
    if (!IsTankBought()) {
        icon = tankNotBoughtPicture;
        DrawStoreCentred(icon, FPoint(0.0f, 0.0f));
        if (tankNumber) {
            tankNumber->text = name;
            tankNumber->Draw();
        }
    } else {
        icon = tankBoughtPicture;
        DrawStoreCentred(icon, FPoint(0.0f, 0.0f));
        const float u = std::clamp(ownedTickTime / Shared().tickDuration, 0.0f, 1.0f);
        Render::device->PushMatrix();
        Render::device->ScaleUniform(Shared().tickSizeSpline.GetValue(u));
        Render::device->Rotate(kStoreScreenNormal, Shared().tickAngleSpline.GetValue(u));
        if (ownedTick) {
            const IRect size = ownedTick->GetImageRect();
            // The tick's centre sits at (-3, -6), and that offset is scaled and turned along with
            // the tick; one of 40 by 30 starts at (-23, -21).
            ownedTick->Draw(IPoint(-3 - size.width / 2, -6 - size.height / 2));
        }
        Render::device->PopMatrix();
    }
    Render::device->PopMatrix();
}
