/*
 * Records the device's drawing state and marks what each change makes stale, leaving the GL work
 * for later. A changed value can set keyDirty when another program may be needed, set fixedDirty
 * or a stage's samplerDirty for GL state outside the program, or bump the version of a uniform
 * group. Setters that affect batched geometry flush it before storing the new value, since those
 * draws belong to the old state. Most compare first, so repeating a value costs no flush. The
 * defaults mark everything stale, so that the next draw starts from a full upload.
 */
#include "render/gl/GlDeviceState.h"

#include <algorithm>
#include <iterator>

namespace Render::Gl {

namespace {

// Lists the states whose value takes part in choosing the program, so a change dirties the key.
// AlphaFunc is here but AlphaRef is not: the reference value travels as a uniform, and changing it
// keeps the same program.
bool AffectsProgram(RenderState s)
{
    switch (s) {
    case RenderState::Lighting:
    case RenderState::AlphaTestEnable:
    case RenderState::AlphaFunc:
    case RenderState::FogEnable:
    case RenderState::FogTableMode:
    case RenderState::FogVertexMode:
    case RenderState::ClipPlaneEnable:
    case RenderState::VertexBlend:
    case RenderState::IndexedVertexBlendEnable:
        return true;
    default:
        return false;
    }
}

// Lists the states applied through GL's own fixed switches rather than through shader code.
// ClipPlaneEnable is in this list and in AffectsProgram, so changing it sets both flags.
bool AffectsFixedState(RenderState s)
{
    switch (s) {
    case RenderState::ZEnable:
    case RenderState::ZWriteEnable:
    case RenderState::ZFunc:
    case RenderState::CullMode:
    case RenderState::AlphaBlendEnable:
    case RenderState::SrcBlend:
    case RenderState::DestBlend:
    case RenderState::ColorWriteEnable:
    case RenderState::ClipPlaneEnable:
        return true;
    default:
        return false;
    }
}

// The uniform group a render state feeds, or GroupCount for none.
Program::Group UniformGroup(RenderState s)
{
    switch (s) {
    case RenderState::AlphaRef:
    case RenderState::TextureFactor:
        return Program::Constants;
    case RenderState::FogColor:
    case RenderState::FogStart:
    case RenderState::FogEnd:
    case RenderState::FogDensity:
        return Program::Fog;
    case RenderState::Ambient:
        return Program::Lights;
    default:
        return Program::GroupCount;
    }
}

// Depth testing starts enabled only when the device has a depth buffer. Every value is held as 32
// bits, so the float states are stored by bit pattern and must be read back the same way; FogEnd
// holds the bits of 1.0f, not the integer 1.
void SetDefaultRenderStates(std::uint32_t* render, bool depthBuffer)
{
    auto set = [render](RenderState s, std::uint32_t value) { render[static_cast<int>(s)] = value; };
    set(RenderState::ZEnable, depthBuffer ? 1 : 0);
    set(RenderState::ZWriteEnable, 1);
    set(RenderState::ZFunc, static_cast<std::uint32_t>(Cmp::LessEqual));
    set(RenderState::CullMode, static_cast<std::uint32_t>(Cull::Ccw));
    set(RenderState::Lighting, 1);
    set(RenderState::Ambient, 0);
    set(RenderState::AlphaBlendEnable, 0);
    set(RenderState::SrcBlend, static_cast<std::uint32_t>(Blend::One));
    set(RenderState::DestBlend, static_cast<std::uint32_t>(Blend::Zero));
    set(RenderState::AlphaTestEnable, 0);
    set(RenderState::AlphaRef, 0);
    set(RenderState::AlphaFunc, static_cast<std::uint32_t>(Cmp::Always));
    set(RenderState::FogEnable, 0);
    set(RenderState::FogColor, 0);
    set(RenderState::FogTableMode, static_cast<std::uint32_t>(FogMode::None));
    set(RenderState::FogVertexMode, static_cast<std::uint32_t>(FogMode::None));
    set(RenderState::FogStart, FloatBits(0.0f));
    set(RenderState::FogEnd, FloatBits(1.0f));
    set(RenderState::FogDensity, FloatBits(1.0f));
    set(RenderState::ColorWriteEnable, 0xF);
    set(RenderState::TextureFactor, 0xFFFFFFFF);
    set(RenderState::ClipPlaneEnable, 0);
    set(RenderState::VertexBlend, static_cast<std::uint32_t>(VertexBlendFlags::Disable));
    set(RenderState::IndexedVertexBlendEnable, 0);
}

// Only stage 0 starts active, modulating colour and taking alpha from its first argument, the
// texture. Later stages are disabled, and each stage i selects texture coordinate set i.
void SetDefaultStageStates(std::uint32_t stages[kMaxTextureStages][static_cast<int>(StageState::Count)])
{
    for (int i = 0; i < kMaxTextureStages; ++i) {
        auto set = [&](StageState s, std::uint32_t value) { stages[i][static_cast<int>(s)] = value; };
        set(StageState::ColorOp, static_cast<std::uint32_t>(i == 0 ? TextureOp::Modulate : TextureOp::Disable));
        set(StageState::ColorArg1, Arg::Texture);
        set(StageState::ColorArg2, Arg::Current);
        set(StageState::AlphaOp, static_cast<std::uint32_t>(i == 0 ? TextureOp::SelectArg1 : TextureOp::Disable));
        set(StageState::AlphaArg1, Arg::Texture);
        set(StageState::AlphaArg2, Arg::Current);
        set(StageState::TexCoordIndex, static_cast<std::uint32_t>(i));
        set(StageState::TextureTransformFlags, TextureTransform::Disable);
    }
}

}  // namespace

void Device::SetDefaultState()
{
    // The counter outlives the reset. If it started again, new versions could repeat numbers from
    // before and old uniform values could pass for current ones.
    const std::uint64_t counter = state->versionCounter;
    *state = State();
    state->versionCounter = counter;
    SetDefaultRenderStates(state->render, autoDepth != nullptr);
    SetDefaultStageStates(state->stage);
    for (int i = 0; i < kMaxTextureStages; ++i) {
        auto& sampler = state->sampler[i];
        sampler[static_cast<int>(SamplerState::AddressU)] = static_cast<std::uint32_t>(Address::Wrap);
        sampler[static_cast<int>(SamplerState::AddressV)] = static_cast<std::uint32_t>(Address::Wrap);
        sampler[static_cast<int>(SamplerState::AddressW)] = static_cast<std::uint32_t>(Address::Wrap);
        sampler[static_cast<int>(SamplerState::MagFilter)] = static_cast<std::uint32_t>(Filter::Point);
        sampler[static_cast<int>(SamplerState::MinFilter)] = static_cast<std::uint32_t>(Filter::Point);
        sampler[static_cast<int>(SamplerState::MipFilter)] = static_cast<std::uint32_t>(Filter::None);
        state->samplerDirty[i] = true;
        state->textureMatrices[i].SetIdentity();
    }
    for (auto& world : state->worlds)
        world.SetIdentity();
    state->view.SetIdentity();
    state->projection.SetIdentity();
    // The target, depth surface and viewport are taken from the device, so its back buffer,
    // automatic depth surface and parameters must be in place before this runs.
    state->renderTarget = backBuffer;
    state->depthStencil = autoDepth;
    state->viewport.width = params.backBufferWidth;
    state->viewport.height = params.backBufferHeight;
    state->framebufferDirty = true;
    state->fixedDirty = true;
    for (int group = 0; group < Program::GroupCount; ++group)
        state->Bump(static_cast<Program::Group>(group));
    // Clearing the record of what GL has bound stops later code from skipping a call on the
    // strength of state from before the reset.
    gl->cache = GlObjects::Cache();
}

// An unchanged value returns before the flush, so redundant sets do not split a batch. Otherwise
// the three classifiers decide independently what goes stale: FogStart only bumps the Fog group,
// while ClipPlaneEnable sets both dirty flags and bumps none.
void Device::SetRenderState(RenderState s, std::uint32_t value)
{
    std::uint32_t& current = state->render[static_cast<int>(s)];
    if (current == value)
        return;
    FlushBatch();
    current = value;
    if (AffectsProgram(s))
        state->keyDirty = true;
    if (AffectsFixedState(s))
        state->fixedDirty = true;
    const Program::Group group = UniformGroup(s);
    if (group != Program::GroupCount)
        state->Bump(group);
}

std::uint32_t Device::GetRenderState(RenderState s) const
{
    return state->render[static_cast<int>(s)];
}

void Device::SetTextureStageState(int stage, StageState s, std::uint32_t value)
{
    if (stage < 0 || stage >= kMaxTextureStages)
        return;
    std::uint32_t& current = state->stage[stage][static_cast<int>(s)];
    if (current != value) {
        FlushBatch();
        current = value;
        // Stage states are part of the program choice, so any real change dirties the key.
        state->keyDirty = true;
    }
}

std::uint32_t Device::GetTextureStageState(int stage, StageState s) const
{
    return stage >= 0 && stage < kMaxTextureStages ? state->stage[stage][static_cast<int>(s)] : 0;
}

// Sampler values never touch the program key. Only the flag of the stage concerned is set, so
// other stages need no new sampler setup.
void Device::SetSamplerState(int stage, SamplerState s, std::uint32_t value)
{
    if (stage < 0 || stage >= kMaxTextureStages)
        return;
    std::uint32_t& current = state->sampler[stage][static_cast<int>(s)];
    if (current != value) {
        FlushBatch();
        current = value;
        state->samplerDirty[stage] = true;
    }
}

std::uint32_t Device::GetSamplerState(int stage, SamplerState s) const
{
    return stage >= 0 && stage < kMaxTextureStages ? state->sampler[stage][static_cast<int>(s)] : 0;
}

void Device::SetTexture(int stage, Texture* texture)
{
    if (stage < 0 || stage >= kMaxTextureStages || state->textures[stage] == texture)
        return;
    FlushBatch();
    // The program depends on the kind of texture, not on which one is bound, so swapping two of
    // the same kind keeps it. The outgoing texture is asked for its kind here and must therefore
    // still be alive.
    const TextureKind before = state->textures[stage] ? state->textures[stage]->GetKind() : TextureKind::None;
    const TextureKind after = texture ? texture->GetKind() : TextureKind::None;
    state->textures[stage] = texture;
    if (before != after)
        state->keyDirty = true;
}

Texture* Device::GetTexture(int stage) const
{
    return stage >= 0 && stage < kMaxTextureStages ? state->textures[stage] : nullptr;
}

namespace {

// The matrix a transform slot names, or null for a slot the device lacks.
math::Matrix4* Slot(Device::State& s, TransformState which, Program::Group& group)
{
    const auto value = static_cast<std::uint32_t>(which);
    group = Program::Transforms;
    if (which == TransformState::View)
        return &s.view;
    if (which == TransformState::Projection)
        return &s.projection;
    // Slots from 16 are texture matrices and slots from 256 are world matrices, so 16 maps to
    // textureMatrices[0] and 257 to worlds[1] when blend matrices reach that far. Texture matrices
    // have their own uniform group; the rest share Transforms.
    if (value >= 16 && value < 16 + kMaxTextureStages) {
        group = Program::TextureMatrices;
        return &s.textureMatrices[value - 16];
    }
    if (value >= 256 && value < 256 + kMaxBlendMatrices)
        return &s.worlds[value - 256];
    return nullptr;
}

}  // namespace

void Device::SetTransform(TransformState which, const math::Matrix4& matrix)
{
    Program::Group group;
    math::Matrix4* slot = Slot(*state, which, group);
    if (!slot || std::equal(std::begin(matrix.m), std::end(matrix.m), std::begin(slot->m)))
        return;
    // BatchFollowsWorld is asked only for the World slot, and when it accepts the new matrix the
    // batch stays open across the change. Every other slot flushes.
    if (which != TransformState::World || !BatchFollowsWorld(matrix))
        FlushBatch();
    *slot = matrix;
    state->Bump(group);
    // Two slots feed a second group as well: projection also refreshes the viewport uniforms, and
    // view the light uniforms.
    if (which == TransformState::Projection)
        state->Bump(Program::Viewport);
    if (which == TransformState::View)
        state->Bump(Program::Lights);
}

void Device::GetTransform(TransformState which, math::Matrix4& matrix) const
{
    Program::Group group;
    const math::Matrix4* slot = Slot(*state, which, group);
    if (slot)
        matrix = *slot;
    else
        matrix.SetIdentity();
}

// Passes through SetTransform, so the flush and version rules apply, and a product equal to the
// current matrix changes nothing. For an unknown slot the read gives identity and the write is
// dropped.
void Device::MultiplyTransform(TransformState which, const math::Matrix4& matrix)
{
    math::Matrix4 current, product;
    GetTransform(which, current);
    matrix.Multiply(current, product);
    SetTransform(which, product);
}

Result Device::SetViewport(const Viewport& viewport)
{
    const Surface* target = state->renderTarget;
    const int width = target ? target->GetDesc().width : 0;
    const int height = target ? target->GetDesc().height : 0;
    // The rectangle must lie inside the current target. On an 800 wide target, x 100 with width
    // 700 passes and 701 fails. Without a target both limits are zero, so only an empty rectangle
    // at the origin passes. This runs before the equality test, so even an unchanged viewport is
    // refused if the target no longer holds it.
    if (viewport.x < 0 || viewport.y < 0 || viewport.width < 0 || viewport.height < 0 ||
        viewport.x + viewport.width > width || viewport.y + viewport.height > height)
        return Err::InvalidCall;
    const Viewport& current = state->viewport;
    if (current.x == viewport.x && current.y == viewport.y && current.width == viewport.width &&
        current.height == viewport.height && current.minZ == viewport.minZ && current.maxZ == viewport.maxZ)
        return Err::Ok;
    FlushBatch();
    state->viewport = viewport;
    state->fixedDirty = true;
    state->Bump(Program::Viewport);
    return Err::Ok;
}

void Device::GetViewport(Viewport& viewport) const
{
    viewport = state->viewport;
}

// There is no comparison with the stored plane, so each call with a valid index flushes and bumps.
// Which planes are active is a separate matter, set by ClipPlaneEnable.
void Device::SetClipPlane(int index, const float plane[4])
{
    if (index < 0 || index >= kMaxClipPlanes)
        return;
    FlushBatch();
    std::copy(plane, plane + 4, state->clipPlanes[index]);
    state->Bump(Program::ClipPlanes);
}

void Device::SetLight(int index, const Light& light)
{
    if (index < 0 || index >= kMaxLights)
        return;
    FlushBatch();
    // The old type must be compared before the light is overwritten. Moving or recolouring a light
    // only bumps its uniforms; the key changes when an enabled light switches type. A disabled
    // light can change type freely, because LightEnable dirties the key when it is turned on.
    if (state->lightEnabled[index] && state->lights[index].type != light.type)
        state->keyDirty = true;
    state->lights[index] = light;
    state->Bump(Program::Lights);
}

void Device::LightEnable(int index, bool enable)
{
    if (index < 0 || index >= kMaxLights || state->lightEnabled[index] == enable)
        return;
    FlushBatch();
    state->lightEnabled[index] = enable;
    state->keyDirty = true;
    state->Bump(Program::Lights);
}

void Device::SetMaterial(const Material& material)
{
    FlushBatch();
    state->material = material;
    // Material values share the Lights uniform group, so they are refreshed together with the
    // lights.
    state->Bump(Program::Lights);
}

void Device::SetFVF(std::uint32_t fvf)
{
    if (state->fvf != fvf) {
        FlushBatch();
        state->fvf = fvf;
        state->keyDirty = true;
    }
}

// Only stream 0 exists here and other indices are ignored. The buffer, offset and stride are
// simply recorded, with no flush and no dirty flag, and SetIndices works the same way.
void Device::SetStreamSource(int stream, VertexBuffer* buffer, std::size_t offset, int stride)
{
    if (stream != 0)
        return;
    state->stream = buffer;
    state->streamOffset = offset;
    state->streamStride = stride;
}

void Device::SetIndices(IndexBuffer* buffer)
{
    state->indices = buffer;
}

}  // namespace Render::Gl
