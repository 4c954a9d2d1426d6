/*
 * Animates a floating bubble button and decides where it can be hit and what a click does.
 * SetState turns a hover countdown round, Update runs it down and derives the scale from it, and
 * two running phases give the bob and the icon's tilt. Draw applies these values as a matrix.
 * HitTest uses the same bob offset as Draw, so the hit area moves with the picture as of the last
 * Update.
 */
#include "extras/ExtrasBubbleButton.h"

#include "extras/PeriodWrap.h"
#include "widgets/Tooltip.h"

#include "core/math/Easing.h"
#include "core/math/MathFunctions.h"
#include "core/math/Random.h"
#include "platform/LinkOpener.h"
#include "render/RenderDeviceInterface.h"
#include "render/Texture.h"
#include "resources/ResourceManager.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kBubbleTwoPi = 6.2831855f;
constexpr float kBubbleTiltDegrees = 1.5707964f;  // the icon's largest tilt
constexpr float kBubbleHalfScreen = 384.0f;       // buttons above it show their tooltip below

Render::Texture* BubbleTexture(const std::string& id) { return Core::resourceManager.GetTexture(id); }

}  // namespace

ExtrasBubbleButton::ExtrasBubbleButton(const std::string& name, const std::string& texturePrefix,
                                       const IPoint& position, const IPoint& bubbleOffset, const IPoint& iconOffset,
                                       const IPoint& titleOffset, const std::string& bubbleTextureId,
                                       const std::string& link)
    : ExtrasBubbleButton(name, position, BubbleTexture(bubbleTextureId), BubbleTexture(texturePrefix + "Icon"),
                         BubbleTexture(texturePrefix + "Title"), bubbleOffset, iconOffset, titleOffset, link)
{
}

ExtrasBubbleButton::ExtrasBubbleButton(const std::string& name, const std::string& bubbleTextureId,
                                       const std::string& iconTextureId, const IPoint& position,
                                       const IPoint& bubbleOffset, const IPoint& iconOffset, const std::string& link)
    : ExtrasBubbleButton(name, position, BubbleTexture(bubbleTextureId), BubbleTexture(iconTextureId),
                         BubbleTexture("MoreGamesEmpty"), bubbleOffset, iconOffset, IPoint(0, 0), link)
{
}

// The random start: both phases, then the bob speed.
ExtrasBubbleButton::ExtrasBubbleButton(const std::string& name, const IPoint& position, Render::Texture* bubble,
                                       Render::Texture* icon, Render::Texture* title, const IPoint& bubbleOffset_,
                                       const IPoint& iconOffset_, const IPoint& titleOffset_, const std::string& link_)
    : Button(name, position.x, position.y, false, -1), bubbleTexture(bubble), iconTexture(icon), titleTexture(title),
      bubbleOffset(bubbleOffset_), iconOffset(iconOffset_), titleOffset(titleOffset_),
      bobPhase(Core::RandUnit() * kBubbleTwoPi), bobSpeed(0.0f), tiltPhase(Core::RandUnit() * kBubbleTwoPi),
      link(link_)
{
    // Set in the body because members initialise in declaration order: in the list this draw would
    // fall between the two phases and change the random sequence. The range 0.7 to 0.9 radians a
    // second makes one bob last about 7 to 9 seconds.
    bobSpeed = Core::RandUnit() * 0.2f + 0.7f;
}

bool ExtrasBubbleButton::SetState(int newState)
{
    const int current = GetState();
    if (HasChangedThisFrame() && !(current == kOver && newState == kDown))
        return false;
    if (newState == current)
        return false;
    // The progress counts down to 0, so turning round means taking the rest: leaving with 0.3
    // still to run starts the way back at 0.7, and a finished animation (0) starts again at 1.
    // Pressing also leaves the over state, so a held button shrinks back to its normal size.
    if (newState == kOver || current == kOver)
        hoverProgress = 1.0f - hoverProgress;
    return Button::SetState(newState);
}

void ExtrasBubbleButton::Update(float dt)
{
    // Both phases are kept within one turn, so the sines stay continuous and the floats don't lose
    // precision on a screen left open for long.
    bobPhase = WrapIntoPeriod(bobPhase + bobSpeed * dt, kBubbleTwoPi);
    tiltPhase = WrapIntoPeriod(tiltPhase + dt, kBubbleTwoPi);
    bobOffset = FPoint(0.0f, kBobHeight * std::sin(bobPhase));
    iconTilt = std::sin(tiltPhase) * kBubbleTiltDegrees;
    if (hoverProgress > 0.0f) {
        hoverProgress -= kHoverSpeed * dt;
        // The easing is read at 0 once the animation has run out, so the
        // scale lands on 1 or 1.05 exactly.
        const float g = ease(std::max(hoverProgress, 0.0f), 0.25f, 0.25f);
        scale = GetState() == kOver ? 1.0f + kHoverScale - kHoverScale * g : 1.0f + kHoverScale * g;
        // A negative rest would make the next turn in SetState start above 1.
        if (hoverProgress < 0.0f)
            hoverProgress = 0.0f;
    }
    Button::Update(dt);
}

void ExtrasBubbleButton::Draw()
{
    Render::device->PushMatrix();
    Render::device->Translate(math::Vector3(float(x) + bobOffset.x, float(y) + bobOffset.y, 0.0f));
    Render::device->ScaleUniform(scale);
    bubbleTexture->Draw(bubbleOffset);
    titleTexture->Draw(titleOffset);
    // Rotated after the bubble and title are drawn, so the tilt reaches the icon alone. It turns
    // about the button's bobbing origin, not about the icon's own centre.
    Render::device->Rotate(math::Vector3(0.0f, 0.0f, 1.0f), iconTilt);
    iconTexture->Draw(iconOffset);
    Render::device->PopMatrix();
}

bool ExtrasBubbleButton::HitTest(const IPoint& point)
{
    // Turns the screen point into a pixel of the bubble picture. With the button at (100, 200), a
    // bob of 3 and a bubble offset of (-40, -40), the point (110, 213) becomes (50, 50). The hover
    // scale does not enter.
    const IPoint local = point - IPoint(x, y) - bobOffset.ToIPoint() - bubbleOffset;
    return !bubbleTexture->IsPixelTransparent(local.x, local.y);
}

bool ExtrasBubbleButton::MouseUp(const IPoint& point)
{
    // The base class's result tells whether this release was a click; it is used here and not
    // passed on.
    if (Button::MouseUp(point) && !link.empty())
        Platform::OpenLink(link);
    return false;
}

void ExtrasBubbleButton::ShowTooltip(const std::string& textId)
{
    Tooltip* tooltip = Tooltip::Global();
    if (!tooltip)
        return;
    // The anchor is the bubble's bottom edge in the upper half and its top edge otherwise. With an
    // offset of -60 and a height of 120, y = 500 gives 440 and y = 100 gives 160. The bob is left
    // out, so the anchor stays still.
    const bool upperHalf = float(y) > kBubbleHalfScreen;
    const int bubbleHeight = upperHalf ? 0 : bubbleTexture->GetSurfaceRect().height;
    const IPoint anchor(x, y + bubbleHeight + bubbleOffset.y);
    tooltip->ShowText(textId, anchor, upperHalf ? 1 : 3, 0.0f, "MTGTooltips", IPoint(0, 0), 1.0f);
}
