#pragma once

#include "core/math/IPoint.h"

#include <map>
#include <string>

// A countdown that requests one tutorial helper once.
struct TutorialHelperTimer {
    bool done = false;     // fired or stopped: does nothing
    float elapsed = 0.0f;  // seconds
    float delay = 0.0f;    // seconds to the request
};

// The two timed tutorial helpers of a level: the item helper (1, or 12 on
// the left half of the screen), which points at an item the field picks, 1 s
// after it is armed, and helper 4 after 2 s. The field owns it, updates it
// last in its frame and stops both timers at a find. Main thread only.
class ISpyTutorialController {
public:
    // Each timer armed unless its helper is switched off for the active player.
    ISpyTutorialController();

    // The item-helper step, then the helper-4 step. The item helper first
    // sends "SetupTutItem" to the screen, whose field fills
    // itemHelperVariant and itemHelperPoints before the request.
    void Update(float dt);
    void ResetItemHelper(bool done);
    void ResetHelper4(bool done);
    // Both timers from 0, armed when enabled.
    void Restart(bool enabled);

    int itemHelperVariant = 0;  // 1 selects helper 12 instead of helper 1
    TutorialHelperTimer itemHelperTimer;
    std::map<std::string, IPoint> itemHelperPoints;  // "popup" and "arrow"
    TutorialHelperTimer helper4Timer;

private:
    static bool Tick(TutorialHelperTimer& timer, float dt);
};
