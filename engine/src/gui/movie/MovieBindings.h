#pragma once

#include <string>

struct lua_State;
namespace Script {
class Module;
}

namespace GUI {

// Script class "Object" of a cut-scene's own script state: x, y, xZoom,
// yZoom, angle (read-write numbers) and id (a read-only string).
void RegisterMovieBindings(Script::Module& module);

// A new script state of a scene: the standard libraries and "Object" only,
// so a scene's scripts see nothing of the game. The caller closes it.
lua_State* CreateMovieScriptState();

// Runs the script file (opened from the disk, relative to the working
// folder) and then its global "Init". True only when all of it ran; errors
// are not reported.
bool RunMovieScript(lua_State* L, const std::string& path);

}  // namespace GUI
