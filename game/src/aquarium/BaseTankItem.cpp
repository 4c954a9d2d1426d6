/*
 * Gives tank items their pick ids and runs the fog pass around their model drawing. Ids come from
 * a counter shared by all items, and the picked id is shared too, so one read-back answers for
 * every item. DrawInTank sets fog and shader state on the device, and EndFogDraw must follow the
 * model's drawing to clear it again.
 */
#include "BaseTankItem.h"

#include "ThreeD.h"
#include "common/ShaderPass.h"
#include "state/GameInfo.h"

#include "render/RenderDeviceInterface.h"
#include "render/ResourceCatalog.h"
#include "render/ShaderProgram.h"

#include <algorithm>

std::uint32_t BaseTankItem::pickCounter = 0;
std::uint32_t BaseTankItem::pickedId = BaseTankItem::kNoPickedId;

namespace {

// The catalog's shader of that id when the device skins on the graphics
// card; null otherwise (the item then draws with the fixed pipeline).
Render::ShaderProgram* ShaderWithGpuSkinning(const char* id)
{
    Render::ResourceCatalog* catalog = Render::GetResourceCatalog();
    if (!Render::device || !catalog || !Render::device->SupportsGpuSkinning(0))
        return nullptr;
    return catalog->GetShader(id);
}

std::uint8_t Brightened(std::uint8_t channel, float factor)
{
    // The product is cut to a whole number and clamped before narrowing, since a byte would wrap:
    // 200 at factor 1.5 gives 300, stored as 255.
    const int value = static_cast<int>(static_cast<float>(channel) * factor);
    return static_cast<std::uint8_t>(std::clamp(value, 0, 255));
}

}  // namespace

BaseTankItem::BaseTankItem(const std::string& type, const std::string& id, const std::string& backgroundName)
    : type(type), id(id)
{
    // White is the pick target's background: no item takes it.
    if ((pickCounter & 0xFFFFFF) == kNoPickedId)
        ++pickCounter;
    // The id is the counter's low 24 bits, so it fits a colour's three bytes. After 0xFFFFFE the
    // counter skips to 0x1000000, which gives id 0, and ids repeat from there.
    pickId = pickCounter & 0xFFFFFF;
    ++pickCounter;
    SetFogFromBackground(backgroundName);
    // Chosen once, here: an item built while no device or catalog exists keeps the fixed pipeline
    // for its lifetime.
    fogShader = ShaderWithGpuSkinning(type == "fish" ? "FishFog" : "SpriteFog");
}

void BaseTankItem::SetFogFromBackground(const std::string& backgroundName)
{
    if (backgroundName.empty())
        return;
    const BackgroundDescription& background = gameInfo.GetBackgroundDescription(backgroundName);
    fogColour = background.fogColor;
    placementHeight = background.allowedPlacementHeight;
}

void BaseTankItem::DrawInTank(const std::string& kind, const math::Vector3& position, const math::Matrix4&)
{
    const ThreeD& view = TankView();
    // The factor is 1 on the floor and grows with height: at half the view height it is 1.5,
    // turning a fog channel of 100 into 150.
    const float factor = 1.0f + position.y / view.GetViewHeightAt(position);
    Color colour = fogColour;
    colour.red = Brightened(fogColour.red, factor);
    colour.green = Brightened(fogColour.green, factor);
    colour.blue = Brightened(fogColour.blue, factor);
    view.ApplyFog(colour, fogShader != nullptr, false);
    if (!fogShader || !view.IsFogEnabled())
        return;
    fogShader->Bind();
    // These matrices are read from the device, so the item's world transform must already be set
    // when the pass runs.
    if (kind != "fish" && Render::device) {
        const math::Matrix4 modelViewProjection = Render::device->GetWorldViewProjectionMatrix();
        const math::Matrix4 world = Render::device->GetWorldMatrix();
        SetVertexConstantIfUsed(*fogShader, "mModelViewProj", modelViewProjection.m, 16);
        SetVertexConstantIfUsed(*fogShader, "mModel", world.m, 16);
    }
    const std::array<float, 4> border = view.GetFogBorder(false);
    SetVertexConstantIfUsed(*fogShader, "fogBorder", border.data(), 4);
    const math::Vector3& light = view.GetLightPos();
    const float lightPos[4] = {light.x, light.y, light.z, 0.0f};
    SetVertexConstantIfUsed(*fogShader, "lightPos", lightPos, 4);
}

void BaseTankItem::EndFogDraw()
{
    TankView().DisableFog();
    if (fogShader && Render::device)
        Render::device->SetShaderProgram(nullptr);
}

bool BaseTankItem::LoadPickShader()
{
    // Only a found shader is kept; after a failure the next call looks again.
    if (!pickShader)
        pickShader = ShaderWithGpuSkinning("FishPick");
    return pickShader != nullptr;
}
