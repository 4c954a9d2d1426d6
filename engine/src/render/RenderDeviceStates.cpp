// Render and colour states, fog, lights, materials and clip rectangles.

#include "render/RenderDeviceImpl.h"

#include "render/Light.h"
#include "render/Material.h"
#include "render/ShaderProgram.h"
#include "render/Target.h"
#include "render/Texture.h"
#include "render/gl/GlDevice.h"

#include <iterator>
#include <type_traits>

namespace Render {

namespace {

std::uint32_t Flag(bool on) { return on ? 1u : 0u; }

// What ApplyTextureFactor changes of stage 0.
constexpr Gl::StageState kTextureFactorStates[] = {Gl::StageState::ColorOp,   Gl::StageState::ColorArg1,
                                                   Gl::StageState::ColorArg2, Gl::StageState::AlphaOp,
                                                   Gl::StageState::AlphaArg1, Gl::StageState::AlphaArg2};

// Maps the kFog values to the device's modes; a kind outside the three cases turns the fog formula
// off instead of failing.
Gl::FogMode FogModeOf(int kind)
{
    switch (kind) {
    case kFogExp: return Gl::FogMode::Exp;
    case kFogExp2: return Gl::FogMode::Exp2;
    case kFogLinear: return Gl::FogMode::Linear;
    default: return Gl::FogMode::None;
    }
}

Gl::ColorValue ToGl(const SceneGraph::ColorValue& c)
{
    Gl::ColorValue value;
    value.r = c.r;
    value.g = c.g;
    value.b = c.b;
    value.a = c.a;
    return value;
}

}  // namespace

void RenderDeviceImpl::SetCulling(bool enabled)
{
    if (glDevice)
        glDevice->SetRenderState(Gl::RenderState::CullMode,
                                 static_cast<std::uint32_t>(enabled ? Gl::Cull::Cw : Gl::Cull::None));
}

// The mode indexes a table of source and destination factors. Mode 0 is the usual mix by source
// alpha, mode 2 adds the source weighted by its alpha, and mode 3 overwrites the destination.
void RenderDeviceImpl::SetBlendMode(int mode)
{
    static const Gl::Blend factors[5][2] = {
        {Gl::Blend::SrcAlpha, Gl::Blend::InvSrcAlpha}, {Gl::Blend::DestColor, Gl::Blend::Zero},
        {Gl::Blend::SrcAlpha, Gl::Blend::One},         {Gl::Blend::One, Gl::Blend::Zero},
        {Gl::Blend::Zero, Gl::Blend::InvSrcColor},
    };
    // The mode is remembered even when it is out of range or the device is closed; in both cases
    // the device's factors stay as they were.
    blendMode = mode;
    if (mode < 0 || mode > 4 || !glDevice)
        return;
    glDevice->SetRenderState(Gl::RenderState::SrcBlend, static_cast<std::uint32_t>(factors[mode][0]));
    glDevice->SetRenderState(Gl::RenderState::DestBlend, static_cast<std::uint32_t>(factors[mode][1]));
}

void RenderDeviceImpl::SetFogEnabled(bool enabled)
{
    if (glDevice)
        glDevice->SetRenderState(Gl::RenderState::FogEnable, Flag(enabled));
}

bool RenderDeviceImpl::IsFogEnabled()
{
    // The answer is read from the device rather than from a copy kept here, so it is false while
    // no device is open.
    return glDevice && glDevice->GetRenderState(Gl::RenderState::FogEnable) != 0;
}

void RenderDeviceImpl::SetAlphaBlending(bool enabled)
{
    if (glDevice)
        glDevice->SetRenderState(Gl::RenderState::AlphaBlendEnable, Flag(enabled));
}

// The mask has one bit per channel: red 1, green 2, blue 4, alpha 8. Writing colour but not alpha
// gives 1 + 2 + 4 = 7.
void RenderDeviceImpl::SetColorWriteMask(bool red, bool green, bool blue, bool alpha)
{
    if (glDevice)
        glDevice->SetRenderState(Gl::RenderState::ColorWriteEnable,
                                 Flag(red) + 2 * Flag(green) + 4 * Flag(blue) + 8 * Flag(alpha));
}

void RenderDeviceImpl::SetLighting(bool enabled)
{
    if (glDevice)
        glDevice->SetRenderState(Gl::RenderState::Lighting, Flag(enabled));
}

bool RenderDeviceImpl::IsLightingEnabled()
{
    return glDevice && glDevice->GetRenderState(Gl::RenderState::Lighting) != 0;
}

// A reference of 0 switches the test off. With any other value a pixel passes when its alpha is at
// least the reference, so 128 keeps alpha 128 to 255.
void RenderDeviceImpl::SetAlphaTest(int reference)
{
    alphaTestReference = reference;
    if (!glDevice)
        return;
    glDevice->SetRenderState(Gl::RenderState::AlphaTestEnable, Flag(reference != 0));
    // With the test off, the reference and comparison on the device are left alone; the next
    // non-zero reference sets both again.
    if (reference == 0)
        return;
    glDevice->SetRenderState(Gl::RenderState::AlphaRef, static_cast<std::uint32_t>(reference));
    glDevice->SetRenderState(Gl::RenderState::AlphaFunc, static_cast<std::uint32_t>(Gl::Cmp::GreaterEqual));
}

void RenderDeviceImpl::SetDepthTest(bool enabled)
{
    if (!glDevice)
        return;
    // Testing and writing are switched together, so drawing with the test off leaves the depth
    // buffer unchanged.
    glDevice->SetRenderState(Gl::RenderState::ZEnable, Flag(enabled));
    glDevice->SetRenderState(Gl::RenderState::ZWriteEnable, Flag(enabled));
}

void RenderDeviceImpl::ClearDepth()
{
    // Clearing depth needs a depth surface, and a target made without one has none bound while it
    // is drawn to. 1.0 is the far end of the depth range.
    if (glDevice && glDevice->GetDepthStencilSurface())
        glDevice->Clear(Gl::Clear::ZBuffer, 0, 1.0f, 0);
}

// Turns on blending with three stored weights per vertex, the fourth being what is left to 1, and
// lets vertices choose their matrices by index.
void RenderDeviceImpl::SetVertexBlending(bool enabled)
{
    if (!glDevice)
        return;
    glDevice->SetRenderState(Gl::RenderState::VertexBlend,
                             static_cast<std::uint32_t>(enabled ? Gl::VertexBlendFlags::Weights3
                                                                : Gl::VertexBlendFlags::Disable));
    glDevice->SetRenderState(Gl::RenderState::IndexedVertexBlendEnable, Flag(enabled));
}

void RenderDeviceImpl::SetFog(float start, float end, float density, int kind, int perVertex, Color colour)
{
    if (!glDevice)
        return;
    // Render states are 32-bit integers, so the floats are passed as their bit patterns; a numeric
    // cast would turn a density of 0.5 into 0.
    glDevice->SetRenderState(Gl::RenderState::FogDensity, Gl::FloatBits(density));
    glDevice->SetRenderState(Gl::RenderState::FogStart, Gl::FloatBits(start));
    glDevice->SetRenderState(Gl::RenderState::FogEnd, Gl::FloatBits(end));
    // Only one of the two mode states is written, and the other keeps its value: perVertex equal
    // to 1 picks the vertex mode, any other number the table mode.
    glDevice->SetRenderState(perVertex == 1 ? Gl::RenderState::FogVertexMode : Gl::RenderState::FogTableMode,
                             static_cast<std::uint32_t>(FogModeOf(kind)));
    // The channels are packed as ARGB with full alpha: red 255, green 128, blue 0 gives
    // 0xFFFF8000.
    glDevice->SetRenderState(Gl::RenderState::FogColor,
                             0xFF000000u + colour.red * 65536u + colour.green * 256u + colour.blue);
}

// Makes the current colour an input of stage 0 until ReleaseTextureFactor puts the stage back.
// SetCurrentColor and SetCurrentAlpha only store the colour, so a change of colour needs another
// call here to reach the device.
void RenderDeviceImpl::ApplyTextureFactor()
{
    if (!glDevice)
        return;
    static_assert(std::size(kTextureFactorStates) == std::extent_v<decltype(stage0BeforeTextureFactor)>);
    // The stage is saved on the first call only. A repeated call would otherwise save the factor's
    // own settings, and ReleaseTextureFactor would restore those instead of the original ones.
    if (!textureFactorApplied) {
        for (std::size_t i = 0; i < std::size(kTextureFactorStates); ++i)
            stage0BeforeTextureFactor[i] = glDevice->GetTextureStageState(0, kTextureFactorStates[i]);
        textureFactorApplied = true;
    }
    glDevice->SetRenderState(Gl::RenderState::TextureFactor, currentColor);
    const bool targetBound = stage0Target && stage0Target->bound;
    // With a texture or target bound, the operations and second arguments stay as the bind set
    // them, so after a default bind the factor multiplies the texture. With nothing bound the
    // factor is multiplied with the current colour instead.
    if (!GetBoundTexture() && !targetBound) {
        const auto modulate = static_cast<std::uint32_t>(Gl::TextureOp::Modulate);
        glDevice->SetTextureStageState(0, Gl::StageState::ColorOp, modulate);
        glDevice->SetTextureStageState(0, Gl::StageState::ColorArg2, Gl::Arg::Current);
        glDevice->SetTextureStageState(0, Gl::StageState::AlphaOp, modulate);
        glDevice->SetTextureStageState(0, Gl::StageState::AlphaArg2, Gl::Arg::Current);
    }
    glDevice->SetTextureStageState(0, Gl::StageState::ColorArg1, Gl::Arg::TFactor);
    glDevice->SetTextureStageState(0, Gl::StageState::AlphaArg1, Gl::Arg::TFactor);
}

void RenderDeviceImpl::ReleaseTextureFactor()
{
    if (!glDevice || !textureFactorApplied)
        return;
    // The saved values overwrite whatever was written to these six states of stage 0 since the
    // first ApplyTextureFactor.
    for (std::size_t i = 0; i < std::size(kTextureFactorStates); ++i)
        glDevice->SetTextureStageState(0, kTextureFactorStates[i], stage0BeforeTextureFactor[i]);
    textureFactorApplied = false;
}

// Switching off clears the bound flags but keeps stage0Texture and stage0Target, which is how
// switching on again finds what to put back on stage 0. Higher stages are emptied either way and
// need a new bind.
void RenderDeviceImpl::SetTexturing(bool enabled)
{
    if (!glDevice)
        return;
    for (int stage = 0; stage < stagesInUse; ++stage)
        glDevice->SetTexture(stage, nullptr);
    if (!enabled) {
        stagesInUse = 0;
        if (stage0Texture)
            stage0Texture->isBound = false;
        if (stage0Target)
            stage0Target->bound = false;
        return;
    }
    stagesInUse = 1;
    Gl::Texture* again = nullptr;
    // A texture takes precedence over a target. With neither recorded, null is set and stage 0
    // stays empty.
    if (stage0Texture) {
        stage0Texture->isBound = true;
        again = stage0Texture->deviceHandle;
    } else if (stage0Target) {
        stage0Target->bound = true;
        again = stage0Target->texture;
    }
    glDevice->SetTexture(0, again);
}

void RenderDeviceImpl::SetCurrentColor(const Color& colour)
{
    currentColor = colour.ToARGB();
}

Color RenderDeviceImpl::GetCurrentColor()
{
    return Color::FromARGB(currentColor);
}

void RenderDeviceImpl::SetCurrentAlpha(int alpha)
{
    // The colour part becomes white, so whatever SetCurrentColor stored is lost and only the fade
    // remains: alpha 128 gives 0x80FFFFFF.
    currentColor = (static_cast<std::uint32_t>(alpha) << 24) + 0xFFFFFFu;
}

void RenderDeviceImpl::SetLight(std::shared_ptr<SceneGraph::Light> light)
{
    // The light takes the next free device slot. Null or disabled lights, and those beyond
    // kMaxLights, are dropped without a message and use no slot.
    if (!light || !light->enabled || !glDevice || lightsEnabled >= static_cast<std::uint32_t>(Gl::kMaxLights))
        return;
    Gl::Light l;
    const int type = light->GetType();
    // Any type other than Point and Spot is treated as directional.
    l.type = type == SceneGraph::Light::Point  ? Gl::LightType::Point
             : type == SceneGraph::Light::Spot ? Gl::LightType::Spot
                                               : Gl::LightType::Directional;
    l.diffuse = ToGl(light->diffuse);
    l.specular = ToGl(light->specular);
    l.ambient = ToGl(light->ambient);
    const math::Vector3 at = light->position, towards = light->direction;
    l.position[0] = at.x;
    l.position[1] = at.y;
    l.position[2] = at.z;
    l.direction[0] = towards.x;
    l.direction[1] = towards.y;
    l.direction[2] = towards.z;
    // Range and attenuation are copied only for lights with a place to measure distance from; the
    // cone values below are for spots alone. Otherwise the fields keep the defaults of Gl::Light.
    if (l.type != Gl::LightType::Directional) {
        l.range = light->range;
        l.attenuation0 = light->attenuation0;
        l.attenuation1 = light->attenuation1;
        l.attenuation2 = light->attenuation2;
    }
    if (l.type == Gl::LightType::Spot) {
        l.falloff = light->falloff;
        l.theta = light->theta;
        l.phi = light->phi;
    }
    glDevice->SetLight(static_cast<int>(lightsEnabled), l);
    glDevice->LightEnable(static_cast<int>(lightsEnabled), true);
    // Counting after the slot is filled keeps lightsEnabled both the number of lights and the
    // index of the next one.
    ++lightsEnabled;
}

// The picture goes to the stage of the current program's sampler
// "diffuseTexture" when it has one, else to stage 0.
void RenderDeviceImpl::SetMaterial(std::shared_ptr<SceneGraph::Material> material)
{
    if (!material || !glDevice)
        return;
    Gl::Material m;
    m.diffuse = ToGl(material->GetDiffuse());
    m.ambient = ToGl(material->GetAmbient());
    m.specular = ToGl(material->GetSpecular());
    m.emissive = ToGl(material->GetEmissive());
    m.power = material->GetPower();
    glDevice->SetMaterial(m);
    ShaderProgram* program = currentShaderProgram;
    // For a sampler constant the register is the texture stage, so a program with "diffuseTexture"
    // in register 2 gets the picture on stage 2.
    const int stage = program && program->HasPixelConstant("diffuseTexture")
                          ? program->GetPixelConstantRegister("diffuseTexture")
                          : 0;
    // A target wins over a texture. A material with neither binds nothing, so the earlier binding
    // stays.
    if (material->GetTarget())
        BindTarget(material->GetTarget(), stage, 0);
    else if (material->GetTexture())
        Bind(material->GetTexture(), stage, 0);
}

// Limits drawing to the chosen edges of a rectangle by adding one clip plane per edge to those
// already active, so nested rectangles intersect. Each call made with an open device needs its own
// PopClipRect.
void RenderDeviceImpl::PushClipRect(IRect rect, bool xEdge, bool topEdge, bool rightEdge, bool bottomEdge)
{
    if (!glDevice)
        return;
    const math::Matrix4 world = GetWorldMatrix();
    // Corners run (x, y), (x, y + height), (x + width, y + height), (x + width, y). Side i joins
    // corner i to the next, which gives the order of the edges array; topEdge is the side at y +
    // height, since y points up.
    const float xs[4] = {static_cast<float>(rect.x), static_cast<float>(rect.x), static_cast<float>(rect.x + rect.width),
                         static_cast<float>(rect.x + rect.width)};
    const float ys[4] = {static_cast<float>(rect.y), static_cast<float>(rect.y + rect.height),
                         static_cast<float>(rect.y + rect.height), static_cast<float>(rect.y)};
    float px[4], py[4];
    // The planes are built from transformed corners, so they follow a moved, scaled or rotated
    // world matrix. Later changes of that matrix do not move them.
    for (int i = 0; i < 4; ++i) {
        px[i] = xs[i] * world.m[0] + ys[i] * world.m[4] + world.m[12];
        py[i] = xs[i] * world.m[1] + ys[i] * world.m[5] + world.m[13];
    }
    // The count from before this rectangle is saved even if no edge is chosen, so the matching pop
    // always finds its own entry.
    clipStack.push_back(clipPlaneCount);
    const bool edges[4] = {xEdge, topEdge, rightEdge, bottomEdge};
    for (int side = 0; side < 4; ++side) {
        if (!edges[side])
            continue;
        // The plane through corners side and side + 1, facing the corner opposite.
        const int a = side, b = (side + 1) % 4, opposite = (side + 2) % 4;
        // For the rectangle 10, 20, 100, 50 under an identity matrix, side 0 runs from (10, 20) to
        // (10, 70) and gives the plane -50, 0, 0, 500. The opposite corner (110, 70) yields -5000,
        // so the signs are turned to 50, 0, 0, -500, which keeps x >= 10.
        float plane[4] = {-(py[b] - py[a]), px[b] - px[a], 0.0f, 0.0f};
        plane[3] = -(plane[0] * px[a] + plane[1] * py[a]);
        if (plane[0] * px[opposite] + plane[1] * py[opposite] + plane[3] < 0.0f)
            for (float& value : plane)
                value = -value;
        glDevice->SetClipPlane(static_cast<int>(clipPlaneCount), plane);
        ++clipPlaneCount;
    }
    // One bit is set per active plane: 4 planes give 16 - 1 = 15. The limit of 31 keeps the shift
    // within the 32-bit value.
    glDevice->SetRenderState(Gl::RenderState::ClipPlaneEnable, (1u << std::min(clipPlaneCount, 31u)) - 1);
}

void RenderDeviceImpl::PopClipRect()
{
    if (clipStack.empty())
        return;
    // Going back to the saved count drops the planes of the last rectangle. Their equations stay
    // in the device but are no longer enabled, and the next push writes over them.
    clipPlaneCount = clipStack.back();
    clipStack.pop_back();
    if (glDevice)
        glDevice->SetRenderState(Gl::RenderState::ClipPlaneEnable, (1u << std::min(clipPlaneCount, 31u)) - 1);
}

}  // namespace Render
