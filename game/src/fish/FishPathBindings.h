#pragma once

namespace Script {
class Module;
}

// The script class "FishPath", reached through a fish's GetPath: the path's
// own operations and, dispatched through the path's virtual operations,
// "AddPoint", "Clear", "Pos", "Empty" and "Length" of its base.
void RegisterFishPathBindings(Script::Module& module);
