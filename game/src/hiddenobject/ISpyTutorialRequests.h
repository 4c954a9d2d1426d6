#pragma once

#include "core/math/IPoint.h"

#include <map>
#include <string>

// The requests for the hidden-object tutorial's numbered helpers. They travel
// as messages to the layer "ISpyLayer", whose handler passes them on to the
// tutorial and to the screen, so that the requester holds neither.

// True when the global option "OptionsShowHints" is off (the default) or the
// active player has switched the helper off.
bool IsTutorialHelperSuppressed(int id);
bool IsTutorialHelperSwitchedOff(int id);
// Helpers 1 and 12 are one pair: either switches both.
void SwitchOffTutorialHelper(int id, bool off);
// Unless checkSuppressed and the helper is suppressed: "ISpyTutorial" /
// "Helper" with the id as integer parameter and the points as point
// variables, then "PauseTimer", both to the layer "ISpyLayer".
void ShowTutorialHelper(int id, const std::map<std::string, IPoint>& points, bool checkSuppressed);
// "ISpyTutorial" / "Hide", then "ResumeTimer", both to the layer "ISpyLayer".
void HideTutorialHelper();
// "ISpyTutorial" / "Clear" to the layer "ISpyLayer": what is shown hides and
// nothing pending follows.
void ClearTutorialHelpers();
