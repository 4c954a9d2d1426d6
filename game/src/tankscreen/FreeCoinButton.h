#pragma once

#include "tankscreen/TankButtonPanels.h"

#include <string>

// The free-coin offer ("FreeCoinButton"): the tank stores the offer's link
// name in the player's "CurrentFreeCoinLink" and sends "ShowFreeCoinButton".
// The first click starts a countdown of 1200 s of the player's play time,
// remembered in the player's record under the link's name, so it goes on
// across restarts; every click opens the other-games popup with the link
// (through the script "TankWidgetFunc"). When the offer has run out the
// link is cleared and the button hides. The button's pictures are always
// "FreeCoinButtonBase" + "Up", "Over", "Down".
class FreeCoinButton : public UsualButtonPanel {
public:
    static constexpr float kOfferSeconds = 1200.0f;

    explicit FreeCoinButton(int id);
    ~FreeCoinButton() override;

    void Load(const rapidxml::xml_node<char>* element) override;
    void DrawContent(const IPoint& offset, float factor) override;
    bool MouseDown(const IPoint& point) override;
    void MouseMove(const IPoint& point) override;
    void MouseUp(const IPoint& point) override;
    void Update(float dt) override;
    // A hidden button is never hit.
    bool HitTest(const IPoint& point) override;
    void AcceptMessage(const Message& message) override;
    bool IsDisappeared() override;

    // The countdown check: no link hides the button; a started countdown
    // is recomputed from the play time, and one that has run out clears
    // the link and hides the button.
    void UpdateTimer();

    bool IsShown() const { return shown; }
    const std::string& GetLink() const { return link; }
    float GetSecondsLeft() const { return secondsLeft; }

protected:
    std::shared_ptr<Button> MakeButton(const rapidxml::xml_node<char>* node, const IPoint& at) override;
    void OnClick() override;

private:
    float secondsLeft = -1.0f;  // below 0: no countdown runs
    std::string link;
    bool shown = false;
};

// The seconds left of the newest free-coin button's offer, truncated; -1
// while no countdown runs or no button exists.
int GetFreeCoinSecondsLeft();
