/*
 * Holds the stack of layers on screen and decides which of them get each message and input event.
 * Input walks the stack from the top and stops at the first layer that lets nothing through, while
 * messages go to a named layer, a script function or the publisher's layer. Handlers may call back
 * into the screen, so the walks use copies of the stack, and positions are looked up again after a
 * layer's own code has run. The debug layer is served separately, after the stack.
 */
#include "gui/ScreenImpl.h"

#include "core/messages/LuaCalls.h"
#include "core/messages/Message.h"
#include "core/messages/MessageManagerImpl.h"
#include "gui/GUIManager.h"
#include "gui/Layer.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace Core {

ScreenImpl screen;

namespace {

const IPoint kNowhere(-1, -1);

// Offers an event to the layers from the top down, ending after the first
// that is not input-transparent. The walk goes over a copy of the stack: a
// layer's widgets may push or pop layers while they handle the event.
template <class Event>
void OfferTopDown(std::vector<Layer*> layers, Event event)
{
    for (auto layer = layers.rbegin(); layer != layers.rend(); ++layer) {
        event(**layer);
        // The flag is read after the handler has run, so a handler that changes it affects this
        // same walk.
        if (!(*layer)->inputTransparent)
            break;
    }
}

}  // namespace

void ScreenImpl::PushLayer(Layer* layer)
{
    Lock hold(lock);
    if (!layer)
        return;
    // A stacked layer is only reordered, so pushing it again leaves one entry rather than two.
    if (std::find(stack.begin(), stack.end(), layer) != stack.end()) {
        TakeOff(layer);
        stack.push_back(layer);
        return;
    }
    // Init runs before the layer is on the stack, so a call to GetMainLayerName from inside it
    // still answers the previous top layer.
    layer->Init();
    stack.push_back(layer);
}

void ScreenImpl::PushLayer(const std::string& name)
{
    // Holding the lock here makes the lookup and the push one step. The inner call locks again,
    // which the recursive mutex allows.
    Lock hold(lock);
    PushLayer(guiManager.getLayer(name));
}

void ScreenImpl::PopLayer()
{
    Lock hold(lock);
    if (stack.empty())
        return;
    Layer* top = stack.back();
    Leave(top);
    // The layer's handler may have changed the stack meanwhile.
    auto at = std::find(stack.rbegin(), stack.rend(), top);
    // The base of a reverse iterator points one place past its element, hence the step: for B in
    // the stack A, B, base() is the end and next(at).base() is B itself.
    if (at != stack.rend())
        stack.erase(std::next(at).base());
}

void ScreenImpl::RemoveLayer(const std::string& name)
{
    Lock hold(lock);
    auto at = std::find_if(stack.rbegin(), stack.rend(), [&](const Layer* layer) { return layer->name == name; });
    if (at == stack.rend())
        return;
    Layer* layer = *at;
    Leave(layer);
    // Searched again by pointer, because Deinit may have changed the stack and made the old
    // iterator invalid.
    at = std::find(stack.rbegin(), stack.rend(), layer);
    if (at != stack.rend())
        stack.erase(std::next(at).base());
}

void ScreenImpl::Clear()
{
    Lock hold(lock);
    std::vector<Layer*> leaving = stack;
    for (auto layer = leaving.rbegin(); layer != leaving.rend(); ++layer)
        Leave(*layer);
    stack.clear();
}

void ScreenImpl::Leave(Layer* layer)
{
    if (layer->allowDeinit)
        layer->Deinit();
}

// Does nothing when the layer is not stacked, so callers need not check first.
void ScreenImpl::TakeOff(Layer* layer)
{
    stack.erase(std::remove(stack.begin(), stack.end(), layer), stack.end());
}

std::string ScreenImpl::GetMainLayerName()
{
    Lock hold(lock);
    return stack.empty() ? std::string() : stack.back()->name;
}

Layer* ScreenImpl::GetTopLayer()
{
    Lock hold(lock);
    return stack.empty() ? nullptr : stack.back();
}

bool ScreenImpl::IsLayerOnScreen(const std::string& name)
{
    Lock hold(lock);
    return std::any_of(stack.begin(), stack.end(), [&](const Layer* layer) { return layer->name == name; });
}

// An operation is erased only after its completion command has run, so the screen still counts as
// locked during that command.
bool ScreenImpl::IsLocked()
{
    Lock hold(lock);
    return !operations.empty();
}

void ScreenImpl::StoreSnapShot()
{
    Lock hold(lock);
    snapshot = stack;
    double count = 0.0;
    // Set to 0 first, so a failed call or a count that is not finite stores 0. The clamp comes
    // before the cast because converting a double outside the range of int is undefined: 1e12
    // becomes INT_MAX.
    snapshotFadeScreens = 0;
    if (CallLuaFunctionForNumber("GetFadeScreensNumber", count) && std::isfinite(count))
        snapshotFadeScreens = static_cast<int>(std::max<double>(INT_MIN, std::min<double>(INT_MAX, count)));
}

void ScreenImpl::LoadSnapShot()
{
    Lock hold(lock);
    // The snapshot is copied, not consumed, so it can be restored more than once.
    stack = snapshot;
    CallLuaFunctionWithInt("SetFadeScreensNumber", snapshotFadeScreens);
}

void ScreenImpl::SetDebugLayer(Layer* layer)
{
    Lock hold(lock);
    debugLayer = layer;
}

void ScreenImpl::SetDebugLayer(const std::string& name)
{
    Lock hold(lock);
    debugLayer = guiManager.getLayer(name);
}

void ScreenImpl::DispatchQueuedMessages()
{
    Lock hold(lock);
    Message message;
    while (messageManager.TakeMessage(message))
        ProcessMessage(message);
}

// A target layer takes precedence over the publisher, and if that layer is not found the message
// does not fall through to the other routes. A publisher "lua:OnDone" calls the script function
// OnDone. With an empty stack, an ordinary message reaches only the debug layer.
void ScreenImpl::ProcessMessage(const Message& message)
{
    Lock hold(lock);
    const std::string& publisher = message.getPublisher();
    if (!message.getTargetLayer().empty()) {
        if (Layer* target = guiManager.getLayer(message.getTargetLayer()))
            target->HandleMessage(message);
    } else if (publisher.compare(0, 4, "lua:") == 0) {
        CallLuaFunctionWithMessage(publisher.substr(4), message);
    } else if (!stack.empty()) {
        PublishersLayer(publisher)->HandleMessage(message);
    }
    if (debugLayer)
        debugLayer->HandleMessage(message);
}

// The top layer, or, when the publisher is a widget that input reaches
// through input-transparent layers above it, that widget's layer.
Layer* ScreenImpl::PublishersLayer(const std::string& publisher) const
{
    // The caller must make sure the stack is not empty, because the fallback is its last element.
    for (auto layer = stack.rbegin(); layer != stack.rend(); ++layer) {
        if ((*layer)->getWidget(publisher))
            return *layer;
        if (!(*layer)->inputTransparent)
            break;
    }
    return stack.back();
}

// A press ends the walk at the first layer that takes it, too.
void ScreenImpl::MouseDown(const IPoint& position)
{
    Lock hold(lock);
    if (IsLocked())
        return;
    std::vector<Layer*> layers = stack;
    for (auto layer = layers.rbegin(); layer != layers.rend(); ++layer) {
        // The layer is offered the press before its transparency is tested, so an opaque layer
        // still gets the press that it stops.
        if ((*layer)->MouseDown(position) || !(*layer)->inputTransparent)
            break;
    }
    if (debugLayer)
        debugLayer->MouseDown(position);
}

void ScreenImpl::MouseUp(const IPoint& position)
{
    // There is no lock test here: a widget pressed before an operation was queued still gets its
    // release.
    Lock hold(lock);
    OfferTopDown(stack, [&](Layer& layer) { layer.MouseUp(position); });
    if (debugLayer)
        debugLayer->MouseUp(position);
}

// Every layer gets the move; below an opaque layer it is a move to nowhere,
// so the widgets there lose their hover state.
void ScreenImpl::MouseMove(const IPoint& position)
{
    Lock hold(lock);
    IPoint point = position;
    std::vector<Layer*> layers = stack;
    for (auto layer = layers.rbegin(); layer != layers.rend(); ++layer) {
        (*layer)->MouseMove(point);
        // Once set, the point stays nowhere for all lower layers and for the debug layer.
        if (!(*layer)->inputTransparent)
            point = kNowhere;
    }
    if (debugLayer)
        debugLayer->MouseMove(point);
}

void ScreenImpl::MouseDoubleClick(const IPoint& position)
{
    Lock hold(lock);
    if (IsLocked())
        return;
    // Unlike a press, this reports no taker, so it passes through every transparent layer down to
    // the first opaque one.
    OfferTopDown(stack, [&](Layer& layer) { layer.MouseDoubleClick(position); });
    if (debugLayer)
        debugLayer->MouseDoubleClick(position);
}

void ScreenImpl::KeyPress(int code)
{
    Lock hold(lock);
    if (IsLocked())
        return;
    OfferTopDown(stack, [&](Layer& layer) { layer.KeyPress(code); });
    if (debugLayer)
        debugLayer->KeyPress(code);
}

void ScreenImpl::MouseWheel(int notches)
{
    Lock hold(lock);
    if (IsLocked())
        return;
    OfferTopDown(stack, [&](Layer& layer) { layer.MouseWheel(notches); });
    if (debugLayer)
        debugLayer->MouseWheel(notches);
}

void ScreenImpl::ForgetLayers()
{
    Lock hold(lock);
    stack.clear();
    // Operations dropped here never complete, so their commands do not run.
    operations.clear();
    snapshot.clear();
    snapshotFadeScreens = 0;
    debugLayer = nullptr;
}

}  // namespace Core
