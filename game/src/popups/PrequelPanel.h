#pragma once

#include "core/curves/SplinePath.h"
#include "core/math/Vector3.h"
#include "widgets/Panel.h"

#include <memory>
#include <vector>

class UsualButton;

// The main-menu panel that advertises the maker's other games: one button
// at a time out of several, changed now and then by a transition in which
// the old button shrinks and fades out and the new one grows in past its
// size and settles. The first transition starts 5 s after loading, later
// ones 7 to 15 s after the previous one ended; each lasts 1 s and changes
// the button half-way. A click opens the more-games link named after the
// shown button and notes it in the player's "PrequelClicked".
class PrequelPanel : public Panel {
public:
    // How the shown button is drawn now.
    struct Look {
        float scale = 1.0f;
        float alpha = 1.0f;
    };

    PrequelPanel();
    ~PrequelPanel() override;

    // The Panel's part; one UsualButton per child "button" ("name",
    // "textureIdBase", "x", "y" relative to the panel), the transition's
    // centre from "center_panel"; a random button to show and a random
    // other one to come. Without buttons it is logged and stays empty.
    void Load(const rapidxml::xml_node<char>* element) override;
    void DrawContent(const IPoint& offset, float factor) override;
    bool MouseDown(const IPoint& point) override;
    void MouseMove(const IPoint& point) override;
    void MouseUp(const IPoint& point) override;
    // The button's frame and the transition timer.
    void Update(float dt) override;
    bool HitTest(const IPoint& point) override;
    // The shown button's click opens its link; ("Layer", "Init") and
    // ("mainMenu", "up") show a new random button.
    void AcceptMessage(const Message& message) override;
    int GetCursorState(const IPoint& point) override;

    // Scale and alpha of the shown button for the transition's timer.
    Look CurrentLook() const;
    const std::vector<std::shared_ptr<UsualButton>>& GetButtons() const { return buttons; }
    int GetShownIndex() const { return shown; }
    int GetNextIndex() const { return next; }
    float GetTimer() const { return timer; }
    const math::Vector3& GetCentre() const { return centre; }

private:
    UsualButton* Shown() const;
    bool IsHiding() const { return GetState() == kDisappearing || GetState() == kGoingBack; }
    int RandomIndex() const;
    // A random index other than the shown one; the shown one with fewer
    // than two buttons.
    int OtherRandomIndex() const;
    void ShowRandomGame();
    void AdvanceTransition(float dt);
    void OpenShownLink();

    std::vector<std::shared_ptr<UsualButton>> buttons;
    int shown = -1;
    int next = -1;  // -1: none
    float timer = 0.0f;  // seconds; negative while waiting for the next transition
    math::Vector3 centre;
    SplinePath<float> curve;  // the new button's scale over the second half
};
