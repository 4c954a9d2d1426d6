/*
 * Draws one frame of the purchase popup around the tile held in contentButton, with eased running
 * the growth: 0 shows the panel small on the tile, 1 full size in its place. Draw reads the tile's
 * position once and hands it to the panel, the content background, the item and the price, painted
 * in that order so that later parts cover earlier ones. Whatever matrix or alpha a method pushes,
 * it pops again before returning, so no part inherits another's transform. A growing part moves
 * its centre to the origin, is scaled there and is then moved to a point between tile and target.
 */
#include "store/BuyPopup.h"

#include "core/math/Interpolation.h"
#include "core/math/MathFunctions.h"
#include "render/DrawHelpers.h"
#include "render/RenderDeviceInterface.h"
#include "render/Texture.h"
#include "render/text/Font.h"
#include "state/GameInfo.h"
#include "store/ContentButton.h"
#include "store/StoreFishBody.h"
#include "widgets/GameUtilities.h"
#include "widgets/HandEditBox.h"
#include "widgets/Price.h"
#include "widgets/TextPrinter.h"
#include "widgets/UsualButton.h"

#include <string>

namespace {

constexpr float kPopupStartShare = 0.22f;  // the panel starts this share of its width across
constexpr int kBackgroundMaskMode = 512;   // stage 1 shows through the frame's opaque part

// A null texture draws nothing, so callers can pass optional pictures without testing them.
void DrawPopupTexture(Render::Texture* texture, const FPoint& at)
{
    if (texture)
        texture->DrawF(at);
}

math::Vector3 PopupPoint3(const FPoint& p)
{
    return math::Vector3(p.x, p.y, 0.0f);
}

}  // namespace

// The panel grows out of the clicked tile, the item travels into it and the
// price flies to its place; t is the eased appearance.
void Bookmark::BuyPopup::Draw()
{
    // Every method called below dereferences contentButton, so this test must stay first.
    if (!contentButton)
        return;
    const FPoint tile = contentButton->button->GetPosition();
    // Only the alpha is clamped to 0..1; positions and sizes take eased as it is. This fade covers
    // the panel and content background, while the item and price are drawn after the pop and set
    // their own.
    Render::PushAlpha(math::Clamp(0.0f, 1.0f, eased));
    DrawPanel(tile);
    // A background item draws contentBackground itself, inside its growing frame, so drawing it
    // here too would show it twice.
    if (kind != "Background")
        DrawContentBackground(tile);
    Render::PopAlpha();
    DrawItem(tile);
    DrawPrice(tile);
    // Buy sets the timer to 1 when the player cannot pay; a negative value means there is nothing
    // to show.
    if (noMoneyTimer >= 0.0f)
        DrawNoMoney();
}

void Bookmark::BuyPopup::DrawPanel(const FPoint& tile)
{
    Render::RenderDeviceInterface& device = *Render::device;
    const float t = eased;
    device.PushMatrix();
    // Calls apply to the drawing in reverse: the panel's centre goes to the origin, is scaled,
    // then is placed between tile and target. At eased 1 the two moves cancel and the scale is 1,
    // so the members' positions hold as written.
    device.Translate(PopupPoint3(LerpFPoint(tile, backgroundCenter, t)));
    float k = kPopupStartShare;
    // Makes the panel start as a square. A 500 by 400 background gives k = 0.22 * 500 / 400 =
    // 0.275, so it starts 110 wide and 0.275 * 400 = 110 high. The height test avoids a division
    // by zero; without a picture both axes start at 0.22.
    if (background && background->GetImageRect().height > 0)
        k = kPopupStartShare * float(background->GetImageRect().width) / float(background->GetImageRect().height);
    const float sx = LerpFloat(kPopupStartShare, 1.0f, t);
    device.Scale(sx, LerpFloat(k, 1.0f, t), sx);
    device.Translate(PopupPoint3(FPoint(-backgroundCenter.x, -backgroundCenter.y)));
    DrawPopupTexture(background, backgroundPos);
    if (kind == "Fish") {
        DrawPopupTexture(editBoxBackground, editBoxBackgroundPos);
        if (nameEditBox)
            nameEditBox->Draw();
    }
    if (kind != "Tank")
        DrawTexts();
    else if (tankTitle)
        tankTitle->Draw();
    descriptionText.Draw(descriptionTextPos.x, descriptionTextPos.y);
    // The edit box may be absent, but for a fish these three buttons must exist, as must the buy
    // and no buttons for every kind.
    if (kind == "Fish")
        for (UsualButton* button : {renameButton.get(), femaleButton.get(), maleButton.get()})
            button->Draw();
    buyButton->Draw();
    noButton->Draw();
    device.PopMatrix();
}

// Name, experience with its star just left of the number, and for the
// decorations and backgrounds the smile with the beauty the item brings.
void Bookmark::BuyPopup::DrawTexts()
{
    nameText.Draw(nameTextPos.x, nameTextPos.y);
    experience->Draw();
    if (xpStar) {
        const IRect star = xpStar->GetImageRect();
        // The star's right edge touches the number's x and its middle lies on the number's y: a 24
        // by 20 star beside (300, 200) is drawn at (276, 190).
        xpStar->Draw(IPoint(int(experience->position.x) - star.width, int(experience->position.y) - star.height / 2));
    }
    // Without a smile picture the beauty number is left out as well, since it is placed by the
    // picture's width.
    if (!smile || kind == "Fish")
        return;
    const IRect surface = smile->GetSurfaceRect();
    smile->DrawF(FPoint(smilePos.x, smilePos.y - float(surface.height) / 2.0f));
    Render::BindFont("Floraless22_yellow");
    Render::PrintStringF(smilePos.x + float(surface.width) + 2.0f, smilePos.y,
                         std::to_string(gameInfo.GetPulchritudeForPrice(contentButton->coinPrice)), 1.0f,
                         Render::AlignLeft, true);
}

void Bookmark::BuyPopup::DrawContentBackground(const FPoint& tile)
{
    Render::RenderDeviceInterface& device = *Render::device;
    device.PushMatrix();
    device.Translate(PopupPoint3(LerpFPoint(tile, contentBackgroundCenter, eased)));
    device.ScaleUniform(LerpFloat(0.5f, 1.0f, eased));
    device.Translate(PopupPoint3(FPoint(-contentBackgroundCenter.x, -contentBackgroundCenter.y)));
    DrawPopupTexture(contentBackground, contentBackgroundPos);
    device.PopMatrix();
}

void Bookmark::BuyPopup::DrawItem(const FPoint& tile)
{
    Render::RenderDeviceInterface& device = *Render::device;
    ContentButton& content = *contentButton;
    // The whole-number tile position serves the pictures; a fish ignores it and is drawn by its
    // own model.
    const IPoint whole = tile.ToIPoint();
    const float t = eased;
    if (kind == "Fish") {
        if (content.fish)
            content.fish->DrawModel();
    } else if (kind == "Tank" && showTank) {
        // The tile's picture and the popup's larger one cross-fade: at eased 0.25 they have alpha
        // 0.75 and 0.25. BuyTank clears showTank when the purchase flight starts, and from then on
        // no tank is drawn here.
        Render::PushAlpha(math::Clamp(0.0f, 1.0f, 1.0f - t));
        device.PushMatrix();
        device.Translate(math::Vector3(float(whole.x), float(whole.y), 0.0f));
        content.DrawTankPicture();
        device.PopMatrix();
        Render::PopAlpha();
        Render::PushAlpha(math::Clamp(0.0f, 1.0f, t));
        device.PushMatrix();
        // The 20 added to y matches the FlightStart(20.0f) of StartTankFlight, so the flight
        // begins where this picture stands; change both together.
        device.Translate(math::Vector3(float(whole.x) + content.pictureOffset.x,
                                       float(whole.y) + content.pictureOffset.y + 20.0f, 0.0f));
        device.ScaleUniform(LerpFloat(0.5f, 1.0f, t));
        if (tankPicture) {
            const IRect size = tankPicture->GetImageRect();
            tankPicture->DrawF(FPoint(-float(size.width) / 2.0f, -float(size.height) / 2.0f));
        }
        device.PopMatrix();
        Render::PopAlpha();
    } else if (kind == "Background") {
        DrawBackgroundItem(whole);
    } else if (kind == "Plant" || kind == "Beauty") {
        content.DrawDecorationPicture(whole + origin, 1.0f, t);
    }
}

// The tile's picture grows into the popup's frame and is seen through it.
void Bookmark::BuyPopup::DrawBackgroundItem(const IPoint& at)
{
    Render::RenderDeviceInterface& device = *Render::device;
    ContentButton& content = *contentButton;
    const float t = eased;
    device.PushMatrix();
    device.Translate(math::Vector3(float(at.x) + content.pictureOffset.x, float(at.y) + content.pictureOffset.y, 0.0f));
    if (showBackground && backgroundFrame && content.pictureFrame && content.icon) {
        const float frameWidth = float(backgroundFrame->GetImageRect().width);
        const float frameHeight = float(backgroundFrame->GetImageRect().height);
        const float tileWidth = float(content.pictureFrame->GetImageRect().width) * content.hoverScale;
        // Tile picture and popup frame must stay the same width while they cross-fade. With
        // tileWidth 120 and frameWidth 240, at t 0.5 this scale is 1.5, giving 180, and the
        // frame's scale below is 0.75, also giving 180.
        content.DrawBackgroundPicture(LerpFloat(1.0f, frameWidth / tileWidth, t));
        Render::PushAlpha(math::Clamp(0.0f, 1.0f, t));
        device.PushMatrix();
        device.ScaleUniform(LerpFloat(tileWidth / frameWidth, 1.0f, t));
        // The rectangle is drawn from (0, 0), so half its size is taken off to make it grow about
        // its centre.
        device.Translate(math::Vector3(-frameWidth / 2.0f, -frameHeight / 2.0f, 0.0f));
        const FRect iconUV = WholeTextureUV(*content.icon);
        if (gameInfo.getGlobalBool("UseMultitexturing", false)) {
            const FRect frameUV = WholeTextureUV(*backgroundFrame);
            // The frame on stage 0 and the icon on stage 1 each need their own UV range. Both
            // stages are unbound after drawing so that the second texture does not linger into
            // later draws.
            backgroundFrame->Bind(0, 0);
            content.icon->Bind(1, kBackgroundMaskMode);
            Render::DrawRectTwoTextures(0.0f, 0.0f, frameWidth, frameHeight, frameUV.xStart, frameUV.xEnd,
                                        frameUV.yStart, frameUV.yEnd, iconUV.xStart, iconUV.xEnd, iconUV.yStart,
                                        iconUV.yEnd);
            device.UnbindTextures();
        } else {
            // With a single texture there is no masking: the icon fills the whole rectangle, and
            // its UVs are simply passed for both sets.
            content.icon->Bind(0, 0);
            Render::DrawRectTwoTextures(0.0f, 0.0f, frameWidth, frameHeight, iconUV.xStart, iconUV.xEnd,
                                        iconUV.yStart, iconUV.yEnd, iconUV.xStart, iconUV.xEnd, iconUV.yStart,
                                        iconUV.yEnd);
        }
        DrawPopupTexture(contentBackground, FPoint(0.0f, 0.0f));
        device.PopMatrix();
        Render::PopAlpha();
    }
    // The tile's own frame is drawn last, over the picture, and remains even when showBackground
    // is off.
    device.PushMatrix();
    device.Translate(PopupPoint3(content.popupPoint));
    content.DrawBackgroundFrame();
    device.PopMatrix();
    device.PopMatrix();
}

void Bookmark::BuyPopup::DrawPrice(const FPoint& tile)
{
    Render::RenderDeviceInterface& device = *Render::device;
    device.PushMatrix();
    device.Translate(PopupPoint3(tile));
    // The origin stays on the tile whatever eased is; only the size changes, from the tile's hover
    // scale to 1. The price fades by priceAlpha, apart from the panel's alpha.
    device.ScaleUniform(LerpFloat(contentButton->hoverScale, 1.0f, eased));
    Render::PushAlpha(priceAlpha);
    contentButton->price->Draw();
    Render::PopAlpha();
    device.PopMatrix();
}

void Bookmark::BuyPopup::DrawNoMoney()
{
    Render::RenderDeviceInterface& device = *Render::device;
    device.PushMatrix();
    // With the origin on pricePos, noMoneyScale enlarges the text about that point instead of
    // shifting it.
    device.Translate(PopupPoint3(pricePos));
    device.ScaleUniform(noMoneyScale);
    noMoneyText.Draw(0.0f, 0.0f);
    device.PopMatrix();
}
