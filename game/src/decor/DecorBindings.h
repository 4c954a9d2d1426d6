#pragma once

namespace Script {
class Module;
}

// The decorations' script classes: "FishPointDescription" (a copy
// constructor, "GetPos", "GetDirection", "GetLookTo", "GetEventName").
void RegisterDecorBindings(Script::Module& module);
