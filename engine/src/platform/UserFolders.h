#pragma once

#include <string>

namespace Platform {

// The game's per-user data folder, "$XDG_DATA_HOME/Tolmane/Quillar 3/"
// (default "~/.local/share/Tolmane/Quillar 3/"), with a trailing '/'.
// Not created here.
std::string GetUserDataFolder();
// The user's data home under which that folder lies: "$XDG_DATA_HOME"
// (default "~/.local/share"), without a trailing '/'.
std::string GetUserDataHome();

// The per-user configuration folder "$XDG_CONFIG_HOME/Tolmane/" (default
// "~/.config/Tolmane/"), where the registry and "system.ini" stand-ins live.
std::string GetUserConfigFolder();

// Creates the folder and its parents, readable and writable by the user
// alone (0700) where they are new. False when it cannot be made.
bool CreatePrivateFolder(const std::string& path);

}  // namespace Platform
