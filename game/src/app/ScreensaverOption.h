#pragma once

// Puts the system screensaver in line with the global bool
// "OptionsEnableScreensaver": installs this game's screensaver when the option
// is on and it is not installed (the option then holds whether that worked,
// the active player's achievement 51 gets progress 1, and a failure logs
// "Install screensaver failed!"); removes it when the option is off and it is
// installed. Reached through the game state's screen hook ("ApplyOptions").
void ApplyScreensaverOption();
