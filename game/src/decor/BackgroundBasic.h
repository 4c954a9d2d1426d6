#pragma once

#include "sprites/VisualObject.h"

#include <rapidxml/rapidxml.hpp>

#include <memory>
#include <string>
#include <vector>

class Sprite2D;
class SpriteLoader;

// One layer of a tank background: the "Sprite" elements of one section of
// the background's element in the backgrounds file, built by a sprite loader
// that knows every preset of the file's "Presets". Every operation goes to
// the sprites in list order; the filtered forms skip sprites whose (non-empty)
// name is in the given list.
class BackgroundBasic : public VisualObject {
public:
    using Element = rapidxml::xml_node<char>;
    using Names = std::vector<std::string>;

    // The root must outlive the layer's Load. A root without "Presets" is logged.
    BackgroundBasic(const Element* root, const std::string& name, const std::string& section);
    ~BackgroundBasic() override;

    // Appends the section's sprites; a missing background element is logged.
    virtual void Load();
    virtual std::string GetName() const { return name; }

    void Draw() override { Draw(Names()); }
    void Update(float dt) override { Update(dt, Names()); }
    bool MouseDown(const IPoint& point) override { return MouseDown(point, Names()); }
    void MouseUp(const IPoint& point) override { MouseUp(point, Names()); }
    void MouseMove(const IPoint& point) override { MouseMove(point, Names()); }
    void MouseWheel(int steps) override { MouseWheel(steps, Names()); }
    bool ContainsPoint(const IPoint& point) override { return ContainsPoint(point, Names()); }
    int GetCursorState(const IPoint& point) override { return GetCursorState(point, Names()); }

    void Draw(const Names& hidden);
    void Update(float dt, const Names& hidden);
    bool MouseDown(const IPoint& point, const Names& hidden);
    void MouseUp(const IPoint& point, const Names& hidden);
    void MouseMove(const IPoint& point, const Names& hidden);
    void MouseWheel(int steps, const Names& hidden);
    bool ContainsPoint(const IPoint& point, const Names& hidden);
    int GetCursorState(const IPoint& point, const Names& hidden);

    const std::vector<std::shared_ptr<Sprite2D>>& GetSprites() const { return sprites; }

protected:
    // Appends "count" sprites (default 1; 0 or less: none) for every child
    // tagged exactly "Sprite".
    void LoadSprites(const Element* parent);

    std::string name;
    const Element* root;
    std::string section;
    std::shared_ptr<SpriteLoader> loader;
    std::vector<std::shared_ptr<Sprite2D>> sprites;

private:
    void RegisterPresets();
    bool IsSkipped(const Sprite2D& sprite, const Names& hidden) const;
};
