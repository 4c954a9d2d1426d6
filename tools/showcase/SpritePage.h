#pragma once

#include "ShowcasePage.h"

#include "sprites/SpriteLoader.h"

#include <memory>
#include <vector>

class Sprite2D;
class XmlFile;

// Shows the sprite trees of a sprite description file ("file"): the
// children of its "Presets" element are registered with a sprite loader
// ("Sprite" elements as sprite presets, the others as effect presets), then
// every "Sprite" child of the root is loaded, drawn and updated in order and
// fed the pointer. As the scenes that own "attributes" elements do, the page
// hands each such element of a named sprite to the loader's effect factory.
class SpritePage : public ShowcasePage {
public:
    explicit SpritePage(const rapidxml::xml_node<char>* element);
    ~SpritePage() override;

    // Loads the trees afresh, so the page always starts from its file.
    void Open() override;
    void Close() override;
    void Update(float dt) override;
    void Draw() override;
    void MouseMove(const IPoint& point) override;
    void MouseDown(const IPoint& point) override;
    void MouseUp(const IPoint& point) override;

private:
    // The "attributes" effects of the element and its child sprites.
    void ApplyAttributes(const rapidxml::xml_node<char>* element);
    // The first sprite of that name in the trees, depth first.
    std::shared_ptr<Sprite2D> FindSprite(const std::string& name) const;

    std::string fileName;
    std::shared_ptr<XmlFile> file;
    std::unique_ptr<SpriteLoader> loader;
    std::vector<std::shared_ptr<Sprite2D>> trees;
};
