#pragma once

#include "core/math/FPoint.h"

#include <string>
#include <vector>

struct CreditsSharedResources;

// One drop of a popping letter bubble: it waits (negative progress), then
// flies out from the bubble's centre and sinks, finished at progress 1.
struct CreditsDroplet {
    // Progress -0.3 .. 0, offset (35 .. 60, 0) turned by angle -30 .. +30
    // degrees, size (0.5 .. 1.5) x size, speed 1 .. 2, drawn in that order.
    CreditsDroplet(float angleDegrees, float size);

    void Update(float dt);
    bool IsFinished() const { return progress >= 1.0f; }

    int kind = 0;
    FPoint offset;   // from the bubble's centre, pixels
    float size = 0;  // pixels
    float progress = 0;
    float speed = 0;  // progress a second
    bool fading = false;
};

// A letter of a credits text carried by a bubble: it floats in from below
// the screen along one of the shared bubble paths, pops into droplets as it
// reaches its place, rests there, and later rises out of the top of the
// screen. Screen pixels, y up. Every random value comes from the shared
// generator in the order the members list them.
class CreditsBubble {
public:
    enum State { kIdle = 0, kArriving = 1, kInPlace = 2, kLeaving = 3, kGone = 4 };
    enum PopState { kWhole = 0, kPopping = 1, kPopped = 2, kReforming = 3 };

    // lineRadius: the line's "radius"; target: the glyph's centre on the page;
    // halfSize: half the glyph's width and half the font's line height.
    CreditsBubble(const std::string& glyph, float lineRadius, const FPoint& halfSize, const FPoint& target);
    virtual ~CreditsBubble() = default;

    // Sets off after delay seconds (and a random wait) along the bubble path.
    void Start(float delay, int pathIndex);
    // Waits a random while, then rises out of the top of the screen.
    void StartLeaving();
    void Update(float dt, const CreditsSharedResources& shared);
    bool IsVisible() const { return state >= kArriving && state <= kLeaving; }

    // The glyph, centred on the position, in the bound font.
    virtual void DrawGlyph();
    // The bubble around the glyph (the bubble texture bound), then its droplets.
    void DrawBubble(const CreditsSharedResources& shared);
    // The floor shadow (the shadow texture bound).
    void DrawShadow(const CreditsSharedResources& shared);

    const std::string& GetGlyph() const { return glyph; }
    const FPoint& GetPosition() const { return position; }
    const FPoint& GetTarget() const { return target; }
    const FPoint& GetEntryPoint() const { return entryPoint; }
    const FPoint& GetExitPoint() const { return exitPoint; }
    const std::vector<CreditsDroplet>& GetDroplets() const { return droplets; }
    float GetProgress() const { return progress; }
    float GetAlpha() const { return alpha; }
    float GetScale() const { return scale; }
    float GetAngle() const { return angle; }
    float GetRadius() const { return radius; }
    float GetFadeBandEnd() const { return fadeBandEnd; }
    int GetState() const { return state; }
    int GetPopState() const { return popState; }

    // The angle of droplet i of the n (3 .. 6) a popping bubble makes, degrees.
    static float DropletAngle(int i, int n);

private:
    void UpdateAmplitude(float dt);
    // The sway offset at the letter's time.
    FPoint Sway() const;
    void Arrive(float dt, const FPoint& sway, const CreditsSharedResources& shared);
    void Leave(float dt, const FPoint& sway);
    void Pop();
    void UpdatePop(float dt);
    // Where the bubble path puts the letter at eased progress p.
    FPoint PathPoint(float p, const CreditsSharedResources& shared, FPoint fallback) const;

    float tail = 0;
    std::string glyph;
    FPoint position;
    float progress = 0;
    FPoint target;
    FPoint entryPoint;
    FPoint exitPoint;
    float time = 0;
    float swayFrequency = 6;
    float speed = 0;
    float amplitudeFrom = 0, amplitudeTo = 0, amplitudeBlend = 0, amplitudeRate = 0;
    float bobFrequency = 1;
    float radius = 0;
    FPoint glyphHalfSize;
    std::vector<CreditsDroplet> droplets;
    int popState = kWhole;
    float popProgress = 0;
    float alpha = 0;
    float fadeBandStart = 0.3f, fadeBandEnd = 0.8f;
    float angle = 0;       // degrees
    float startAngle = 0;  // degrees
    float scale = 1;
    float phase = 0;  // radians
    int pathIndex = 0;
    int state = kIdle;
};
