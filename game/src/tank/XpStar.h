#pragma once

#include "core/math/FPoint.h"
#include "tank/TankCoin.h"

#include <functional>
#include <string>

// What the stars need of the experience bar, which lies on the tank screen
// above the tank: the screen installs the hook that reports it.
struct ExperienceBarView {
    bool onScreen = false;     // the bar is appearing or shown
    bool storeOpened = false;  // the store covers the bar
    FPoint starOffset;         // where the rank star has moved along the bar
};

// An experience star dropped into the tank: a coin in all but these ways.
// It waits half a second before it starts and sounds, keeps its row
// neighbours on the floor free, cannot be hovered away in the first 0.2 s
// of its fall, and while the experience bar is not on screen (or the store
// is open) it stays in the tank and, collected, pops where it lies instead
// of flying. The first three stars of a player are tutorial stars: they
// land on fixed spots, lie four times as long and carry a pointing hint.
// On arrival it pays "AddExperience".
class XpStar : public TankCoin {
public:
    static const TankDropLook kStarLook;
    static constexpr float kStartDelay = 0.5f;
    static constexpr float kHoverGrace = 0.2f;

    // tutorialIndex: 1 to 3 for the first stars of a player, else 0.
    XpStar(Tank& tank, float screenX, float screenY, int value, const std::string& id, int tutorialIndex,
           const std::string& backgroundName);

    void Update(float dt) override;
    // "DrawDisappearingXpStars" ("disappear": the bar is away, the star
    // holds) draws the flight; "ChangeStateDeleting" with empty data, or
    // with "tutorial" for a tutorial star, pays at once.
    void AcceptMessage(const Message& message) override;
    void MouseOver(const IPoint& point) override;
    // The tutorial hint: an arrow bobbing over the star and its text.
    void DrawOverlay() override;

    int GetTutorialIndex() const { return tutorialIndex; }
    bool IsHeld() const { return hold; }
    float GetScale() const { return scale; }

    // A star is flying to the experience bar this frame. The tank clears
    // the flag at the start of every update; a flying star sets it again.
    static void ClearFlyingFlag() { flying = false; }
    static void SetFlying() { flying = true; }
    static bool IsAnyFlying() { return flying; }

    // The tank screen's report of its bar; without a hook (no tank screen)
    // the bar is away and the stars hold.
    using BarHook = std::function<ExperienceBarView()>;
    static void SetBarHook(BarHook hook) { barHook = std::move(hook); }
    static ExperienceBarView GetBarView() { return barHook ? barHook() : ExperienceBarView(); }

protected:
    math::Vector3 LandingPoint() const override;
    float LyingLifetime() const override;
    bool MayLeave() const override { return !hold; }
    void PlanFlight(const FPoint& from) override;
    // The flight follows the rank star as it moves along the bar.
    math::Vector3 FlightOffset(float t) const override;

private:
    void UpdateHint(float dt);
    void CountTutorialStar();

    static inline bool flying = false;
    static inline BarHook barHook;

    bool hold = false;
    bool soundPlayed = false;
    float startDelay = kStartDelay;
    int tutorialIndex = 0;
    float hintAlpha = 0.0f;
    float hintTime = 0.0f;
    FPoint hintPos{-100.0f, -100.0f};
    FPoint arrowPos{-100.0f, -100.0f};
    bool hintActive = true;
};
