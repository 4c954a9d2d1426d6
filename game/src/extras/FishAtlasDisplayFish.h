#pragma once

#include "core/curves/SplinePath.h"
#include "core/math/Vector3.h"
#include "widgets/PeriodicEvent.h"
#include "widgets/SmoothChangable.h"

#include <memory>
#include <string>

class Eyes;
class Face;
class Fins;
class FishPath;
class GlobalAnimations;
class Tail;
namespace Render {
class ModelAnimation;
}

// The animated 3D fish of the fish atlas: it stands where its owner puts it
// every frame and only moves its body parts, turns towards the screen centre,
// nods, hops and glides a little about that spot. Calm after construction;
// Excite makes it lively until Calm. Once excited it keeps hopping and topping
// up its fin strokes for good. Every random value comes from the shared
// 15-bit generator, drawn in the order the members and steps list them.
// The owner sets kind, animationId, model and path, then calls BuildParts.
class FishAtlasDisplayFish {
public:
    FishAtlasDisplayFish();

    // Makes the body-part controllers on model and path (both set before).
    void BuildParts();
    void Excite();
    void Calm();
    // dt in seconds; offset: the screen position of the frame `position` is
    // given in; extra: added to the eyes' look target (a sliding page's shift).
    // Does nothing before BuildParts.
    void Update(float dt, const math::Vector3& offset, const math::Vector3& extra);

    int kind = 0;
    std::string animationId;
    std::shared_ptr<Render::ModelAnimation> model;
    std::shared_ptr<FishPath> path;
    SmoothChangable<math::Vector3> direction;  // the resting facing
    std::shared_ptr<Face> face;
    std::shared_ptr<Fins> fins;
    std::shared_ptr<Tail> tail;
    std::shared_ptr<Eyes> eyes;
    PeriodicEvent faceTimer;  // blinks and smiles
    PeriodicEvent finTimer;   // fin bursts on the atlas page
    PeriodicEvent swimTimer;  // glide turns on the atlas page
    SplinePath<math::Vector3> nodCurve;  // facing offset over a hop
    SplinePath<math::Vector3> hopCurve;  // position offset over a hop
    SmoothChangable<float> hopValue;     // progress of a hop, 0.5 s
    PeriodicEvent hopTimer;
    std::shared_ptr<GlobalAnimations> globalAnimations;
    SplinePath<math::Vector3> swimCurve;  // position offset of a glide turn
    math::Vector3 position;
    bool excitedOnce = false;
    math::Vector3 depthOffset;
    bool active = false;
    math::Vector3 facing;   // kept by the page: the path's facing
    math::Vector3 drawPos;  // kept by the page: the path's draw position

    // Widest turn towards the screen centre, reached 225 units off it (radians).
    static constexpr float kMostTurn = 3.14159265f / 6.0f;

private:
    void FireFaceTimer();
    void TopUpFins();
    void StartHop();
    void FaceTowardsScreenCentre(float screenX);
};
