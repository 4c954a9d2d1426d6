#pragma once

#include <memory>
#include <string>
#include <vector>

#include <rapidxml/rapidxml.hpp>

class Sprite2D;
class Sprite2D_Eff;

// Builds trees of sprites from "Sprite" elements: a Sprite2D, or a
// Sprite2D_Eff when the element describes effects, with its child sprites,
// placement, links to affector sprites and effects. The owner registers its
// presets first (whole "Sprite" and effect elements that nameless elements
// stand for), keeps the document alive while loading and keeps the loader,
// which holds the registered affectors, as long as it keeps the trees.
//
// Missing attributes take their defaults and unknown enumerated texts their
// fallbacks; an element without "name" yields no sprite. An "affector" that
// names no registered sprite is logged and leaves no link.
class SpriteLoader {
public:
    using Element = rapidxml::xml_node<char>;

    SpriteLoader();
    ~SpriteLoader();

    void AddSpritePreset(const Element* element);
    void AddEffectPreset(const Element* element);

    // The tree of the element (its effects included), or null when the
    // element (after its preset) has no "name". A preset met again inside
    // itself (directly or through other presets) is logged and gives null there.
    std::shared_ptr<Sprite2D> LoadSprite(const Element* element);
    // The first registered affector of exactly this name, or null.
    std::shared_ptr<Sprite2D> FindAffector(const std::string& name) const;

    // Nameless elements stand for the preset their "preset" names.
    const Element* ResolveSpritePreset(const Element* element) const;
    const Element* ResolveEffectPreset(const Element* element) const;
    // The preset named by the element's "preset", else the element itself.
    static const Element* FindPreset(const std::vector<const Element*>& presets, const Element* element);

    // Makes the effect the element describes (by its name and "type", or by
    // the "type" of an "attributes" element) and gives it to the sprite;
    // nothing for kinds it does not know, which are logged.
    void CreateEffect(const std::shared_ptr<Sprite2D_Eff>& sprite, const Element* element);

    std::vector<const Element*> spritePresets;
    std::vector<const Element*> effectPresets;
    std::vector<std::shared_ptr<Sprite2D>> affectors;

private:
    std::shared_ptr<Sprite2D> LoadDescription(const Element* description);
    std::shared_ptr<Sprite2D> MakeSprite(const Element* description, bool withEffects, bool animated);
    void ReadPlacement(Sprite2D& sprite, const Element* description);
    void ReadLinks(const std::shared_ptr<Sprite2D>& sprite, const Element* description);
    void LoadEffects(const std::shared_ptr<Sprite2D_Eff>& sprite, const Element* effects);
    void CreateTypedEffect(const std::shared_ptr<Sprite2D_Eff>& sprite, const Element* element);

    // The descriptions whose trees are being built, outermost first.
    std::vector<const Element*> building;
};
