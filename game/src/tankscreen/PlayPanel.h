#pragma once

#include "widgets/BubbleButton.h"
#include "widgets/SingleButtonPanel.h"

// The play button of the tank screen: a bubble button that calls for
// attention with a one-second pulse (a shine sweeping over it, bubbles at
// ten times the hover rate and the sample "PlayButtonEffect") once it has
// been left in its normal state for 15 s after its creation, then every
// 30 s, or on "PushMe". The wait does not run while the screen hides its
// panels ("WithoutPanels") and starts again at 30 s on every change of the
// button's state.
class PlayBubbleButton : public BubbleButton {
public:
    static constexpr float kFirstAttention = 15.0f;
    static constexpr float kAttentionPeriod = 30.0f;
    static constexpr float kPulseBubbleRate = 10.0f;  // times the hover rate

    PlayBubbleButton(const std::string& name, const std::string& textureBase, const IPoint& position,
                     const FPoint& textShift);

    bool SetState(int newState) override;
    void Draw() override;
    void Update(float dt) override;
    // "PushMe" starts a pulse at the next update in the normal state.
    void AcceptMessage(const Message& message) override;

    float GetAttentionCountdown() const { return attentionCountdown; }
    float GetPulseProgress() const { return pulseProgress; }

private:
    float attentionCountdown = kFirstAttention;
    float attentionPeriod = kAttentionPeriod;
    float pulseProgress = 1.0f;  // 1: no pulse
};

// The play panel ("play"): its button (child "button": "name",
// "textureIdBase", "x", "y" on the screen, not offset by the panel's
// position, and "textShiftX", "textShiftY") sends "PlayButtonPressed" to the
// tank screen, which starts the next puzzle level.
class PlayPanel : public SingleButtonPanel {
public:
    explicit PlayPanel(int id);
    ~PlayPanel() override;

    void Update(float dt) override;
    void AcceptMessage(const Message& message) override;
    void OnIdle() override;

    PlayBubbleButton* GetPlayButton() const { return playButton; }

protected:
    std::shared_ptr<Button> MakeButton(const rapidxml::xml_node<char>* node, const IPoint& at) override;
    void OnClick() override;

private:
    PlayBubbleButton* playButton = nullptr;  // the button, once made
};
