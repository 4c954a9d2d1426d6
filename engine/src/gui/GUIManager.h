#pragma once

#include <map>
#include <memory>
#include <string>

class Layer;

namespace Core {

// Every loaded layer by name, for the whole run: the main set and the set of
// alternative layers. The manager owns the layers; the screen and its
// queued operations hold plain pointers.
class GUIManager {
public:
    GUIManager() = default;
    GUIManager(const GUIManager&) = delete;
    GUIManager& operator=(const GUIManager&) = delete;

    // Loads a layer file: logs "Loading <file>", runs its "include" scripts
    // in order, then builds its "Layer" elements in order into their sets. A
    // name already loaded in the same set shows an error box and the earlier
    // layer stays. After each layer the application's loaded-resource step
    // runs (the load screen advances).
    void LoadLayers(const std::string& fileName);
    // The layer of the main set; null, logging "Слой <name> не найден!", when none.
    Layer* getLayer(const std::string& name) const;
    // With alt, the alternative layer of the name when there is one; otherwise as getLayer.
    Layer* getLayerAlt(const std::string& name, bool alt) const;
    bool isLayerLoaded(const std::string& name) const;
    // Forgets every layer (at shut-down); the screen lets go of them first.
    void ClearLayers();

private:
    std::map<std::string, std::shared_ptr<Layer>> layers;
    std::map<std::string, std::shared_ptr<Layer>> alternativeLayers;
};

extern GUIManager guiManager;

}  // namespace Core
