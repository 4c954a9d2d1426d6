#pragma once

#include "widgets/PeriodicEvent.h"
#include "widgets/SmoothChangable.h"

#include "core/curves/SplinePath.h"
#include "core/math/IRect.h"
#include "core/math/Vector3.h"

#include <memory>
#include <string>

class Eyes;
class Face;
class Fins;
class Fish;
class FishPath;
class GlobalAnimations;
class GregariousGroup;
class Tail;
namespace Render {
class ModelAnimation;
}

// A live fish outside the tank, as popups and screens show it: a Fish made
// as a panel fish, which keeps itself idly swimming inside a screen
// rectangle, plus a second, hand-animated copy of the kind's model that
// hovers at basePosition, sways, drifts, blinks, glances about and turns up
// to 30 degrees towards the side of the screen it stands on. Attentive, it
// flaps its fins eagerly and looks at the cursor.
//
// The owner sets kindIndex, calls Create, then Update every frame, and sets
// attentive, basePosition, extraOffset, eyesFollowTime and wobblePhase.
class PanelFish {
public:
    PanelFish();
    ~PanelFish();
    PanelFish(const PanelFish&) = delete;
    PanelFish& operator=(const PanelFish&) = delete;

    // Builds the fish and the model's parts for kindIndex; answers the inner
    // fish path's random-area rectangle, which the owner may change.
    IRect* Create();
    // x, y: the owner's screen offset of the fish.
    void Update(float dt, float x, float y);
    // The hand-animated model as its path placed it.
    void DrawModel();

    std::shared_ptr<Fish> fish;
    std::shared_ptr<GregariousGroup> group;
    int kindIndex = 0;
    std::string animationId;
    std::shared_ptr<Render::ModelAnimation> model;
    std::shared_ptr<FishPath> path;
    SmoothChangable<math::Vector3> facing;
    std::shared_ptr<Face> face;
    std::shared_ptr<Fins> fins;
    std::shared_ptr<Tail> tail;
    std::shared_ptr<Eyes> eyes;
    PeriodicEvent blinkTimer;
    PeriodicEvent finsTimer;
    PeriodicEvent eyesTimer;
    PeriodicEvent settleTimer;  // a one-shot: 0.5 s after a fin flourish, else 999 s
    SplinePath<math::Vector3> swayPathA;
    SplinePath<math::Vector3> swayPathB;
    SmoothChangable<float> swayPhase;  // where both sway paths are read
    PeriodicEvent swayTimer;
    float eyesFollowTime = 0.0f;  // seconds the idle eyes still follow the cursor
    std::shared_ptr<GlobalAnimations> globalAnimations;
    SplinePath<math::Vector3> driftPath;
    SmoothChangable<float> auxSmoother;
    SmoothChangable<float> wobbleAmplitude;
    math::Vector3 basePosition;
    bool attentive = false;
    math::Vector3 extraOffset;
    float wobblePhase = 0.0f;

    // The turn about the vertical axis for a fish at screen x: the full 30
    // degrees (radians, signed) from 225 pixels off the middle on.
    static float SideTurn(float screenX);
    // The wobble at a phase; zero at phase 0.
    static math::Vector3 Wobble(float phase);
    // Random point in the inner fish's rectangle (x, y, width, height).
    static const IRect kRandomArea;

private:
    void UpdateAttentive(float dt);
    // New sway paths, read from the start again.
    void StartSway();
    void UpdateIdle(float dt);
    void GlanceAbout();
    void FlourishFins();
    void Settle();
    void TurnFacing(float x);
    void UpdateParts(float dt);
};

// Gives the rank-up icons of a fish a panel fish of that kind.
void InstallPanelFishMaker();
