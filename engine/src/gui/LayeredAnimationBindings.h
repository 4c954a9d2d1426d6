#pragma once

class LayerSet;

namespace Script {
class Module;
}

// Script classes "LayerSet", "AnimLayer" and "LayerObject" and the functions
// "SetIdTextScene", "SetAlpha" and "SetSpeed" of the layered animations.
void RegisterLayeredAnimationBindings(Script::Module& module);

// Makes the global table named after the set: for each layer, under its
// name, a table holding "layer" (the layer) and each object under its own
// name. Nothing for a set without a name.
void PublishLayerSet(const LayerSet& set);
