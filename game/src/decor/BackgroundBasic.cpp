/*
 * Builds a background's sprites from an XML tree and passes drawing, time and mouse input on to
 * them. The constructor registers the presets with the loader, and Load then creates the sprites
 * from the section under the background's own element. Each later call takes a list of hidden
 * names and leaves out the sprites it matches.
 */
#include "decor/BackgroundBasic.h"

#include "core/Log.h"
#include "core/xml/XmlReaders.h"
#include "sprites/Sprite2D.h"
#include "sprites/SpriteLoader.h"

#include <algorithm>

namespace {

// Registered as effect presets after the sprite presets, grouped by kind in this order.
constexpr const char* kBackgroundEffectPresetKinds[] = {
    "DistortionAnim", "AlphaAnim",       "RotationAnim",  "RotationMouse", "ScaleAnim",
    "Particles",      "DistortionMouse", "PosAlphaScale", "AlphaScale",    "AlphaMouse"};

}  // namespace

BackgroundBasic::BackgroundBasic(const Element* root, const std::string& name, const std::string& section)
    : name(name), root(root), section(section), loader(std::make_shared<SpriteLoader>())
{
    RegisterPresets();
}

BackgroundBasic::~BackgroundBasic()
{
    // Lets go of the sprites while the loader and the other members still exist.
    sprites.clear();
}

void BackgroundBasic::RegisterPresets()
{
    const Element* presets = root ? root->first_node("Presets") : nullptr;
    if (!presets) {
        Core::LogError("Tank background \"" + name + "\": the backgrounds file has no \"Presets\"");
        return;
    }
    for (const Element* sprite = presets->first_node("Sprite"); sprite; sprite = sprite->next_sibling("Sprite"))
        loader->AddSpritePreset(sprite);
    // The order of kinds wins over the order in the file: an "AlphaAnim" written before a
    // "DistortionAnim" is still registered after it.
    for (const char* kind : kBackgroundEffectPresetKinds)
        for (const Element* effect = presets->first_node(kind); effect; effect = effect->next_sibling(kind))
            loader->AddEffectPreset(effect);
}

void BackgroundBasic::Load()
{
    // The tree is read again here, so it must still be alive when Load runs.
    const Element* own = root ? root->first_node(name.c_str()) : nullptr;
    if (!own) {
        Core::LogError("Tank background \"" + name + "\": no element of that name in the backgrounds file");
        return;
    }
    // A missing section passes null, which loads nothing and logs nothing here.
    LoadSprites(own->first_node(section.c_str()));
}

void BackgroundBasic::LoadSprites(const Element* parent)
{
    if (!parent)
        return;
    for (const Element* element = parent->first_node("Sprite"); element; element = element->next_sibling("Sprite")) {
        // Each copy is a separate load: a count of 3 calls the loader three times, and zero or
        // less adds none. Copies that fail to load are left out, so the list holds no null.
        const int count = Xml::ReadIntOr(element, "count", 1);
        for (int i = 0; i < count; ++i)
            if (std::shared_ptr<Sprite2D> sprite = loader->LoadSprite(element))
                sprites.push_back(std::move(sprite));
    }
}

bool BackgroundBasic::IsSkipped(const Sprite2D& sprite, const Names& hidden) const
{
    // A sprite without a name can't be hidden, even by an empty entry in the list.
    return !sprite.name.empty() && std::find(hidden.begin(), hidden.end(), sprite.name) != hidden.end();
}

void BackgroundBasic::Draw(const Names& hidden)
{
    // Sprites are drawn in the order they were loaded.
    for (const auto& sprite : sprites)
        if (!IsSkipped(*sprite, hidden))
            sprite->Draw();
}

void BackgroundBasic::Update(float dt, const Names& hidden)
{
    // A hidden sprite receives no time, so dt passed meanwhile is not made up later.
    for (const auto& sprite : sprites)
        if (!IsSkipped(*sprite, hidden))
            sprite->Update(dt);
}

bool BackgroundBasic::MouseDown(const IPoint& point, const Names& hidden)
{
    bool taken = false;
    // The sprite's call stands before "|| taken", so every sprite that isn't hidden gets the press
    // even after one has taken it.
    for (const auto& sprite : sprites)
        if (!IsSkipped(*sprite, hidden))
            taken = sprite->MouseDown(point) || taken;
    return taken;
}

void BackgroundBasic::MouseUp(const IPoint& point, const Names& hidden)
{
    // The release goes out whether or not the sprite took the press.
    for (const auto& sprite : sprites)
        if (!IsSkipped(*sprite, hidden))
            sprite->MouseUp(point);
}

void BackgroundBasic::MouseMove(const IPoint& point, const Names& hidden)
{
    for (const auto& sprite : sprites)
        if (!IsSkipped(*sprite, hidden))
            sprite->MouseMove(point);
}

void BackgroundBasic::MouseWheel(int steps, const Names& hidden)
{
    for (const auto& sprite : sprites)
        if (!IsSkipped(*sprite, hidden))
            sprite->MouseWheel(steps);
}

bool BackgroundBasic::ContainsPoint(const IPoint& point, const Names& hidden)
{
    bool hit = false;
    for (const auto& sprite : sprites)
        if (!IsSkipped(*sprite, hidden))
            hit = sprite->ContainsPoint(point) || hit;
    return hit;
}

int BackgroundBasic::GetCursorState(const IPoint& point, const Names& hidden)
{
    // The highest state wins whatever the sprite order: 0, 2 and 1 give 2. With no sprites, or all
    // hidden, it stays 0.
    int state = 0;
    for (const auto& sprite : sprites)
        if (!IsSkipped(*sprite, hidden))
            state = std::max(state, sprite->GetCursorState(point));
    return state;
}
