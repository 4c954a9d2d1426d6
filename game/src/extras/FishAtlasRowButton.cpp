/*
 * Shows one kind of the atlas list as a textured button with a live fish on it. Mouse moves set
 * hovered and pressed, and these choose the face, excite or calm the fish and decide which
 * messages go to the script. Update sizes and places the fish, then Draw paints the face, the fish
 * and the glass in that order. Setting selected freezes the button's fish and leaves it undrawn
 * while the atlas page uses it. The popup has to set origin before the button is drawn or hit in
 * the right place.
 */
#include "extras/FishAtlasRowButton.h"

#include "core/Log.h"
#include "core/math/Easing.h"
#include "core/math/MathFunctions.h"
#include "core/messages/LuaCalls.h"
#include "core/messages/Message.h"
#include "fish/FishPath.h"
#include "fish/Tail.h"
#include "render/Texture.h"
#include "resources/ModelAnimation.h"
#include "resources/ResourceManager.h"
#include "sprites/Sprite2D.h"
#include "state/GameInfo.h"
#include "widgets/PopupGroupWidget.h"
#include "widgets/Tooltip.h"

#include <algorithm>

namespace {

const math::Vector3 kScreenCentre(512.0f, 384.0f, 0.0f);
constexpr float kHoverSpeed = 4.0f;  // hoverValue per second
const IPoint kTooltipAbove(64, 146);  // 18 units above the button's top edge

IPoint Rounded(const FPoint& p) { return IPoint(math::Round(p.x), math::Round(p.y)); }

}  // namespace

FishAtlasRowButton::FishAtlasRowButton(const std::string& textureBase, const std::string& buttonName,
                                       const FPoint& at, const FPoint& glassOffset, int kindIndex)
    : upTexture(UploadedTexture(textureBase + "Up")),
      downTexture(UploadedTexture(textureBase + "Down")),
      overTexture(UploadedTexture(textureBase + "Over")),
      glassTexture(UploadedTexture(textureBase + "Glass")),
      position(at),
      glassShift(glassOffset),
      name(buttonName),
      fishIndex(kindIndex)
{
    fish.kind = fishIndex;
    // The index is used without a check here, so the caller must pass a loaded kind, as ReadRows
    // does.
    fish.animationId = gameInfo.GetFishDescription(fishIndex).animationId;
    fish.model = Core::resourceManager.GetModelAnimation(fish.animationId);
    fish.path = std::make_shared<FishPath>(fishIndex, math::Vector3(0.0f, 0.0f, 0.0f), fish.direction.GetValue(), true);
    if (fish.model)
        fish.BuildParts();
    else
        Core::LogError("FishAtlasRowButton: no model \"" + fish.animationId + "\" for fish kind " +
                       std::to_string(fishIndex) + "; the button shows no fish");
}

// The integer "id" tells the receiver which kind was meant, since the buttons of the list share
// one name.
void FishAtlasRowButton::Send(const std::string& data) const
{
    Message message(name, data);
    message.getVariables().setInt("id", fishIndex);
    CallLuaFunctionWithMessage(kScriptFunction, message);
}

// Transparent pixels do not count as the button. The test uses upTexture whichever face is drawn,
// so the hit area does not change with hovering, and it rounds the corner exactly as Draw does.
bool FishAtlasRowButton::IsOverPicture(const IPoint& p) const
{
    if (!upTexture)
        return false;
    const IPoint corner = Rounded(FPoint(origin.x + position.x, origin.y + position.y));
    return !upTexture->IsPixelTransparent(p.x - corner.x, p.y - corner.y);
}

void FishAtlasRowButton::MouseMove(const IPoint& p)
{
    if (!IsOverPicture(p)) {
        if (hovered && !selected)
            fish.Calm();
        hovered = false;
        // Leaving the picture cancels the press, so a release outside sends no "Up".
        pressed = false;
        return;
    }
    if (!hovered) {
        Send("Over");
        fish.Excite();
        hovered = true;
    } else if (!fish.active) {
        // Still under the mouse but no longer active, so the fish is excited again without a
        // second "Over".
        fish.Excite();
    }
}

// Relies on the hover found by the last MouseMove and does not look at the point.
void FishAtlasRowButton::MouseDown(const IPoint&)
{
    if (!hovered)
        return;
    pressed = true;
    Send("Down");
}

void FishAtlasRowButton::MouseUp(const IPoint&)
{
    if (pressed)
        Send("Up");
    pressed = false;
}

void FishAtlasRowButton::Update(float dt)
{
    if (selected)
        return;
    // At 4 per second the value takes a quarter of a second to go from 0 to 1, and as long to
    // return.
    hoverValue = std::clamp(hoverValue + (hovered ? kHoverSpeed : -kHoverSpeed) * dt, 0.0f, 1.0f);
    const float scale = owner ? owner->GetCurrentScale() : 1.0f;
    fish.path->SetSizeMultiplier(scale * (0.7f + 0.1f * ease(hoverValue, 0.5f, 0.5f)));
    PlaceFish(scale);
    if (hovered && !fish.excitedOnce) {
        // The tail's speed is set on the first hover only; nothing in this class clears the flag
        // again.
        fish.excitedOnce = true;
        if (fish.tail)
            fish.tail->SetNormalMoveSpeed(1.0f);
    }
    fish.Update(dt, math::Vector3(0.0f, 0.0f, 0.0f), math::Vector3(0.0f, 0.0f, 0.0f));
    fish.path->UpdateModelTransform(dt, 0.0f, fish.model, fish.animationId, false, 0.0f, 0.0f);
    if (hovered)
        ShowTooltip();
}

// The button's centre, moved with the dialog's grow-in about the screen centre.
void FishAtlasRowButton::PlaceFish(float scale)
{
    const math::Vector3 centre(origin.x + position.x + kHalfSize, origin.y + position.y + kHalfSize, 0.0f);
    // At scale 0.5 a centre of (612, 484) is drawn at (562, 434), half as far from the screen
    // centre; at scale 1 it stays in place.
    fish.position = (centre - kScreenCentre) * scale + kScreenCentre;
}

void FishAtlasRowButton::ShowTooltip() const
{
    Tooltip* tooltip = Tooltip::Global();
    if (!tooltip)
        return;
    const IPoint anchor = Rounded(position) + Rounded(origin) + kTooltipAbove;
    tooltip->ShowText("SpeciesFish_" + std::to_string(fishIndex), anchor, 3, 0.05f, "FishAtlas", IPoint(-28, -24),
                      0.75f);
}

void FishAtlasRowButton::Draw()
{
    const IPoint corner = Rounded(FPoint(origin.x + position.x, origin.y + position.y));
    // The pressed face needs hovered as well, so clearing the hover alone brings back the normal
    // face.
    Render::Texture* face = hovered ? (pressed ? downTexture : overTexture) : upTexture;
    if (face)
        face->Draw(corner);
    if (!selected && fish.model)
        fish.model->Draw();
    if (glassTexture)
        glassTexture->Draw(Rounded(FPoint(origin.x + position.x + glassShift.x, origin.y + position.y + glassShift.y)));
}
