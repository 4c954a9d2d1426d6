/*
 * Turns a "Sprite" element into a tree of sprites. LoadSprite swaps the element for its preset,
 * refuses a preset nested in itself and hands the result to LoadDescription, which loads the
 * children first, then makes the sprite, places it, links it to its affector, adds its effects and
 * finally attaches the children. The affectors list is shared by all loads, so a sprite can link
 * only to an affector registered by that moment. Presets are held as raw pointers into the
 * document and have to be registered before the elements that refer to them are loaded.
 */
#include "sprites/SpriteLoader.h"

#include "core/Log.h"
#include "core/math/MathFunctions.h"
#include "core/xml/XmlReaders.h"
#include "sprites/Sprite2D_Eff.h"

#include <algorithm>

namespace {

using Element = SpriteLoader::Element;

// The "align" names, in the order of the sprite's anchors.
const char* const kAlignNames[Sprite2D::kAnchorCount] = {"left_top",      "right_top",   "bottom_right",
                                                          "center",        "center_top",  "center_bottom",
                                                          "center_left",   "center_right"};

// Effect kinds of which only the first element counts, in the order they
// are made (after the "DistortionAnim" list, before the "Particles" list).
const char* const kSingleKindsFirst[] = {"DistortionMouse", "AlphaAnim", "AlphaMouse",   "RotationAnim",
                                         "RotationMouse",   "ScaleAnim", "PosAlphaScale"};
const char* const kSingleKindsLast[] = {"AlphaScale", "PositionAnim"};

bool DescribesEffects(const Element* description)
{
    if (description->first_node("Effects"))
        return true;
    for (const Element* attributes = description->first_node("attributes"); attributes;
         attributes = attributes->next_sibling("attributes")) {
        const std::string type = Xml::ReadStringOr(attributes, "type", "");
        // One entry of another type is enough to call for a Sprite2D_Eff; a description whose
        // entries are all "Shadow" or "Empty" stays a plain Sprite2D.
        if (type != "Shadow" && type != "Empty")
            return true;
    }
    return false;
}

}  // namespace

SpriteLoader::SpriteLoader() = default;

SpriteLoader::~SpriteLoader() = default;

void SpriteLoader::AddSpritePreset(const Element* element)
{
    if (element)
        spritePresets.push_back(element);
}

void SpriteLoader::AddEffectPreset(const Element* element)
{
    if (element)
        effectPresets.push_back(element);
}

const Element* SpriteLoader::FindPreset(const std::vector<const Element*>& presets, const Element* element)
{
    // The first registered match wins, so a later preset of the same name is never reached.
    // Without a match the element comes back and is loaded as written.
    const std::string preset = Xml::ReadStringOr(element, "preset", "");
    for (const Element* candidate : presets)
        if (Xml::ReadStringOr(candidate, "name", "") == preset)
            return candidate;
    return element;
}

const Element* SpriteLoader::ResolveSpritePreset(const Element* element) const
{
    // Without this test an element with neither attribute would be looked up under the empty
    // default and could match a registered preset that has no name.
    if (!Xml::HasAttribute(element, "name") && !Xml::HasAttribute(element, "preset"))
        return element;
    // A non-empty name wins over "preset". A preset that is taken replaces the element whole:
    // attributes and children written beside "preset" are not merged in.
    if (Xml::ReadStringOr(element, "name", "").empty())
        return FindPreset(spritePresets, element);
    return element;
}


const Element* SpriteLoader::ResolveEffectPreset(const Element* element) const
{
    // Unlike for sprites, a "name" does not stop the lookup, because an effect element may use
    // that attribute for its own data, as a particle emitter does.
    return Xml::HasAttribute(element, "preset") ? FindPreset(effectPresets, element) : element;
}

std::shared_ptr<Sprite2D> SpriteLoader::FindAffector(const std::string& name) const
{
    for (const auto& sprite : affectors)
        if (sprite->name == name)
            return sprite;
    return nullptr;
}

std::shared_ptr<Sprite2D> SpriteLoader::LoadSprite(const Element* element)
{
    if (!element)
        return nullptr;
    const Element* description = ResolveSpritePreset(element);
    // The stack holds resolved descriptions and compares them by address. If preset A has a child
    // that stands for A, the child arrives here while A is still on the stack and is refused. The
    // same preset used twice side by side passes, since the first use has been popped by then.
    if (std::find(building.begin(), building.end(), description) != building.end()) {
        Core::LogError("Sprite preset \"" + Xml::ReadStringOr(description, "name", "") +
                       "\" contains itself; the inner copy is left out");
        return nullptr;
    }
    building.push_back(description);
    std::shared_ptr<Sprite2D> sprite = LoadDescription(description);
    building.pop_back();
    return sprite;
}

std::shared_ptr<Sprite2D> SpriteLoader::LoadDescription(const Element* description)
{
    // Children are loaded before this sprite reads its links, so a parent may name an affector
    // among its own descendants. This also happens when the description proves nameless: its tree
    // is dropped, but affectors found in it stay registered.
    std::vector<std::shared_ptr<Sprite2D>> loadedChildren;
    for (const Element* child = description->first_node("Sprite"); child; child = child->next_sibling("Sprite"))
        loadedChildren.push_back(LoadSprite(child));
    const bool withEffects = DescribesEffects(description);
    const bool animated = description->first_node("Animation") != nullptr;
    if (!Xml::HasAttribute(description, "name"))
        return nullptr;

    std::shared_ptr<Sprite2D> sprite = MakeSprite(description, withEffects, animated);
    ReadPlacement(*sprite, description);
    ReadLinks(sprite, description);
    // The downcast holds because DescribesEffects answers true whenever an "Effects" child exists,
    // and MakeSprite then makes a Sprite2D_Eff. Keep these tests in step.
    if (const Element* effects = description->first_node("Effects"))
        LoadEffects(std::static_pointer_cast<Sprite2D_Eff>(sprite), effects);
    for (auto& child : loadedChildren)
        if (child)  // a nameless child sprite gave none
            sprite->AddChild(child);
    return sprite;
}

std::shared_ptr<Sprite2D> SpriteLoader::MakeSprite(const Element* description, bool withEffects, bool animated)
{
    const std::string name = Xml::ReadStringOr(description, "name", "");
    const std::string texture = Xml::ReadStringOr(description, "texture", "");
    const float y = Xml::ReadFloatOr(description, "y", 0.0f);
    const float x = Xml::ReadFloatOr(description, "x", 0.0f);
    const FPoint position(x, y);
    const Element* animation = description->first_node("Animation");
    if (withEffects) {
        if (animated)
            return std::make_shared<Sprite2D_Eff>(name, texture, position, animation);
        return std::make_shared<Sprite2D_Eff>(name, texture, position);
    }
    if (animated)
        return std::make_shared<Sprite2D>(name, texture, position, animation);
    // Only a plain sprite without animation takes the constructor that has no texture; the other
    // forms pass an empty texture name on.
    if (texture.empty())
        return std::make_shared<Sprite2D>(name, position);
    return std::make_shared<Sprite2D>(name, texture, position);
}

void SpriteLoader::ReadPlacement(Sprite2D& sprite, const Element* description)
{
    float scaleX = Xml::ReadFloatOr(description, "scaleX", 1.0f);
    float scaleY = Xml::ReadFloatOr(description, "scaleY", 1.0f);
    const float scale = Xml::ReadFloatOr(description, "scale", 1.0f);
    // A scale other than 1 overrides both axes: scaleX 2 with scale 0.5 gives 0.5 on each, while
    // scale 1 leaves scaleX 2 in force.
    if (scale != 1.0f)
        scaleX = scaleY = scale;
    sprite.alpha = math::Clamp(0.0f, 1.0f, Xml::ReadFloatOr(description, "alpha", 1.0f));
    sprite.SetAngleDegrees(Xml::ReadIntOr(description, "rotation", 0));
    sprite.normalBlend = Xml::ReadStringOr(description, "blending", "alpha") == "add" ? 0 : 1;
    sprite.scaleX = scaleX;
    sprite.scaleY = scaleY;
    sprite.color = Color::FromString(Xml::ReadStringOr(description, "color", "#FFFFFF"));
    sprite.SetUpgrade(Xml::ReadStringOr(description, "upgrade", ""));
    sprite.SetAddressMode(Xml::ReadStringOr(description, "adress", "clamp") == "repeat" ? 0 : 1);

    const std::string align = Xml::ReadStringOr(description, "align", "");
    if (!align.empty()) {
        // The index of the name is also the index of the anchor, so kAlignNames and the sprite's
        // anchors must keep the same order. An unknown name leaves the pivot as it was.
        for (int i = 0; i < Sprite2D::kAnchorCount; ++i) {
            if (align == kAlignNames[i]) {
                sprite.pivot = sprite.pivot + sprite.anchors[std::size_t(i)];
                break;
            }
        }
    }
    // The offsets add to the aligned pivot instead of replacing it.
    const float offsetY = Xml::ReadFloatOr(description, "offset_y", 0.0f);
    const float offsetX = Xml::ReadFloatOr(description, "offset_x", 0.0f);
    sprite.pivot = sprite.pivot + FPoint(offsetX, offsetY);
}

void SpriteLoader::ReadLinks(const std::shared_ptr<Sprite2D>& sprite, const Element* description)
{
    // These flags are written only when the attribute departs from its default; otherwise the
    // sprite keeps the values it was constructed with.
    if (!Xml::ReadBoolOr(description, "parent_rotation", true))
        sprite->inheritRotation = false;
    if (!Xml::ReadBoolOr(description, "parent_scale", true))
        sprite->inheritScale = false;
    if (Xml::ReadBoolOr(description, "rotate_parent", false))
        sprite->rotateParent = true;
    if (Xml::ReadBoolOr(description, "is_affector", false))
        affectors.push_back(sprite);

    const std::string affectorName = Xml::ReadStringOr(description, "affector", "");
    if (affectorName.empty())
        return;
    const bool scale = Xml::ReadBoolOr(description, "affector_scale", false);
    const bool rotation = Xml::ReadBoolOr(description, "affector_rotation", false);
    const bool alpha = Xml::ReadBoolOr(description, "affector_alpha", false);
    // A child reads its links before its parent is registered, so it can find affectors in the
    // trees of earlier siblings but not the parent being built.
    std::shared_ptr<Sprite2D> source = FindAffector(affectorName);
    if (!source) {
        Core::LogError("Sprite \"" + sprite->name + "\": no affector sprite named \"" + affectorName + "\"");
        return;
    }
    sprite->SetAffector(source, alpha, rotation, scale);
}

void SpriteLoader::LoadEffects(const std::shared_ptr<Sprite2D_Eff>& sprite, const Element* effects)
{
    for (const Element* element = effects->first_node("DistortionAnim"); element;
         element = element->next_sibling("DistortionAnim"))
        CreateEffect(sprite, ResolveEffectPreset(element));
    // The tables, not the document, set the order in which effects reach the sprite.
    for (const char* kind : kSingleKindsFirst)
        if (const Element* element = effects->first_node(kind))
            CreateEffect(sprite, ResolveEffectPreset(element));
    for (const Element* element = effects->first_node("Particles"); element;
         element = element->next_sibling("Particles"))
        CreateEffect(sprite, ResolveEffectPreset(element));
    for (const char* kind : kSingleKindsLast)
        if (const Element* element = effects->first_node(kind))
            CreateEffect(sprite, ResolveEffectPreset(element));
}
