#pragma once

namespace Script {
class Module;
}

// Registers the game state's script classes: "GameInfo" (the scoped game
// variables, the player list, the tables, the economy and the level numbers
// that scripts use) and "PlayerInfo" (a profile's own variables). Neither
// shows a base class to scripts: the inherited operations are registered on
// the class itself. The global "gameInfo" is set by the game's registration.
void RegisterStateBindings(Script::Module& module);
