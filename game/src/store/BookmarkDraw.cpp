#include "store/Bookmark.h"

#include "core/math/MathFunctions.h"
#include "gui/InputSystemImpl.h"
#include "render/DrawHelpers.h"
#include "render/RenderDeviceInterface.h"
#include "render/Texture.h"
#include "state/GameInfo.h"
#include "state/PlayerInfo.h"
#include "state/TankInfo.h"
#include "store/BuyPopup.h"
#include "store/ContentButton.h"
#include "store/StoreFishBody.h"
#include "widgets/Price.h"
#include "widgets/SmoothChangable.h"
#include "widgets/SmoothScrollableList.h"
#include "widgets/TextPrinter.h"
#include "widgets/UsualButton.h"

#include <string>

namespace {

constexpr float kLockAngleDegreesPerUnit = 16.0f / 5.0f;
constexpr float kLockScaleUnit = 64.0f;
constexpr float kDecorationHoverScale = 1.05f;

bool StoreTileHovered(const UsualButton& button)
{
    return button.GetState() == Button::kOver || button.GetState() == Button::kDown;
}

}  // namespace

bool Bookmark::IsOwnedOrFree(const ContentButton& content) const
{
    return content.IsOwnedBackground(name) || content.minRank < 0;
}

// The background installed in the current tank, or the current tank itself.
bool Bookmark::IsCurrentTile(const ContentButton& content, int index) const
{
    const std::shared_ptr<PlayerInfo> player = gameInfo.GetActivePlayerInfo();
    if (!player || player->tanks.empty())
        return false;
    if (name == "Background")
        return content.name == player->GetCurrentTankInfo().background;
    return name == "Tank" && index == player->GetCurrentTankId();
}

void Bookmark::DrawFishSizeLabels() const
{
    for (std::size_t i = 0; i < contents.size(); ++i)
        if (contents[i]->fish)
            contents[i]->fish->DrawDebugLabel(FPoint(1024.0f, 500.0f - 20.0f * float(i)));
}

void Bookmark::Draw()
{
    Render::RenderDeviceInterface& device = *Render::device;
    const math::Matrix4 world = device.GetWorldMatrix();
    const math::Vector3 origin = math::Vector3(0.0f, 0.0f, 0.0f).Transform(world);
    position = FPoint(origin.x, origin.y);
    if (!active)
        return;
    if (name == "Fish" && FishSizeKeyHeld())
        DrawFishSizeLabels();

    // The tiles keep their screen places and are cut off at the list's edges.
    const IRect clip = list->GetClippingRect();
    const math::Vector3 a = math::Vector3(float(clip.x), float(clip.y), 0.0f).Transform(world);
    const math::Vector3 b =
        math::Vector3(float(clip.x + clip.width), float(clip.y + clip.height), 0.0f).Transform(world);
    const float height = float(device.GetBackBufferHeight());
    device.BeginScreenSpaceViewport(int(a.x), int(height - b.y), int(b.x - a.x), int(b.y - a.y));
    device.PushMatrix();
    math::Matrix4 clipped = world;
    clipped *= math::Matrix4::Translation(-a.x, -a.y, 0.0f);
    device.LoadMatrix(clipped);
    // The live fish stand in front of whatever the tank left in the depth buffer.
    if (name == "Fish")
        device.ClearDepth();
    if (!buyPopup || buyPopup->state != BuyPopup::kShown)
        DrawItems(VisibleItems());
    if (!IsPopupHidden())
        buyPopup->Draw();
    device.PopMatrix();
    device.SetFullViewport();
    device.EndScreenSpace();
}

// The tiles of the list never overlap one another, so each layer of them is
// drawn for every tile before the next layer: the lock's back halves, the
// buttons, the pictures, the fog, the prices' coins, the prices' texts and
// the rank labels' words, the rank numbers, the lock's front halves.
// Pictures of one texture then reach the device together instead of one
// tile at a time; each tile still shows its layers in the same order.
void Bookmark::DrawItems(const std::vector<int>& items)
{
    Render::RenderDeviceInterface& device = *Render::device;
    for (int index : items)
        EnableItemButton(index);
    for (int index : items)
        if (LockShown(*contents[std::size_t(index)]))
            DrawLock(*contents[std::size_t(index)], lockDownTexture);
    for (int index : items)
        contents[std::size_t(index)]->button->Draw();
    for (int index : items) {
        ContentButton& content = *contents[std::size_t(index)];
        if (!ItemPictureShown(index))
            continue;
        device.PushMatrix();
        const bool grown = MoveToItem(content);
        DrawItemPicture(content, grown ? kDecorationHoverScale : 1.0f);
        device.PopMatrix();
    }
    if (name == "Fish" && fogTexture)
        for (int index : items)
            DrawFog(*contents[std::size_t(index)]);
    for (LabelLayer layer : {kPriceCoins, kLabelTexts, kRankNumbers})
        for (int index : items)
            DrawLabelLayer(index, layer);
    for (int index : items)
        if (LockShown(*contents[std::size_t(index)]))
            DrawLock(*contents[std::size_t(index)], lockUpTexture);
}

void Bookmark::EnableItemButton(int index)
{
    ContentButton& content = *contents[std::size_t(index)];
    if (content.IsLocked() || IsCurrentTile(content, index))
        content.button->Disable();
    else
        content.button->Enable(Core::inputSystem.GetMousePos());
}

bool Bookmark::LockShown(const ContentButton& content) const
{
    return content.IsLocked() && !IsOwnedOrFree(content);
}

// The popup's item is drawn by the popup while it opens or closes.
bool Bookmark::ItemPictureShown(int index) const
{
    return IsPopupHidden() || buyPopup->itemIndex != index;
}

// Moves the drawing to the tile's place, grown while an open tile other than
// a background's is hovered; tells whether it grew.
bool Bookmark::MoveToItem(const ContentButton& content)
{
    Render::RenderDeviceInterface& device = *Render::device;
    const FPoint at = content.button->GetPosition();
    device.Translate(math::Vector3(at.x, at.y, 0.0f));
    if (content.IsLocked() || name == "Background" || !StoreTileHovered(*content.button))
        return false;
    device.ScaleUniform(content.hoverScale);
    return true;
}

void Bookmark::DrawFog(const ContentButton& content)
{
    if (content.IsLocked())
        return;
    Render::RenderDeviceInterface& device = *Render::device;
    device.PushMatrix();
    MoveToItem(content);
    const IRect size = fogTexture->GetImageRect();
    Render::PushAlpha(content.fogAlpha->GetValue());
    fogTexture->Draw(IPoint(-size.width / 2, -size.height / 2));
    Render::PopAlpha();
    device.PopMatrix();
}

// One layer of an open tile's price, or of a locked tile's rank label.
void Bookmark::DrawLabelLayer(int index, LabelLayer layer)
{
    ContentButton& content = *contents[std::size_t(index)];
    const bool locked = content.IsLocked();
    if (locked && (!LockShown(content) || content.minRank <= 0 || layer == kPriceCoins))
        return;
    if (!locked && layer == kRankNumbers)
        return;
    Render::RenderDeviceInterface& device = *Render::device;
    device.PushMatrix();
    MoveToItem(content);
    if (!locked) {
        // A hovered background's price grows with its tile; its picture did not.
        if (name == "Background" && StoreTileHovered(*content.button))
            device.ScaleUniform(content.hoverScale);
        if (ItemPictureShown(index) && !IsOwnedOrFree(content) && (name != "Tank" || !content.IsTankBought())) {
            if (layer == kPriceCoins)
                content.price->DrawCoinLayer();
            else
                content.price->DrawTextLayer();
        }
    } else {
        DrawRankLabel(content, layer == kRankNumbers);
    }
    device.PopMatrix();
}

void Bookmark::DrawItemPicture(ContentButton& content, float decorationScale)
{
    if (name == "Tank") {
        content.DrawTankPicture();
    } else if (name == "Plant" || name == "Beauty") {
        content.DrawDecorationPicture(iconShift, decorationScale, 0.0f);
    } else if (name == "Fish") {
        if (content.fish)
            content.fish->DrawModel();
    } else if (name == "Background") {
        content.DrawBackgroundPicture(1.0f);
        content.DrawBackgroundFrame();
    }
}

// One half of the lock, shaking about its pivot for a second after a press.
void Bookmark::DrawLock(const ContentButton& content, Render::Texture* half) const
{
    if (!half)
        return;
    Render::RenderDeviceInterface& device = *Render::device;
    const float t = math::Clamp(0.0f, 1.0f, content.lockShakeTime);
    const FPoint at = lockPos + lockPivot + content.button->GetPosition();
    device.PushMatrix();
    device.Translate(math::Vector3(at.x, at.y, 0.0f));
    device.ScaleUniform(1.0f + lockScaleCurve.GetValue(t) / kLockScaleUnit);
    device.Rotate(math::Vector3(0.0f, 0.0f, 1.0f), lockAngleCurve.GetValue(t) * kLockAngleDegreesPerUnit);
    half->DrawF(FPoint(-lockPivot.x, -lockPivot.y));
    device.PopMatrix();
}

// "unlockText" and the rank as one line centred on the printer's place: the
// words, or the number.
void Bookmark::DrawRankLabel(const ContentButton& content, bool number)
{
    if (!unlockRankLabel)
        return;
    Render::RenderDeviceInterface& device = *Render::device;
    unlockRankLabel->text = " " + std::to_string(content.minRank);
    const int textWidth = unlockText.GetSize().x;
    const int half = (textWidth + unlockRankLabel->GetTextWidth()) / 2;
    if (!number) {
        unlockText.Draw(unlockRankLabel->position.x - float(half), unlockRankLabel->position.y);
        return;
    }
    device.PushMatrix();
    device.Translate(math::Vector3(float(textWidth - half), 0.0f, 0.0f));
    unlockRankLabel->Draw();
    device.PopMatrix();
}

// The tab button and the scroll controls place themselves by the bookmark's
// screen offset; the drawing here is already inside the store's panel.
void Bookmark::DrawTab()
{
    Render::RenderDeviceInterface& device = *Render::device;
    if (active) {
        if (tabTexture)
            tabTexture->DrawF(tabPos);
        for (const Category& category : categories)
            category.button->Draw();
    }
    device.PushMatrix();
    device.Translate(math::Vector3(-position.x, -position.y, 0.0f));
    if (active) {
        // The scroll controls fade out while a buy popup opens over the list.
        const float e = IsPopupHidden() ? 0.0f : buyPopup->eased;
        Render::PushAlpha(math::Clamp(0.0f, 1.0f, 1.0f - e));
        list->DrawControls();
        Render::PopAlpha();
    }
    if (!active)
        tabButton->Draw();
    device.PopMatrix();
}
