#pragma once

#include <string>

// Installation of the game's screensaver file as the user's screensaver,
// through the per-user registry and "system.ini" stand-ins (platform/).
namespace Core {

// The screensaver file's name without ".scr" (the game sets "Quillar 3 Screensaver").
void SetScreensaverName(const std::string& name);

// The screensaver file: the registry value "InstallPath" (text only) under the
// application's settings key followed by the name and ".scr"; when that gives
// nothing, the current folder's parent followed by the name and ".scr". A path
// counts only when the file exists. Empty when neither gives one.
std::string GetScreensaverPath();

// Names the file in "SCRNSAVE.EXE" of [boot] in "system.ini", switches the
// screensaver on and sets a 60-second time-out unless one is set. False when
// there is no screensaver file or a step fails.
bool InstallScreensaver();
// Empties "SCRNSAVE.EXE" and switches the screensaver off; the answer is
// whether switching off worked.
bool UninstallScreensaver();
// True when the screensaver is on and "SCRNSAVE.EXE" names this screensaver's file.
bool IsScreensaverInstalled();

}  // namespace Core
