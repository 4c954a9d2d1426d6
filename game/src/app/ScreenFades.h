#pragma once

#include "core/math/Color.h"
#include "core/time/IController.h"

#include <memory>
#include <string>

class Layer;
class VariableSet;

namespace GUI {
class Widget;
}

// The controllers the scripts move between screens with. A script makes one
// with controlFactory:Create(type name, parameters) and hands it to the
// controller manager, which updates it each frame and deletes it once it
// reports finished. Script functions named in the parameters are called by
// name; their errors are logged and the controller goes on.

// Fades a widget and its direct children from the widget's colour to "To" in
// 0.5 s; then optionally removes a layer ("PopLayer": the layer "Layer", else
// the top one) and calls "EndHandler".
class Fader : public IController {
public:
    explicit Fader(VariableSet parameters);

    void Update(float dt) override;
    // At the end (progress 1) it also carries out the end actions, once.
    bool IsFinished() const override;

    Color from;
    Color to;
    GUI::Widget* widget = nullptr;
    bool hasLayer = false;
    std::string layerName;
    bool popLayer = false;
    bool hasEndHandler = false;
    std::string endHandler;
    float speed = 2.0f;  // progress per second

private:
    GUI::Widget* LiveWidget() const;  // null once the widget is destroyed
    void Paint(const Color& colour) const;

    std::weak_ptr<const void> widgetLife;
};

// The parameters and state the two cross-fades share: up to three layers
// that replace the whole stack, a script function called at the swap and
// one called at the end.
class StackSwap : public IController {
public:
    explicit StackSwap(VariableSet& parameters);

    bool IsFinished() const override;

    Layer* layer1 = nullptr;
    Layer* layer2 = nullptr;
    Layer* layer3 = nullptr;
    bool crossed = false;
    bool fadeDone = false;  // the fade has ended (the base's finished belongs to the manager)
    std::string endHandler;
    std::string crossHandler;

protected:
    // "ResetFadeScreens", the stack cleared, the layers' groups uploaded
    // and the layers pushed (the swap handler after the first group), then
    // the overlay layer pushed on top again.
    void Swap(const std::string& overlayName);
    // Pops the overlay when it is the top layer, so that a missing overlay
    // never takes a new screen with it.
    void PopOverlay(const std::string& overlayName);
};

// Darkens the screen through the layer "Cross" and its "BlackScreen" in
// 0.5 s, holds full black for one frame, swaps the stack, and brightens in
// 0.5 s.
class CrossFade : public StackSwap {
public:
    explicit CrossFade(VariableSet parameters);

    void Update(float dt) override;

    bool blackShown = false;
    GUI::Widget* blackScreen = nullptr;
};

// Swaps the stack at once under the layer "MoviePlayer", whose widget
// "MoviePlayerWidget" then fades out over one second.
class MultCrossFade : public StackSwap {
public:
    explicit MultCrossFade(VariableSet parameters);

    void Update(float dt) override;

    GUI::Widget* movieWidget = nullptr;
};

// Shows the layer "Layer" on top for "LifeTime" seconds, then pops the top
// layer. Without a layer it never finishes.
class TimedBlockController : public IController {
public:
    explicit TimedBlockController(VariableSet parameters);

    void Update(float dt) override;
    bool IsFinished() const override { return done; }

    Layer* layer = nullptr;
    float lifeTime = 0.0f;
    bool done = false;
};

// Adds the four controllers to the controller factory under their names.
void RegisterScreenFadeControllers();
