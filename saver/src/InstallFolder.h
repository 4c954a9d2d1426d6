#pragma once

#include <string>

namespace Platform {
class Registry;
}

namespace Saver {

// The game's key in the per-user registry, and its value that names the
// folder the game is installed in.
constexpr const char* kGameKey = "Software\\Tolmane\\Quillar 3";
constexpr const char* kInstallPathValue = "InstallPath";

// The folder that holds the game program, without one trailing '/':
// "InstallPath" under the game's key (of whatever type; the key is created
// when it is missing), else the folder of the program's own path (which may
// be null). A registry file that cannot be read counts as one
// without the value (the registry logs what it could not read). Empty when
// the value is empty or the program's path names no folder. A value too long
// for a path (PATH_MAX bytes with its end) counts as missing.
std::string FindInstallFolder(Platform::Registry& registry, const char* programPath);

}  // namespace Saver
