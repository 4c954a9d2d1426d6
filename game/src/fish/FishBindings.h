#pragma once

namespace Script {
class Module;
}

// The script class "Fish": the queue, behaviours, queries and parts of a
// fish that behaviour scripts reach through the global "fish".
void RegisterFishBindings(Script::Module& module);
