#pragma once

#include "fish/FishAnimationController.h"

#include <memory>
#include <string>

class Eyes;
class Face;
class Fins;
class Tail;

// The whole-body animations of a fish (a sneeze, a flip, rolling onto the
// back, ...): those its kind's description lists among its specific
// animations. While one plays, the face, fins, tail and eyes are suspended
// so that the whole-body track alone moves the model; when it ends they
// resume in their default states. Scripts reach it through the fish's
// "GetGlobalAnimations". Never suspended itself.
class GlobalAnimations : public FishAnimationController {
public:
    // The parts it suspends and resumes (any may be null); kindIndex: the
    // fish description's index, which lists the kind's whole-body tracks.
    GlobalAnimations(const std::shared_ptr<Render::ModelAnimation>& model, std::shared_ptr<Face> face,
                     std::shared_ptr<Fins> fins, std::shared_ptr<Tail> tail, std::shared_ptr<Eyes> eyes, int kindIndex);

    // Suspends the parts over blendTime (always, also for the current state)
    // and starts the whole-body state of that name (its track name); when its
    // track ends, the default state follows over returnTime. Times in seconds.
    void SetState(const std::string& name, float blendTime, float returnTime);
    // Ends any whole-body animation over blendTime and resumes the parts.
    void Set_STATE_DEFAULT(float blendTime);
    // True in the default state (and while the animations are switched off).
    bool Finished() const;
    void Update(float dt);

    // The state number of a whole-body animation name; -1 for none.
    static int StateOfName(const std::string& name);
    static const char* NameOfState(int state);  // null for 0 and unknown numbers

private:
    void StartState();
    void OnTrackEnd(const std::string& trackName) override;

    int kindIndex;
    std::shared_ptr<Face> face;
    std::shared_ptr<Fins> fins;
    std::shared_ptr<Tail> tail;
    std::shared_ptr<Eyes> eyes;
    float blendTime = 0.0f;   // seconds over which the current state blends in
    float returnTime = 0.0f;  // seconds of the return to the default state when the track ends
    float progress = 0.0f;    // fraction of the blend done
};
