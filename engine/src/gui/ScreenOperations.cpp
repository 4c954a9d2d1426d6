// The screen's animated layer operations: queueing, advancing, completing
// and drawing them.
#include "gui/ScreenImpl.h"

#include "core/math/Easing.h"
#include "core/math/Vector3.h"
#include "core/script/LuaRuntime.h"
#include "gui/GUIManager.h"
#include "gui/Layer.h"
#include "render/DrawHelpers.h"
#include "render/RenderDeviceInterface.h"

#include <algorithm>

namespace Core {

namespace {

// Maps linear progress to the curve chosen by the easing bits; combinations without a case stay
// linear. The quadratic curve joins two halves at 0.5: 0.25 gives 0.125 and 0.75 gives 0.875.
float EaseProgress(float r, int flags)
{
    switch (flags & kFadeEasing) {
    case 0x200:
        return math::BounceInOut(r, 1.1f);
    case 0x400:
        return r < 0.5f ? 2.0f * r * r : 1.0f - 2.0f * (1.0f - r) * (1.0f - r);
    case 0x600:
        return math::ElasticInOut(r, 1.1f, 0.3f);
    default:
        return r;
    }
}

// Each curve reaches exactly 1 at r = 1, the scale at which Draw shows stacked layers, so a layer
// does not jump in size when its operation ends.
float ScaleOf(float r, int flags)
{
    switch (flags & kFadeScaleCurve) {
    case 0:
        return 2.0f - r;  // shrinks from double size
    case 1:
        return 0.5f + 0.5f * r;  // grows from half size
    case 2:
        return 3.0f - 2.0f * r;  // shrinks from triple size
    default:
        return 0.3f + 0.7f * r;  // grows from 0.3
    }
}

// Where the layers still are at eased progress r: off the screen at 0, in
// place at 1 (y grows upward).
math::Vector3 SlideOffset(float r, int flags)
{
    const float width = static_cast<float>(Render::device->GetWidth());
    const float height = static_cast<float>(Render::device->GetHeight());
    const float u = 1.0f - r;
    // The mask keeps the index within the eight entries. Direction 2 is {1, 0}: on a screen 800
    // wide, r = 0.25 puts the layers 600 to the right.
    static const int kDirections[8][2] = {{0, 1}, {1, 1}, {1, 0}, {1, -1}, {0, -1}, {-1, -1}, {-1, 0}, {-1, 1}};
    const int* direction = kDirections[flags & kFadeSlideDirection];
    return math::Vector3(width * u * static_cast<float>(direction[0]), height * u * static_cast<float>(direction[1]),
                         0.0f);
}

}  // namespace

// Takes no lock itself, so callers must already hold it. From here until the operation is erased,
// IsLocked answers true.
void ScreenImpl::Queue(LayerOperation::Kind kind, std::vector<Layer*> layers, const std::string& command, int flags)
{
    LayerOperation operation;
    operation.flags = flags;
    operation.command = command;
    operation.kind = kind;
    operation.layers = std::move(layers);
    operations.push_back(std::move(operation));
}

void ScreenImpl::FadeToLayer(Layer* layer, const std::string& command, int flags)
{
    Lock hold(lock);
    if (!layer)
        return;
    // Queued before Init, so the screen is already locked while the layer initialises, and an
    // operation queued by Init comes after this one. The current stack stays as it is until
    // Complete.
    Queue(LayerOperation::FadeTo, {layer}, command, flags);
    layer->Init();
}

void ScreenImpl::FadeToLayer(const std::string& name, const std::string& command, int flags)
{
    Lock hold(lock);
    FadeToLayer(guiManager.getLayer(name), command, flags);
}

void ScreenImpl::AppendLayer(Layer* layer, const std::string& command, int flags)
{
    Lock hold(lock);
    if (!layer)
        return;
    Queue(LayerOperation::Append, {layer}, command, flags);
    layer->Init();
}

void ScreenImpl::AppendLayer(const std::string& name, const std::string& command, int flags)
{
    Lock hold(lock);
    AppendLayer(guiManager.getLayer(name), command, flags);
}

void ScreenImpl::EliminateLayers(int count, const std::string& command, int flags)
{
    Lock hold(lock);
    std::vector<Layer*> taken;
    // A count above the stack's size just empties the stack, and zero or less takes nothing. The
    // layers stop getting input at once but are still updated and drawn through the operation.
    for (; count > 0 && !stack.empty(); --count) {
        taken.push_back(stack.back());
        stack.pop_back();
    }
    if (!taken.empty())
        Queue(LayerOperation::Eliminate, std::move(taken), command, flags);
}

void ScreenImpl::EliminateLayer(const std::string& name, const std::string& command, int flags)
{
    Lock hold(lock);
    auto at = std::find_if(stack.rbegin(), stack.rend(), [&](const Layer* layer) { return layer->name == name; });
    // With no such layer nothing is queued, so the command does not run either.
    if (at == stack.rend())
        return;
    Layer* layer = *at;
    stack.erase(std::next(at).base());
    Queue(LayerOperation::Eliminate, {layer}, command, flags);
}

void ScreenImpl::EliminateLayer(const std::string& command, int flags)
{
    EliminateLayers(1, command, flags);
}

// The order matters: operations finish first, so the layers updated next are those of the new
// stack, and messages go out last to that same stack.
void ScreenImpl::Update(float dt)
{
    Lock hold(lock);
    // Operations queued by a completion command join this walk (a list keeps
    // its places while it grows).
    for (auto operation = operations.begin(); operation != operations.end();) {
        // All queued operations advance side by side, not one after another. One queued by a
        // completion command also gets this dt, so with flags 0 it completes within the same
        // Update.
        if (Advance(*operation, dt))
            operation = operations.erase(operation);
        else
            ++operation;
    }

    // The list is gathered before any layer is updated, so a layer may push or pop others from its
    // own Update without disturbing the loop.
    std::vector<Layer*> updated = stack;
    for (const LayerOperation& operation : operations)
        updated.insert(updated.end(), operation.layers.begin(), operation.layers.end());
    if (debugLayer)
        updated.push_back(debugLayer);
    for (Layer* layer : updated)
        layer->Update(dt);

    // While no layer is stacked, messages stay in the message manager for a later update.
    if (!stack.empty())
        DispatchQueuedMessages();
}

bool ScreenImpl::Advance(LayerOperation& operation, float dt)
{
    // Flags of 0 finish in one step. Otherwise progress grows by dt for a one-second run, or by dt
    // / fadeDuration: with 0.5 seconds, a dt of 0.1 adds 0.2.
    if (operation.progress < 1.0f) {
        if (operation.flags == 0)
            operation.progress += 1.0f;
        else if (operation.flags & kFadeOneSecond)
            operation.progress += dt;
        else
            operation.progress += dt / fadeDuration;
    }
    if (!(operation.progress >= 1.0f))
        return false;
    Complete(operation);
    return true;
}

void ScreenImpl::Complete(LayerOperation& operation)
{
    // The layers are taken out first, so the operation, still in the queue, no longer refers to
    // them while layer code and the command run.
    std::vector<Layer*> layers = std::move(operation.layers);
    operation.layers.clear();
    switch (operation.kind) {
    case LayerOperation::FadeTo:
        Clear();
        stack = layers;
        break;
    case LayerOperation::Append:
        for (Layer* layer : layers) {
            // Taking the layer off first moves one that is already stacked instead of listing it
            // twice.
            TakeOff(layer);
            stack.push_back(layer);
        }
        break;
    default:
        // These layers left the stack when the operation was queued, so only their Deinit remains.
        for (Layer* layer : layers)
            Leave(layer);
        break;
    }
    // The command runs last, so the script finds the stack already changed.
    if (!operation.command.empty())
        LuaDoString(operation.command);
}

void ScreenImpl::Draw()
{
    Lock hold(lock);
    // Loops over a copy, so a change to the stack during drawing cannot invalidate the loop.
    for (Layer* layer : std::vector<Layer*>(stack))
        layer->Draw(1.0f, 0.0f);
    for (const LayerOperation& operation : operations) {
        if (operation.progress < 1.0f)
            DrawOperation(operation);
    }
    if (debugLayer)
        debugLayer->Draw(1.0f, 0.0f);
}

// Eliminated layers play the animation backwards. The alpha follows the
// progress before easing; slide, scale and spin follow the eased progress.
void ScreenImpl::DrawOperation(const LayerOperation& operation)
{
    const int flags = operation.flags;
    // Elimination runs from 1 down to 0: a progress of 0.3 gives r = 0.7.
    float r = operation.kind == LayerOperation::Eliminate ? 1.0f - operation.progress : operation.progress;
    if (flags & kFadeAlpha)
        Render::PushAlpha(r);
    r = EaseProgress(r, flags);
    float scale = 1.0f;
    float angle = 0.0f;
    // The low bits serve slide and scale together. Flags 0x64 set both: the low value 4 selects
    // scale curve 0, the spin and a slide from below. At r = 0.5 the spin stands at 180 degrees.
    if (flags & kFadeScale) {
        scale = ScaleOf(r, flags);
        if (flags & kFadeSpin)
            angle = r * 360.0f;
    }
    Render::RenderDeviceInterface& device = *Render::device;
    if (flags & kFadeSlide) {
        device.SetMatrixMode(Render::kMatrixWorld);
        device.PushMatrix();
        device.Translate(SlideOffset(r, flags));
    }
    for (Layer* layer : operation.layers)
        layer->Draw(scale, angle);
    if (flags & kFadeSlide) {
        // The world matrix is selected again because drawing the layers may have changed the mode,
        // and the pop must match the push above.
        device.SetMatrixMode(Render::kMatrixWorld);
        device.PopMatrix();
    }
    if (flags & kFadeAlpha)
        Render::PopAlpha();
}

}  // namespace Core
