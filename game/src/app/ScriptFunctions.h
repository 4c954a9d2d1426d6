#pragma once

#include "core/data/VariableSet.h"
#include "core/math/IPoint.h"
#include "core/math/Vector3.h"
#include "core/time/Timer.h"

#include <string>

// The small game functions that scripts call by these names: queries on the
// active player's tanks, decorations and backgrounds, the mouse position, a
// stopwatch, log lines in green and the time of day. The player queries
// answer 0 or false when there is no active player or the current tank
// index names none of the player's tanks.

// The stopwatch of StartTimer and GetTime.
extern Core::Timer ScriptStopwatch;

// The theme of the named decoration; an unknown name is logged and answered
// with the last decoration's theme.
std::string GetThemeItem(const std::string& decoration);

// Whether the next tank can be bought now: for each tank index from 0 to 8
// the player's rank and money must both be strictly above the tank's
// required rank and price; the first tank not bought answers true.
bool MakeBuyNewTank();
int GetCountOfTank();  // tanks bought

// Whether some background of the player's background map is not owned and
// both its price and its minimum rank are strictly below the player's.
bool MakeBuyNewFon();
int GetCountOfFon();  // backgrounds of the map that the player owns

// Items of the current tank whose type is exactly "plant" / "beauty".
int GetCountOfPlant();
int GetCountOfBeuaty();

// Whether the tank screen shows its panels: false when "TankLayer" or its
// "TankWidget" is not loaded, or when the widget answers "GetWidgetState"
// with "WithoutPanels".
bool IsPanelOnScreen();

IPoint GetMousePos();

void StartTimer();
// Logs the label followed directly by the stopwatch's seconds.
void GetTime(const std::string& label);
void WriteMessageToLog(const std::string& text);
void WriteIntToLog(const std::string& label, int value);      // label + ": " + value
void WriteFloatToLog(const std::string& label, float value);  // label + ": " + value
void WriteVector3ToLog(const std::string& label, const math::Vector3& v);  // label + ": x, y, z"

// "Month" (1..12), "Day", "Hour" and "Minute" of the local time now.
VariableSet GetCurTime();
// The same four values as the active player's record stored them, each
// defaulting to the current one.
VariableSet GetPrevTime();
