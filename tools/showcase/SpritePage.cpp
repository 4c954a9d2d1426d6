/*
 * Shows the sprite trees of one description file and passes the frame step, drawing and pointer on
 * to them. Open registers the presets, loads the trees and then attaches effects to the sprites by
 * name, in that order, since each stage looks up what the one before it made. Close drops it all,
 * so opening again starts afresh.
 */
#include "SpritePage.h"

#include "common/XmlFile.h"
#include "core/xml/XmlReaders.h"
#include "sprites/Sprite2D_Eff.h"

#include <cstring>
#include <functional>

SpritePage::SpritePage(const rapidxml::xml_node<char>* element)
    : ShowcasePage(element), fileName(Xml::ReadStringOr(element, "file", ""))
{
}

SpritePage::~SpritePage() = default;

void SpritePage::Open()
{
    // Without this a second Open would add the trees to those already there.
    Close();
    file = XmlFile::Open(fileName);
    const rapidxml::xml_node<char>* root = file ? file->GetRoot() : nullptr;
    if (!root)
        return;
    loader = std::make_unique<SpriteLoader>();
    // Presets are registered before a sprite is loaded, because sprites may refer to them.
    if (const rapidxml::xml_node<char>* presets = root->first_node("Presets")) {
        for (const rapidxml::xml_node<char>* preset = presets->first_node(); preset; preset = preset->next_sibling()) {
            if (std::strcmp(preset->name(), "Sprite") == 0)
                loader->AddSpritePreset(preset);
            else
                loader->AddEffectPreset(preset);
        }
    }
    for (const rapidxml::xml_node<char>* element = root->first_node("Sprite"); element;
         element = element->next_sibling("Sprite")) {
        if (std::shared_ptr<Sprite2D> tree = loader->LoadSprite(element))
            trees.push_back(tree);
    }
    // A second pass, after the whole file is loaded, because the names are looked up across all
    // the trees.
    for (const rapidxml::xml_node<char>* element = root->first_node("Sprite"); element;
         element = element->next_sibling("Sprite"))
        ApplyAttributes(element);
}

void SpritePage::ApplyAttributes(const rapidxml::xml_node<char>* element)
{
    // The name, the effects and the child sprites are read from the resolved description, which
    // need not be the element itself.
    const rapidxml::xml_node<char>* description = loader->ResolveSpritePreset(element);
    const std::shared_ptr<Sprite2D> sprite = FindSprite(Xml::ReadStringOr(description, "name", ""));
    // The kind check is what makes the static cast to Sprite2D_Eff valid. A missing sprite or one
    // of another kind gets no effects, but its children are still visited.
    if (sprite && sprite->kind == DisplayObject2D::kSpriteWithEffects) {
        for (const auto* attributes = description->first_node("attributes"); attributes;
             attributes = attributes->next_sibling("attributes"))
            loader->CreateEffect(std::static_pointer_cast<Sprite2D_Eff>(sprite), attributes);
    }
    for (const auto* child = description->first_node("Sprite"); child; child = child->next_sibling("Sprite"))
        ApplyAttributes(child);
}

std::shared_ptr<Sprite2D> SpritePage::FindSprite(const std::string& name) const
{
    // Held in a std::function so that the lambda can call itself.
    std::function<std::shared_ptr<Sprite2D>(const std::shared_ptr<DisplayObject2D>&)> search =
        [&](const std::shared_ptr<DisplayObject2D>& node) -> std::shared_ptr<Sprite2D> {
        // A plain display object is not a Sprite2D and is not returned even if the name fits; the
        // search goes on through its children.
        if (node->name == name && node->kind != DisplayObject2D::kDisplayObject)
            return std::static_pointer_cast<Sprite2D>(node);
        for (const auto& child : node->children)
            if (auto found = search(child))
                return found;
        return nullptr;
    };
    for (const auto& tree : trees)
        if (auto found = search(tree))
            return found;
    return nullptr;
}

void SpritePage::Close()
{
    trees.clear();
    loader.reset();
    file.reset();
}

void SpritePage::Update(float dt)
{
    for (const auto& tree : trees)
        tree->Update(dt);
}

void SpritePage::Draw()
{
    for (const auto& tree : trees)
        tree->Draw();
}

void SpritePage::MouseMove(const IPoint& point)
{
    for (const auto& tree : trees)
        tree->MouseMove(point);
}

void SpritePage::MouseDown(const IPoint& point)
{
    // The press stops at the first tree, in file order, that takes it; moves and releases go to
    // all of them.
    for (const auto& tree : trees)
        if (tree->MouseDown(point))
            return;
}

void SpritePage::MouseUp(const IPoint& point)
{
    for (const auto& tree : trees)
        tree->MouseUp(point);
}
