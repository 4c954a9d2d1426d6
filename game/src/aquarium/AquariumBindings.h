#pragma once

namespace Script {
class Module;
}

// The script classes of the aquarium's ground: "BaseTankItem" (every tank
// item: "GetName", "GetPosition"), "ThreeD" (the tank view,
// reached through the global "_3D" that the game's binding sets) and
// "Velocity" (a fish's speed, reached through the fish). Neither can be made
// by scripts.
void RegisterAquariumBindings(Script::Module& module);
