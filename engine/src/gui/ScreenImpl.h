#pragma once

#include "core/math/IPoint.h"

#include <list>
#include <mutex>
#include <string>
#include <vector>

class Layer;
class Message;

namespace Core {

// Bits of a layer operation's flags. Several overlap on purpose: with both
// slide and scale set, the low bits choose the direction and the curve.
enum FadeFlags : int {
    kFadeSlideDirection = 0x07,  // with kFadeSlide: 0 from above, then clockwise in eighths
    kFadeScaleCurve = 0x03,      // with kFadeScale: 2-r, 0.5+0.5r, 3-2r or 0.3+0.7r
    kFadeSpin = 0x04,            // with kFadeScale: a whole turn
    kFadeSlide = 0x20,
    kFadeScale = 0x40,
    kFadeAlpha = 0x80,
    kFadeOneSecond = 0x100,      // instead of the screen's fade duration
    kFadeEasing = 0xe00,         // 0x200 bounce, 0x400 quadratic, 0x600 elastic; others none
};

// An animated change of the layer stack that completes over several frames.
struct LayerOperation {
    enum Kind { FadeTo = 0, Append = 1, Eliminate = 2 };

    float progress = 0.0f;  // complete at 1
    int flags = 0;          // 0 completes at the next update without animation
    std::string command;    // script text run on completion
    int kind = FadeTo;
    std::vector<Layer*> layers;  // brought in (fade-to, append) or taken away (eliminate)
};

// The one screen: the stack of layers on screen (bottom first), drawn bottom
// to top and offered input top down, the queue of animated layer operations
// (the screen is locked while any is queued) and the debug layer, which gets
// everything after the stack. The layers belong to Core::GUIManager.
//
// Every operation holds the screen's recursive lock, so a handler may call
// back into the screen on the same thread.
class ScreenImpl {
public:
    ScreenImpl() = default;
    virtual ~ScreenImpl() = default;
    ScreenImpl(const ScreenImpl&) = delete;
    ScreenImpl& operator=(const ScreenImpl&) = delete;

    // A layer already stacked moves to the top without a second Init;
    // another is initialised and goes on top. Null (a name not loaded) does nothing.
    void PushLayer(Layer* layer);
    void PushLayer(const std::string& name);
    // The top layer leaves (Deinit when it allows it).
    void PopLayer();
    // The topmost stacked layer of the name leaves (Deinit when it allows it).
    void RemoveLayer(const std::string& name);
    // Every stacked layer leaves, top first (Deinit when it allows it).
    void Clear();
    // Queue an operation of one layer, which is initialised at once; the
    // command runs when the operation completes. Fade-to then replaces the
    // stack; append moves the layer to the top.
    void FadeToLayer(Layer* layer, const std::string& command, int flags);
    void FadeToLayer(const std::string& name, const std::string& command, int flags);
    void AppendLayer(Layer* layer, const std::string& command, int flags);
    void AppendLayer(const std::string& name, const std::string& command, int flags);
    // Takes up to count layers off the top at once (topmost first) into an
    // operation that plays backwards and deinitialises them when it
    // completes; nothing is queued when the stack is empty.
    void EliminateLayers(int count, const std::string& command, int flags);
    void EliminateLayer(const std::string& name, const std::string& command, int flags);
    void EliminateLayer(const std::string& command, int flags);

    std::string GetMainLayerName();  // empty when the stack is empty
    Layer* GetTopLayer();
    bool IsLayerOnScreen(const std::string& name);  // stacked layers only
    bool IsLocked();  // while any operation is queued

    // The stack is remembered, with the script's count of fade screens
    // ("GetFadeScreensNumber"), and put back without Init or Deinit (then
    // "SetFadeScreensNumber" gets the count). A failing script call is
    // reported and the snapshot still taken or restored.
    void StoreSnapShot();
    void LoadSnapShot();

    void SetDebugLayer(Layer* layer);
    void SetDebugLayer(const std::string& name);

    // Hands every ready message of the message manager to ProcessMessage.
    void DispatchQueuedMessages();
    // Routes one message: to its target layer, else to the "lua:" function it
    // names, else to the top layer; the debug layer gets it in every case.
    void ProcessMessage(const Message& message);
    // Advances the queued operations (completing those that reach 1), updates
    // the stacked, the operations' and the debug layers, then dispatches the
    // queued messages when a layer is on screen.
    void Update(float dt);
    void Draw();

    // Input events from Core::InputSystemImpl; positions in logical screen
    // coordinates. Presses, double clicks, wheel steps and keys are ignored
    // while locked; releases and moves always pass. Virtual so that a screen
    // standing in for the layers can watch what the input system sends.
    virtual void MouseDown(const IPoint& position);
    virtual void MouseUp(const IPoint& position);
    virtual void MouseMove(const IPoint& position);
    virtual void MouseDoubleClick(const IPoint& position);
    virtual void KeyPress(int code);  // -virtual key for a key-down, +character
    virtual void MouseWheel(int notches);  // +1 or -1

    // Lets go of every layer without Deinit: the stack, the queue, the
    // snapshot and the debug layer are emptied (the layers are about to go).
    void ForgetLayers();

    float fadeDuration = 0.5f;  // seconds of an operation without kFadeOneSecond

private:
    using Lock = std::lock_guard<std::recursive_mutex>;

    void Queue(LayerOperation::Kind kind, std::vector<Layer*> layers, const std::string& command, int flags);
    // Advances one operation; true when it completed.
    bool Advance(LayerOperation& operation, float dt);
    void Complete(LayerOperation& operation);
    void DrawOperation(const LayerOperation& operation);
    Layer* PublishersLayer(const std::string& publisher) const;
    void Leave(Layer* layer);  // Deinit when the layer allows it
    void TakeOff(Layer* layer);  // out of the stack wherever it is

    std::recursive_mutex lock;
    std::vector<Layer*> stack;
    Layer* debugLayer = nullptr;
    std::list<LayerOperation> operations;
    std::vector<Layer*> snapshot;
    int snapshotFadeScreens = 0;
};

extern ScreenImpl screen;

}  // namespace Core
