#pragma once

#include "tankscreen/CursorToolPanel.h"

#include <memory>

class TText;

// The landing net ("LandingNetPanel"): in the hand, the button's picture
// shrinks to 0.7 and follows the mouse plus "shift_draw"; a press on a fish
// in this cursor mode opens the fish-selling popup (the fish's own press
// handling reads "CursorMode"). Until the player has sold a first fish
// ("LandingNetFirstCount" 0) the hint "LandingNetFirst" floats 50 pixels
// above the net.
class LandingNetPanel : public CursorToolPanel {
public:
    static constexpr float kNetScale = 0.7f;

    explicit LandingNetPanel(int id);
    ~LandingNetPanel() override;

    void Load(const rapidxml::xml_node<char>* element) override;
    void DrawContent(const IPoint& offset, float factor) override;
    void Update(float dt) override;
    void AcceptMessage(const Message& message) override;

    const SmoothChangable<float>& GetNetScale() const { return netScale; }
    bool HasHint() const { return hintText != nullptr; }

private:
    std::shared_ptr<TText> hintText;  // the first-use hint; null when none
    SmoothChangable<float> netScale;
};

// The move tool ("MoveDecorationPanel"): the switch of the decorations'
// move mode and its hand picture (shrunk to 0.7, translucent while the
// mouse is over a decoration's control panel). Also taken by any party's
// ("SetCursorMode", "MoveDecorationPanel") and by "BeginMoveDecoration";
// giving it up queues ("Decoration", "RemoveDecorationPanel"). While in
// the hand it calls the script "CheckFishesFear" with the mouse every
// frame, so that the fish near the hand flee.
class MoveDecorationPanel : public CursorToolPanel {
public:
    static constexpr float kHandScale = 0.7f;
    static constexpr float kTranslucentHand = 0.3f;

    explicit MoveDecorationPanel(int id);
    ~MoveDecorationPanel() override;

    void Load(const rapidxml::xml_node<char>* element) override;
    void DrawContent(const IPoint& offset, float factor) override;
    void Update(float dt) override;
    void AcceptMessage(const Message& message) override;

    const SmoothChangable<float>& GetHandScale() const { return handScale; }
    const SmoothChangable<float>& GetHandAlpha() const { return handAlpha; }

private:
    void Begin();

    SmoothChangable<float> handScale;
    SmoothChangable<float> handAlpha;
};
