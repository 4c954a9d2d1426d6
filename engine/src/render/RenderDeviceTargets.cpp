// Render targets, the pick target and copies of targets into textures.

#include "render/RenderDeviceImpl.h"

#include "core/Log.h"
#include "core/math/MathFunctions.h"
#include "render/Target.h"
#include "render/Texture.h"
#include "render/gl/GlDevice.h"
#include "render/gl/SurfaceCopy.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace Render {

namespace {

// Equals the white that BeginPickTarget clears to, with alpha masked off, so a pixel nothing was
// drawn on reads as this value. ReadPickPixel also returns it on failure, hence no pickable object
// can use 0xFFFFFF.
constexpr std::uint32_t kNothingPicked = 0xFFFFFF;

Gl::Format TargetFormat(bool alpha)
{
    return alpha ? Gl::Format::A8R8G8B8 : Gl::Format::X8R8G8B8;
}

// Releases a surface obtained for one operation when it goes out of scope.
using SurfaceHolder = std::unique_ptr<Gl::Surface, Gl::ReleaseResource>;

}  // namespace

Target* RenderDeviceImpl::CreateRenderTarget(int width, int height, bool alpha, bool multisample, bool depth)
{
    auto* target = new Target(width, height);
    targets.push_back(target);
    target->alpha = alpha;
    target->depth = depth;
    // Multisampling is only a wish here: it is dropped at once when the device's level is 0, and
    // CreateTargetSurfaces may still drop it.
    target->multisampled = multisample && multisampleLevel != 0;
    CreateTargetSurfaces(target);
    // The target is returned and stays in targets even when its surfaces could not be made;
    // BeginRenderToTarget ignores it while it has no colour surface.
    return target;
}

// The texture, colour surface and depth surface of a target of its surface
// size; a multisampled colour surface that cannot be made falls back to the
// texture's own level.
bool RenderDeviceImpl::CreateTargetSurfaces(Target* target)
{
    if (!glDevice)
        return false;
    const int width = target->surfaceWidth, height = target->surfaceHeight;
    const Gl::Format format = TargetFormat(target->alpha);
    glDevice->CreateTexture(width, height, 1, Gl::Usage::RenderTarget, format, Gl::Pool::Default, target->texture);
    const MultisampleChoice multisample = target->multisampled ? ChooseMultisample() : MultisampleChoice();
    // No samples means that no separate colour surface is tried, and the texture's level is drawn
    // to directly.
    if (multisample.samples == 0 ||
        Gl::Failed(glDevice->CreateRenderTarget(width, height, format, multisample.samples, multisample.quality, false,
                                                target->colorSurface))) {
        // The flag must follow what was really made, because EndRenderToTarget uses it to decide
        // whether the colour surface has to be copied into the texture.
        target->multisampled = false;
        target->colorSurface = target->texture ? target->texture->GetSurfaceLevel(0) : nullptr;
    }
    if (target->depth) {
        // Colour and depth surfaces used together need the same sampling, so this is worked out
        // after the fallback above has settled the flag.
        const int samples = target->multisampled ? multisample.samples : 0;
        glDevice->CreateDepthStencilSurface(width, height, Gl::Format::D16, samples,
                                            target->multisampled ? multisample.quality : 0, false,
                                            target->depthSurface);
    }
    return target->colorSurface != nullptr;
}

void RenderDeviceImpl::DeleteRenderTarget(Target*& target)
{
    if (!target)
        return;
    // Each pointer the device keeps to this target is dropped before the delete; one left behind
    // would dangle.
    if (target == stage0Target) {
        target->bound = false;
        stage0Target = nullptr;
    }
    if (target == pickTarget)
        pickTarget = nullptr;
    // This has to come before the delete, because EndRenderToTarget still reads the current target
    // to copy its samples.
    if (target == currentTarget)
        EndRenderToTarget();  // drawing goes back to the back buffer
    // EndRenderToTarget returns early, with currentTarget still set, when the device is closed or
    // the back buffer cannot be had; this covers those cases.
    if (target == currentTarget)
        currentTarget = nullptr;
    targets.erase(std::remove(targets.begin(), targets.end(), target), targets.end());
    delete target;
    target = nullptr;
}

// Redirects drawing to the target, clears it and sets a projection of its size. EndRenderToTarget
// undoes this, including the scene and the pushed matrix.
void RenderDeviceImpl::BeginRenderToTarget(Target* target, Color clearColour)
{
    // Nothing has been begun on this return, not even the matrix push, so an EndRenderToTarget
    // after it would be unmatched. ReadPickPixel checks renderingToTarget for this reason.
    if (!target || !glDevice || !target->colorSurface)
        return;
    renderingToTarget = true;
    glDevice->SetRenderTarget(0, target->colorSurface);
    // A target without depth sets null here, which takes the previous depth surface away instead
    // of leaving one of another size bound; the clear flags below then omit depth.
    glDevice->SetDepthStencilSurface(target->depthSurface);
    const std::uint32_t flags = Gl::Clear::Target | (target->depthSurface ? Gl::Clear::ZBuffer : 0u);
    glDevice->Clear(flags, clearColour.ToARGB(), 1.0f, 0);
    glDevice->BeginScene();
    nearPlane = defaultNearPlane;
    farPlane = defaultFarPlane;
    const float height = static_cast<float>(target->surfaceHeight);
    SetOrthoProjection(static_cast<float>(target->surfaceWidth), height, defaultNearPlane, defaultFarPlane);
    // y stays upwards while the surface's rows run top-down: the picture's
    // bottom lands in row 0, which texture coordinate v = 0 reads.
    PushMatrix();
    Scale(1.0f, -1.0f, 1.0f);
    Translate(math::Vector3(0.0f, -height, 0.0f));
    target->pictureLost = false;
    currentTarget = target;
}

void RenderDeviceImpl::EndRenderToTarget()
{
    if (!glDevice)
        return;
    glDevice->EndScene();
    renderingToTarget = false;
    // Takes back the flipping matrix pushed by BeginRenderToTarget. It stands before the
    // back-buffer checks so that a failure there does not leave the matrix on the stack.
    PopMatrix();
    Gl::Surface* backBuffer = nullptr;
    const Gl::Result found = glDevice->GetBackBuffer(backBuffer);
    if (Gl::Failed(found)) {
        Core::ShowError("GetBackBuffer return code " + std::to_string(found));
        return;
    }
    const Gl::Result set = glDevice->SetRenderTarget(0, backBuffer);
    if (set == Gl::Err::InvalidCall)
        Core::ShowError("SetRenderTarget returned D3DERR_INVALIDCALL");
    else if (Gl::Failed(set))
        Core::ShowError("SetRenderTarget returned code #" + std::to_string(set));
    glDevice->SetDepthStencilSurface(defaultDepthSurface);
    // A multisampled target was drawn on a separate surface, and this copy brings the result into
    // the texture that binds read. Otherwise the colour surface is the texture's own level and no
    // copy is needed.
    if (currentTarget && currentTarget->multisampled && currentTarget->texture)
        glDevice->StretchRect(currentTarget->colorSurface, nullptr, currentTarget->texture->GetSurfaceLevel(0), nullptr,
                              Gl::Filter::None);
    currentTarget = nullptr;
}

void RenderDeviceImpl::BeginPickTarget()
{
    if (!glDevice)
        return;
    // The pick target is made on first use and then kept at that size until DeletePickTarget; a
    // later change of GetWidth or GetHeight does not resize it. It gets no texture, since it is
    // read by locking its colour surface.
    if (!pickTarget) {
        const int width = GetWidth(), height = GetHeight();
        pickTarget = new Target(width, height);
        targets.push_back(pickTarget);
        pickTarget->alpha = true;
        pickTarget->depth = true;
        glDevice->CreateRenderTarget(width, height, Gl::Format::A8R8G8B8, 0, 0, true, pickTarget->colorSurface);
        glDevice->CreateDepthStencilSurface(width, height, Gl::Format::D16, 0, 0, false, pickTarget->depthSurface);
    }
    // White is the value that ReadPickPixel reports as nothing picked.
    BeginRenderToTarget(pickTarget, Color::FromRGBA(255, 255, 255, 255));
    pickTargetActive = true;
}

std::uint32_t RenderDeviceImpl::ReadPickPixel(const IPoint& point)
{
    pickTargetActive = false;
    if (!pickTarget || !pickTarget->colorSurface)
        return kNothingPicked;
    // Drawing must have ended before the surface is locked, and this also returns later drawing to
    // the back buffer.
    if (renderingToTarget)
        EndRenderToTarget();
    const int top = GetHeight() - point.y;
    const Gl::PixelRect pixel{point.x, top, point.x + 1, top + 1};
    Gl::LockedRect locked;
    if (Gl::Failed(pickTarget->colorSurface->LockRect(locked, &pixel, Gl::Lock::ReadOnly)))
        return kNothingPicked;
    std::uint32_t value;
    std::memcpy(&value, locked.bits, sizeof value);
    pickTarget->colorSurface->UnlockRect();
    // The top byte is alpha, so masking leaves the drawn colour as the identifier: 0xFF000102
    // gives 0x000102, that is 258.
    return value & 0xFFFFFF;
}

void RenderDeviceImpl::DeletePickTarget()
{
    if (pickTarget) {
        // The local copy matters. DeleteRenderTarget takes its argument by reference and sets
        // pickTarget to null on the way; given pickTarget itself, it would lose the pointer before
        // the delete and free nothing.
        Target* target = pickTarget;
        DeleteRenderTarget(target);
    }
    pickTargetActive = false;
}

void RenderDeviceImpl::BindTarget(Target* target, int stage, int mode)
{
    if (!target)
        return;
    ForgetStage0Bindings();
    // The projective bit is removed, so a target is sampled with the stage's own coordinates. A
    // mode holding nothing but that bit becomes 0 and gets the default combination.
    const int combineMode = static_cast<int>(static_cast<std::uint32_t>(mode) & ~kCombineProjective);
    if (stage == 0)
        DisableStagesBeforeStage0Bind(combineMode);
    stage0Target = target;
    if (glDevice)
        SetStageTexture(stage, target->texture, target->filter, target->addressMode, combineMode,
                        Gl::TextureOp::Modulate);
}

// A lighter bind than BindTarget: it sets the texture, the sampling and the first colour argument,
// while the operations, the other arguments and the higher stages keep their state.
void RenderDeviceImpl::BindTargetStage0(Target* target)
{
    if (!target)
        return;
    ForgetStage0Bindings();
    stage0Target = target;
    if (!glDevice)
        return;
    glDevice->SetTexture(0, target->texture);
    glDevice->SetTextureStageState(0, Gl::StageState::ColorArg1, Gl::Arg::Diffuse);
    SetSampler(0, target->filter, target->addressMode);
}

bool RenderDeviceImpl::CopyTargetToTexture(Target* target, Texture* texture)
{
    if (!target || !texture || !target->IsValid() || !target->colorSurface || !glDevice)
        return false;
    ImageData& image = texture->image;
    image.pixelType = 1;
    image.bytesPerPixel = 4;
    image.hasAlpha = true;
    // The picture takes the target's size rounded up to powers of two: 800 x 600 becomes 1024 x
    // 1024.
    image.width = math::NextPowerOfTwo(unsigned(target->width));
    image.height = math::NextPowerOfTwo(unsigned(target->height));
    const Gl::SurfaceDesc& desc = target->colorSurface->GetDesc();
    Gl::Surface* made = nullptr;
    // Render target data can only be read into a system memory surface of the same size and
    // format, hence the temporary surface described by the target itself.
    if (Gl::Failed(glDevice->CreateOffscreenPlainSurface(desc.width, desc.height, desc.format, Gl::Pool::SystemMem, made)))
        return false;
    const SurfaceHolder copy(made);
    Gl::Surface* level = texture->deviceHandle ? texture->deviceHandle->GetSurfaceLevel(0) : nullptr;
    // The pixels travel from the target to the temporary surface and from there into the texture's
    // level. The texture must already have a device texture, as none is created here.
    if (!level || Gl::Failed(glDevice->GetRenderTargetData(target->colorSurface, copy.get())) ||
        Gl::Failed(Gl::LoadSurfaceFromSurface(level, copy.get())))
        return false;
    Gl::LockedRect locked;
    if (Gl::Failed(level->LockRect(locked, nullptr, Gl::Lock::ReadOnly)))
        return false;
    // The smallest of the three sizes keeps the copy inside both the level and the shared buffer.
    // For 1024 x 1024 the picture alone asks for 4194304 bytes.
    const std::size_t bytes = std::min<std::size_t>({static_cast<std::size_t>(4) * image.width * image.height,
                                                      texture->deviceHandle->GetLevelBytes(0), kSharedPixelBufferSize});
    // The shared buffer is filled before CopyFromBuffer is called, and whatever it held is
    // overwritten.
    std::memcpy(SharedPixelBuffer(), locked.bits, bytes);
    image.CopyFromBuffer();
    level->UnlockRect();
    texture->uploaded = true;
    return true;
}

}  // namespace Render
