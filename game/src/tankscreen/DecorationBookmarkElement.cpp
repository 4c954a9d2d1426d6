/*
 * Draws and animates one inventory decoration in its box. Two scales multiply: displayScale fits
 * the decoration to the box and changes while growth runs, and hoverScale enlarges picture and
 * label together under the mouse. Update advances both and renders the shadow into its target;
 * Draw then lays that target under the figure. Both passes go through DrawFigure, so the shadow
 * has the same shape as what is shown.
 */
#include "tankscreen/DecorationBookmarkElement.h"

#include "core/math/Easing.h"
#include "core/math/Matrix4.h"
#include "decor/BeautyMover.h"
#include "core/math/Color.h"
#include "render/DrawHelpers.h"
#include "render/RenderDeviceInterface.h"
#include "render/Target.h"
#include "widgets/SmoothChangableFloat.h"
#include "widgets/TextPrinter.h"
#include "widgets/Tooltip.h"

#include <algorithm>

namespace {

constexpr float kBookmarkLabelLift = 15.0f;      // the label's height above the box's lower edge
constexpr float kBookmarkShadowShift = 6.0f;     // pixels right and down at full enlargement
constexpr float kBookmarkShadowOpacity = 0.2f;
constexpr int kBookmarkTooltipLift = 13;

// A decoration of width or height 0 fits as if that side were 1 pixel.
float BookmarkSide(float side)
{
    return side > 0.0f ? side : 1.0f;
}

}  // namespace

using BookmarkElement = DesignPanel::DecorationBookmarkElement;

BookmarkElement::DecorationBookmarkElement(const std::shared_ptr<BeautyMover>& decoration_, const IPoint& boxSize,
                                   const std::string& countFont)
    : boxWidth(float(boxSize.x)),
      boxHeight(float(boxSize.y)),
      decoration(decoration_),
      hoverScale(std::make_shared<SmoothChangableFloat>(1.0f, kHoverDuration, 0.0f, 1.0f, false)),
      countLabel(std::make_shared<TextPrinter>(countFont, "", FPoint(0.0f, 0.0f)))
{
    // All three scales start equal and growth starts at 1, so a new element stands at its fitted
    // size without a size change.
    startScale = targetScale = displayScale = GetFitScale();
    origin = IPoint(int(decoration->GetWidth()) / 2, int(decoration->GetHeight()) / 2);
}

BookmarkElement::~DecorationBookmarkElement()
{
    // The target belongs to the device and is released through it, so nothing is done once the
    // device is gone.
    if (shadowTarget && Render::device)
        Render::device->DeleteRenderTarget(shadowTarget);
}

float BookmarkElement::GetFitScale() const
{
    // The smaller ratio wins, so both sides fit: a 200 x 100 decoration in a 100 x 80 box gives
    // min(0.8, 0.5) = 0.5. A small decoration is enlarged in the same way.
    return std::min(boxHeight / BookmarkSide(decoration->GetHeight()), boxWidth / BookmarkSide(decoration->GetWidth()));
}

float BookmarkElement::GetShownScale() const
{
    return hoverScale->GetValue() * displayScale;
}

bool BookmarkElement::ContainsPoint(const IPoint& point)
{
    const int w = int(boxWidth);
    const int h = int(boxHeight);
    return IRect(int(position.x) - w / 2, int(position.y) - h / 2, w, h).Contains(point);
}

void BookmarkElement::MouseMove(const IPoint& point)
{
    const bool over = ContainsPoint(point);
    // The target is set only when the mouse enters or leaves, not on each move inside the box.
    if (over != hovered)
        hoverScale->SetTarget(over ? hoverValue : 1.0f);
    hovered = over;
}

int BookmarkElement::GetCursorState(const IPoint& point)
{
    // Maps the screen point back to the decoration's own pixels. With displayScale 0.5 and origin
    // (100, 50), a point 10 pixels right of position becomes (120, 50); mirrored at width 200, x
    // becomes 80.
    IPoint local = ((FPoint(point) - position) * (1.0f / displayScale) + FPoint(origin)).ToIPoint();
    if (decoration->IsMirrored())
        local.x = int(decoration->GetWidth()) - local.x;
    return decoration->GetCursorState(local);
}

FPoint BookmarkElement::GetGrabOffset(const IPoint& point) const
{
    const float s = GetShownScale();
    const FPoint size(decoration->GetWidth() * s, decoration->GetHeight() * s);
    // The offset is in shown pixels and includes the hover enlargement; the design panel divides
    // it by the shown scale to get decoration pixels.
    FPoint offset = FPoint(point) - (position - size * 0.5f);
    if (decoration->IsMirrored())
        offset.x = size.x - offset.x;
    return offset;
}

void BookmarkElement::Show()
{
    decoration->Show();
}

void BookmarkElement::Hide()
{
    decoration->Hide();
}

void BookmarkElement::Update(float dt)
{
    hoverScale->Update(dt);
    decoration->Update(dt);
    if (growth < 1.0f) {
        growth += kGrowthSpeed * dt;
        // growth may pass 1 in the last step, so it is clamped before easing. At an eased weight
        // of 0.5, a change from 0.8 to 0.4 shows 0.6.
        const float w = ease(std::clamp(growth, 0.0f, 1.0f), 0.5f, 0.5f);
        displayScale = w <= 0.0f ? startScale : (w >= 1.0f ? targetScale : startScale + w * (targetScale - startScale));
    }
    if (ShadowWanted())
        RenderShadow();
    if (hovered && !dragged)
        AskForTooltip();
}

bool BookmarkElement::ShadowWanted() const
{
    // The second test keeps the shadow alive while the enlargement is only starting or just ending
    // and the value is still near 1.
    return hoverScale->GetValue() > 1.01f || hoverScale->IsChanging();
}

// The decoration and its label in black, moved out as the enlargement grows.
void BookmarkElement::RenderShadow()
{
    if (!Render::device)
        return;
    if (!shadowTarget)
        shadowTarget = Render::device->CreateRenderTarget(kShadowSize, kShadowSize, true, true, false);
    if (!shadowTarget)
        return;
    const float v = hoverScale->GetValue();
    // e is the part of the full enlargement reached: with hoverValue 1.15 and v = 1.075 it is 0.5,
    // a shift of 3 pixels. A hoverValue of 1 would divide by zero, so it takes the full shift.
    const float e = hoverValue != 1.0f ? std::clamp((v - 1.0f) / (hoverValue - 1.0f), 0.0f, 1.0f) : 1.0f;
    const math::Vector3 centre(kShadowSize / 2 + e * kBookmarkShadowShift, kShadowSize / 2 - e * kBookmarkShadowShift,
                               0.0f);
    Render::device->BeginRenderToTarget(shadowTarget, Color::FromRGBA(0, 0, 0, 0));
    Render::PushColor(Color::FromRGBA(0, 0, 0, 255));
    DrawFigure(centre, v);
    Render::PopColor();
    Render::device->EndRenderToTarget();
}

// The decoration at its shown scale and the label at the hover scale v
// alone, both centred on centre.
void BookmarkElement::DrawFigure(const math::Vector3& centre, float v) const
{
    Render::device->PushMatrix();
    Render::device->Translate(centre);
    DrawDecoration(v * displayScale);
    Render::device->PopMatrix();
    Render::device->PushMatrix();
    Render::device->Translate(centre);
    DrawLabel(v);
    Render::device->PopMatrix();
}

// Under a matrix already moved to the element's centre.
void BookmarkElement::DrawDecoration(float scale) const
{
    // The negative x scale mirrors about the centre, because the translation by -origin acts on
    // the decoration first.
    Render::device->Scale(decoration->IsMirrored() ? -scale : scale, scale, scale);
    Render::device->Translate(math::Vector3(-float(origin.x), -float(origin.y), 0.0f));
    decoration->Draw();
}

void BookmarkElement::DrawLabel(float scale) const
{
    Render::device->Scale(scale, scale, scale);
    // The matrix origin is the box's centre, so the lower edge lies at -boxHeight / 2: a box 80
    // high puts the label at y = -25.
    countLabel->position = FPoint(0.0f, kBookmarkLabelLift - boxHeight * 0.5f);
    countLabel->Draw();
}

void BookmarkElement::AskForTooltip() const
{
    Tooltip* tooltip = Tooltip::Global();
    if (!tooltip)
        return;
    const IPoint anchor(int(position.x), int(position.y + boxHeight * 0.5f) + kBookmarkTooltipLift);
    tooltip->ShowText("DecorationName_" + decoration->GetId(), anchor, 3, kHoverDuration, "Inventory", IPoint(0, 0),
                      1.0f);
}

void BookmarkElement::Draw()
{
    if (!Render::device)
        return;
    const float v = hoverScale->GetValue();
    if (shadowTarget && ShadowWanted()) {
        // Opacity reaches its full 20 % at v = 1.1, before the enlargement ends; at v = 1.05 it is
        // 10 %.
        Render::PushAlpha(std::clamp((v - 1.0f) / 0.1f, 0.0f, 1.0f) * kBookmarkShadowOpacity);
        shadowTarget->Draw(position - FPoint(kShadowSize / 2, kShadowSize / 2));
        Render::PopAlpha();
    }
    DrawFigure(math::Vector3(position.x, position.y, 0.0f), v);
}
