#pragma once

#include <string>

// Where the game keeps everything it writes: the per-user data folder, with a
// trailing '/'. Empty until start-up computes it (after the game mode and
// the hidden-object prefix are known); then read by the log, the game-state
// files, the hidden-object level states and the statistics folder.
extern std::string UserDataFolder;

// The data folder for a game mode: the user's data home followed by
// "/Tolmane/Quillar 3/" (match-3, mode 0) or "/Tolmane/Velmorrand" + prefix
// + "/" (hidden-object, mode 1); for any other mode the home with '/'.
// Per user, never shared with other users of the machine.
std::string GetUserDataFolderFor(int gameMode, const std::string& iSpyPrefix);
