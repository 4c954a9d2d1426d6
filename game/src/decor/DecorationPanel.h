#pragma once

#include "widgets/Panel.h"

#include "core/math/FPoint.h"

#include <rapidxml/rapidxml.hpp>

#include <memory>
#include <string>

class PeriodicEvent;
class SmoothScrollable;
class UsualButton;
namespace Render {
class Texture;
}

// The small panel beside a decoration in the tank: plus and minus change the
// decoration's size multiplier in steps of 0.05 (held, once at the press
// and then every 0.1 s; the wheel steps too), a button mirrors it and one
// asks to sell it. Its decoration places it (SetAnchor, screen pixels),
// draws and feeds it, and reads the multiplier, the mirrored flag and the
// sell request back every frame. Hidden (states 3 and 4) it ignores input.
//
// Its buttons are named "PlusButton", "MinusButton", "RotateButton" and
// "SellButton" followed by the decoration's unique id, so that several
// decorations' panels never take each other's messages.
class DecorationPanel : public Panel {
public:
    static constexpr float kStep = 0.05f;           // size multiplier per index step
    static constexpr float kRepeatPeriod = 0.1f;    // seconds between steps of a held button
    static constexpr float kGlideDuration = 0.3f;   // seconds of a size change

    DecorationPanel(int id, float minMultiplier, float maxMultiplier);
    ~DecorationPanel() override;

    // The panel element ("background"@"textureId"; "plusButton",
    // "minusButton", "rotateButton", "sellButton" with "x", "y" and
    // "textureIdBase"), the decoration's unique id and its saved look.
    void Load(const rapidxml::xml_node<char>* element, int uniqueId, float sizeMultiplier, bool mirrored);
    using Panel::Load;

    void DrawContent(const IPoint& offset, float factor) override;
    // Points are screen pixels; the buttons see them relative to the anchor.
    bool MouseDown(const IPoint& point) override;
    void MouseMove(const IPoint& point) override;
    void MouseUp(const IPoint& point) override;
    void Update(float dt) override;
    // The background picture is not transparent under the point.
    bool HitTest(const IPoint& point) override;
    void MouseWheel(int steps) override;
    void AcceptMessage(const Message& message) override;
    int GetCursorState(const IPoint& point) override;

    void SetAnchor(const FPoint& point) { anchor = point; }
    const FPoint& GetAnchor() const { return anchor; }
    int GetBackgroundWidth() const;
    int GetBackgroundHeight() const;
    // The index's eased position times the step.
    float GetSizeMultiplier() const;
    int GetTargetIndex() const;
    bool IsMirrored() const { return mirrored; }
    // Answers whether the sell button was clicked since the last call.
    bool TakeSellRequest();
    // A click on the mirror button, or "Mirror".
    bool IsMirrorMessage(const Message& message) const;
    // Index bounds: trunc(multiplier / step + 0.1), the 0.1 against float error.
    static int IndexForMultiplier(float multiplier);

    const std::shared_ptr<UsualButton>& GetPlusButton() const { return plusButton; }
    const std::shared_ptr<UsualButton>& GetMinusButton() const { return minusButton; }
    const std::shared_ptr<UsualButton>& GetRotateButton() const { return rotateButton; }
    const std::shared_ptr<UsualButton>& GetSellButton() const { return sellButton; }

private:
    bool IsHidden() const { return GetState() == kDisappearing || GetState() == kGoingBack; }
    std::shared_ptr<UsualButton> MakeButton(const rapidxml::xml_node<char>* element, const char* child,
                                            const std::string& name) const;
    IPoint LocalPoint(const IPoint& point) const;
    void ChangeSize(int steps);
    void StartRepeat(int steps);
    void HideByClick();
    template <class Action>
    void ForEachButton(Action action) const;

    bool pressedOnButton = false;
    FPoint anchor;
    bool sellRequested = false;
    bool mirrored = false;
    Render::Texture* background = nullptr;  // held by the resource manager
    std::shared_ptr<UsualButton> plusButton, minusButton, rotateButton, sellButton;
    std::shared_ptr<SmoothScrollable> sizeIndex;
    float minMultiplier;
    float maxMultiplier;
    std::shared_ptr<PeriodicEvent> repeatTimer;  // empty until a plus, minus or wheel step
    bool hoverSent = false;  // "MakeDecoartinoMoverTransparent" posted and not undone
};

// The decoration panel shown last; cleared when that panel hides or dies.
extern DecorationPanel* currentDecorationPanel;
