#include "tank/TankBackground.h"

#include "core/Log.h"
#include "core/files/Files.h"
#include "core/xml/XmlReaders.h"
#include "core/xml/XmlShape.h"
#include "render/RenderDeviceInterface.h"
#include "render/Texture.h"
#include "resources/ResourceManager.h"
#include "sprites/Sprite2D.h"
#include "sprites/SpriteLoader.h"
#include "state/GameInfo.h"
#include "state/GameTables.h"

#include <algorithm>

namespace {

constexpr float kLongestStep = 0.05f;  // seconds

// Registered as effect presets, grouped by kind in this order.
constexpr const char* kEffectPresetKinds[] = {"DistortionAnim", "AlphaAnim",       "RotationAnim", "RotationMouse",
                                              "ScaleAnim",      "Particles",       "DistortionMouse",
                                              "PosAlphaScale",  "AlphaScale",      "AlphaMouse"};

}  // namespace

TankBackground::TankBackground(const std::string& name) : name(name), loader(std::make_unique<SpriteLoader>())
{
    if (!name.empty())  // a tank not loaded yet has no background
        Load(gameInfo.getGlobalString("TankBackgrounds", ""));
}

TankBackground::~TankBackground() = default;

void TankBackground::Load(const std::string& fileName)
{
    int size = 0;
    std::unique_ptr<char[]> bytes = fileName.empty() ? nullptr : Core::ReadFileToMemory(fileName, &size, 1);
    if (!bytes) {
        Core::LogError("Tank background \"" + name + "\": the backgrounds file \"" + fileName + "\" cannot be read");
        return;
    }
    bytes[size] = '\0';
    rapidxml::xml_document<char> document;
    try {
        Core::ParseXmlInPlace(document, bytes.get(), fileName);
    } catch (const rapidxml::parse_error& error) {
        Core::LogError("Tank background \"" + name + "\": " + fileName + " does not parse (" + error.what() + ")");
        return;
    }
    const Element* root = document.first_node();
    const Element* own = root ? root->first_node(name.c_str()) : nullptr;
    if (!own) {
        Core::LogError("Tank background \"" + name + "\": no element of that name in " + fileName);
        return;
    }
    RegisterPresets(root);
    LoadLayer(own->first_node("DefaultBackground"), backgroundLayer);
    LoadLayer(own->first_node("DefaultForeground"), foregroundLayer);
}

void TankBackground::RegisterPresets(const Element* root)
{
    const Element* presets = root->first_node("Presets");
    if (!presets)
        return;
    for (const Element* sprite = presets->first_node("Sprite"); sprite; sprite = sprite->next_sibling("Sprite"))
        loader->AddSpritePreset(sprite);
    for (const char* kind : kEffectPresetKinds)
        for (const Element* effect = presets->first_node(kind); effect; effect = effect->next_sibling(kind))
            loader->AddEffectPreset(effect);
}

// Each "Sprite" of the section, "count" times (default 1), each built anew.
void TankBackground::LoadLayer(const Element* section, Layer& layer)
{
    if (!section)
        return;
    for (const Element* element = section->first_node("Sprite"); element; element = element->next_sibling("Sprite")) {
        const int count = Xml::ReadIntOr(element, "count", 1);
        for (int i = 0; i < count; ++i)
            if (std::shared_ptr<Sprite2D> sprite = loader->LoadSprite(element))
                layer.push_back(std::move(sprite));
    }
}

bool TankBackground::IsHidden(const Sprite2D& sprite) const
{
    return !sprite.name.empty() && std::find(upgrades.begin(), upgrades.end(), sprite.name) != upgrades.end();
}

void TankBackground::Draw()
{
    if (GetSpriteCount() == 0) {
        DrawPreview();
        return;
    }
    DrawLayer(backgroundLayer);
    DrawLayer(foregroundLayer);
}

// The arrival effects are plain drawings of the background until the
// backgrounds' own transition pictures exist.
void TankBackground::DrawTransitionMultitextured(float)
{
    Draw();
}

void TankBackground::DrawTransition(float)
{
    Draw();
}

void TankBackground::DrawLayer(const Layer& layer)
{
    for (const auto& sprite : layer)
        if (!IsHidden(*sprite))
            sprite->Draw();
}

void TankBackground::DrawPreview()
{
    if (!Render::device)
        return;
    const std::string& id = gameInfo.GetBackgroundDescription(name).previewTextureId;
    if (Render::Texture* picture = id.empty() ? nullptr : Core::resourceManager.GetTexture(id)) {
        picture->Bind(0, 0);
        picture->DrawIn(IPoint(0, 0), IRect(0, 0, Render::device->GetWidth(), Render::device->GetHeight()));
    }
}

void TankBackground::Update(float dt)
{
    dt = std::min(dt, kLongestStep);
    for (const Layer* layer : {&backgroundLayer, &foregroundLayer})
        for (const auto& sprite : *layer)
            if (!IsHidden(*sprite))
                sprite->Update(dt);
}

void TankBackground::ClearUpgrades()
{
    upgrades.clear();
}

void TankBackground::AddUpgrade(const std::string& upgradeName)
{
    upgrades.push_back(upgradeName);
}
