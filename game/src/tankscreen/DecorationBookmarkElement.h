#pragma once

#include "sprites/VisualObject.h"
#include "tankscreen/DesignPanel.h"

#include "core/math/FPoint.h"
#include "core/math/IPoint.h"
#include "core/math/Vector3.h"

#include <memory>
#include <string>

class BeautyMover;
class SmoothChangableFloat;
class TextPrinter;

namespace Render {
class Target;
}

// One decoration of the design inventory in a box of fixed size: the
// decoration (in its flat mode) scaled to fit the box and centred on
// `position`, a count label 15 pixels above the box's lower edge, an
// enlargement with a soft drop shadow while the mouse is over the box, the
// decoration's name as a tooltip, and a half-second size change (from the
// size it had in the tank to the fit) that the design panel starts by
// setting startScale, targetScale and growth = 0.
//
// Points are screen pixels, y up. The shadow is drawn in black into a
// 256 x 256 target made at the first hover and shown at 20 % opacity, moved
// by up to 6 pixels right and down.
class DesignPanel::DecorationBookmarkElement : public VisualObject {
public:
    static constexpr int kShadowSize = 256;
    static constexpr float kHoverDuration = 0.3f;  // seconds
    static constexpr float kGrowthSpeed = 2.0f;    // a size change lasts 0.5 s

    DecorationBookmarkElement(const std::shared_ptr<BeautyMover>& decoration, const IPoint& boxSize,
                              const std::string& countFont);
    ~DecorationBookmarkElement() override;

    void Draw() override;
    void Update(float dt) override;
    bool MouseDown(const IPoint& point) override { return ContainsPoint(point); }
    void MouseMove(const IPoint& point) override;
    // The point lies in the element's box.
    bool ContainsPoint(const IPoint& point) override;
    // 1 on the decoration's picture, else 0; the hover enlargement is not counted.
    int GetCursorState(const IPoint& point) override;
    void Show() override;
    void Hide() override;

    // The point of the shown decoration under the screen point, from the
    // shown picture's lower-left corner in screen pixels (from its right
    // edge when mirrored, so that the same picture point stays under the cursor).
    FPoint GetGrabOffset(const IPoint& point) const;
    // The hover enlargement times displayScale.
    float GetShownScale() const;
    // min(box height / decoration height, box width / decoration width); a
    // decoration of width or height 0 counts as 1 pixel in that direction.
    float GetFitScale() const;
    bool IsHovered() const { return hovered; }
    bool HasShadowTarget() const { return shadowTarget != nullptr; }
    const IPoint& GetOrigin() const { return origin; }

    float boxWidth;
    float boxHeight;
    FPoint position;  // the centre of the box
    std::shared_ptr<BeautyMover> decoration;
    bool dragged = false;
    float startScale;
    float targetScale;
    float growth = 1.0f;  // 1 or more: no size change runs
    float displayScale;
    float hoverValue = 1.15f;
    std::shared_ptr<SmoothChangableFloat> hoverScale;
    std::shared_ptr<TextPrinter> countLabel;

private:
    bool ShadowWanted() const;
    void RenderShadow();
    void DrawFigure(const math::Vector3& centre, float v) const;
    void DrawDecoration(float scale) const;
    void DrawLabel(float scale) const;
    void AskForTooltip() const;

    bool hovered = false;
    IPoint origin;  // the decoration's centre in its own pixels
    Render::Target* shadowTarget = nullptr;
};
