#pragma once

#include <rapidxml/rapidxml.hpp>

#include <memory>
#include <string>
#include <vector>

class Sprite2D;
class SpriteLoader;

// The scenery of a tank: the sprites of its "DefaultBackground" section
// drawn behind everything, then those of "DefaultForeground", both read
// from the backgrounds file named by the global "TankBackgrounds" under the
// element named after the background (presets from the root's "Presets").
// A background without sprites draws its preview picture over the screen.
// The bought upgrades are kept by name: a default sprite of the same name
// is neither drawn nor updated.
class TankBackground {
public:
    // A file that cannot be read or has no element for the name is logged;
    // the background then has no sprites.
    explicit TankBackground(const std::string& name);
    ~TankBackground();
    TankBackground(const TankBackground&) = delete;
    TankBackground& operator=(const TankBackground&) = delete;

    const std::string& GetName() const { return name; }
    void Draw();
    // The background while a purchase brings it in, at the transition's
    // progress t (0 to 1): as it is installed in the tank, and as a new tank.
    void DrawTransitionMultitextured(float t);
    void DrawTransition(float t);
    // Steps above 0.05 s are taken as 0.05 s.
    void Update(float dt);

    void ClearUpgrades();
    void AddUpgrade(const std::string& upgradeName);
    const std::vector<std::string>& GetUpgrades() const { return upgrades; }
    std::size_t GetSpriteCount() const { return backgroundLayer.size() + foregroundLayer.size(); }

private:
    using Element = rapidxml::xml_node<char>;
    using Layer = std::vector<std::shared_ptr<Sprite2D>>;

    void Load(const std::string& fileName);
    void RegisterPresets(const Element* root);
    void LoadLayer(const Element* section, Layer& layer);
    bool IsHidden(const Sprite2D& sprite) const;
    void DrawLayer(const Layer& layer);
    void DrawPreview();

    std::string name;
    std::unique_ptr<SpriteLoader> loader;
    Layer backgroundLayer;
    Layer foregroundLayer;
    std::vector<std::string> upgrades;
};
