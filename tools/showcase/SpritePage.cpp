#include "SpritePage.h"

#include "app/XmlFile.h"
#include "core/xml/XmlReaders.h"
#include "sprites/Sprite2D.h"

#include <cstring>

SpritePage::SpritePage(const rapidxml::xml_node<char>* element)
    : ShowcasePage(element), fileName(Xml::ReadStringOr(element, "file", ""))
{
}

SpritePage::~SpritePage() = default;

void SpritePage::Open()
{
    Close();
    file = XmlFile::Open(fileName);
    const rapidxml::xml_node<char>* root = file ? file->GetRoot() : nullptr;
    if (!root)
        return;
    loader = std::make_unique<SpriteLoader>();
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
    for (const auto& tree : trees)
        if (tree->MouseDown(point))
            return;
}

void SpritePage::MouseUp(const IPoint& point)
{
    for (const auto& tree : trees)
        tree->MouseUp(point);
}
