/*
 * Moves between screens over time: fades a widget's colour, swaps the whole layer stack under a
 * cover, or keeps a layer on top for a set time. Each constructor reads its script parameters at
 * once; from then on Update advances a progress value by dt and IsFinished says when to stop. The
 * two cross-fades share Swap, which rebuilds the stack, and PopOverlay, which takes the cover off
 * again. End handlers are called from IsFinished, so asking it is not free of side effects.
 */
#include "app/ScreenFades.h"

#include "core/Log.h"
#include "core/data/VariableSet.h"
#include "core/math/Interpolation.h"
#include "core/messages/LuaCalls.h"
#include "core/time/ControllerManager.h"
#include "gui/GUIManager.h"
#include "gui/Layer.h"
#include "gui/ScreenImpl.h"
#include "gui/Widget.h"
#include "resources/ResourceManager.h"

#include <exception>

namespace {

const char* const kCrossLayer = "Cross";
const char* const kBlackScreen = "BlackScreen";
const char* const kMovieLayer = "MoviePlayer";
const char* const kMovieWidget = "MoviePlayerWidget";

const Color kClearBlack = Color::FromRGBA(0, 0, 0, 0);
const Color kOpaqueBlack = Color::FromRGBA(0, 0, 0, 255);
const Color kOpaqueWhite = Color::FromRGBA(255, 255, 255, 255);
const Color kClearWhite = Color::FromRGBA(255, 255, 255, 0);

// A parameter of the wrong kind (a script's mistake) is logged and leaves the
// default, so that a bad parameter never turns into an error inside Create.
template <class Read>
bool ReadParameter(const char* controller, const char* name, Read read)
{
    try {
        read();
        return true;
    } catch (const std::exception& error) {
        Core::LogError(std::string(controller) + ": parameter \"" + name + "\" ignored: " + error.what());
        return false;
    }
}

std::string ReadText(VariableSet& parameters, const char* controller, const char* name, bool& present)
{
    std::string text;
    // The short circuit keeps an absent parameter silent; only one that exists but can't be read
    // as text is logged. Both cases give an empty string and present = false.
    present = parameters.findName(name) &&
              ReadParameter(controller, name, [&] { text = parameters.getString(name); });
    return text;
}

// A layer named by the parameter; null (getLayer logs it) for a name not loaded.
Layer* ReadLayer(VariableSet& parameters, const char* controller, const char* name)
{
    bool present = false;
    std::string layerName = ReadText(parameters, controller, name, present);
    return present ? Core::guiManager.getLayer(layerName) : nullptr;
}

void CallUnlessEmpty(const std::string& function)
{
    if (!function.empty())
        CallLuaFunction(function);
}

GUI::Widget* OverlayWidget(const char* controller, const char* layerName, const char* widgetName)
{
    Layer* layer = Core::guiManager.getLayer(layerName);
    GUI::Widget* widget = layer ? layer->getWidget(widgetName) : nullptr;
    // Logs only when the layer exists, because getLayer has already reported a missing one.
    if (layer && !widget)
        Core::LogError(std::string(controller) + ": the layer \"" + layerName + "\" has no widget \"" + widgetName +
                       "\"");
    return widget;
}

}  // namespace

Fader::Fader(VariableSet parameters) : IController("Fader varset")
{
    ReadParameter(name.c_str(), "Widget", [&] { widget = parameters.getWidget("Widget"); });
    // The raw pointer can't tell that its widget is gone; the weak lifeline can, and LiveWidget
    // asks it before each use.
    if (widget)
        widgetLife = GUI::Widget::Lifeline(widget);
    else
        Core::LogError("Fader: no widget to fade");
    from = widget ? widget->getColor() : Color();
    // Set before "To" is read, so an unreadable colour gives a fade that changes nothing on the
    // widget but still takes its time and runs the end actions.
    to = from;
    ReadParameter(name.c_str(), "To", [&] { to = parameters.getColor("To"); });
    if (parameters.findName("PopLayer"))
        ReadParameter(name.c_str(), "PopLayer", [&] { popLayer = parameters.getBool("PopLayer"); });
    endHandler = ReadText(parameters, name.c_str(), "EndHandler", hasEndHandler);
    bool hasType = false;
    ReadText(parameters, name.c_str(), "FaderType", hasType);  // read; it does not change the fade
    layerName = ReadText(parameters, name.c_str(), "Layer", hasLayer);
}

GUI::Widget* Fader::LiveWidget() const
{
    return widget && !widgetLife.expired() ? widget : nullptr;
}

void Fader::Paint(const Color& colour) const
{
    GUI::Widget* target = LiveWidget();
    if (!target)
        return;
    target->setColor(colour);
    target->ColorChanged();
    // Children take the parent's colour outright, so their own colours are lost with the first
    // Paint. Grandchildren are not touched.
    for (const auto& child : target->GetChildren()) {
        child->setColor(colour);
        child->ColorChanged();
    }
}

void Fader::Update(float dt)
{
    // Paints before advancing, so the first frame shows "from" exactly and the last one here falls
    // short of "to"; IsFinished paints that. With dt 0.125 progress runs 0, 0.25, 0.5, 0.75 and
    // reaches 1 after the fourth update.
    Paint(math::LerpColor(from, to, time));
    time += speed * dt;
}

bool Fader::IsFinished() const
{
    // Nothing records that the end work has run: another call past 1 would pop a further layer and
    // call the handler again. The caller must stop asking after the first true.
    if (time < 1.0f)
        return false;
    // Done before the pop, so the scale is reset on the layer that was on top during the fade, not
    // on the one uncovered.
    if (Layer* top = Core::screen.GetTopLayer())
        top->scale = 1.0f;
    if (popLayer) {
        if (hasLayer)
            Core::screen.RemoveLayer(layerName);
        else
            Core::screen.PopLayer();
    }
    // Called after the pop, so the script sees the stack without the removed layer.
    if (hasEndHandler)
        CallLuaFunction(endHandler);
    // The pop or the handler may have destroyed the widget; Paint checks the lifeline again and
    // then does nothing.
    Paint(to);
    return true;
}

StackSwap::StackSwap(VariableSet& parameters)
{
    layer1 = ReadLayer(parameters, "CrossFade", "Layer1");
    layer2 = ReadLayer(parameters, "CrossFade", "Layer2");
    layer3 = ReadLayer(parameters, "CrossFade", "Layer3");
    // The flag is ignored here: an unread handler stays empty, and CallUnlessEmpty skips it.
    bool present = false;
    endHandler = ReadText(parameters, "CrossFade", "EndHandler", present);
    crossHandler = ReadText(parameters, "CrossFade", "CrossHandler", present);
}

bool StackSwap::IsFinished() const
{
    if (fadeDone)
        CallUnlessEmpty(endHandler);
    return fadeDone;
}

void StackSwap::Swap(const std::string& overlayName)
{
    // Keeps CrossFade::Update from swapping again in the following frames.
    crossed = true;
    CallLuaFunction("ResetFadeScreens");
    // This drops the overlay too, which is why it is pushed again at the end, above the new
    // layers.
    Core::screen.Clear();
    if (layer1)
        Core::resourceManager.UploadGroup(layer1->name);
    // Runs while none of the new layers is on the stack yet; anything the script pushes here ends
    // up beneath them.
    CallUnlessEmpty(crossHandler);
    if (layer1)
        Core::screen.PushLayer(layer1);
    for (Layer* layer : {layer2, layer3}) {
        if (layer) {
            Core::resourceManager.UploadGroup(layer->name);
            Core::screen.PushLayer(layer);
        }
    }
    Core::screen.PushLayer(overlayName);
}

void StackSwap::PopOverlay(const std::string& overlayName)
{
    if (Core::screen.GetMainLayerName() == overlayName)
        Core::screen.PopLayer();
}

CrossFade::CrossFade(VariableSet parameters) : StackSwap(parameters)
{
    Core::screen.PushLayer(kCrossLayer);
    blackScreen = OverlayWidget("CrossFade", kCrossLayer, kBlackScreen);
    if (blackScreen)
        blackScreen->setColor(kClearBlack);
}

void CrossFade::Update(float dt)
{
    // Progress covers 0 to 2 at two units a second: the first unit darkens, the second brightens.
    time += 2.0f * dt;
    if (!crossed && time >= 1.0f) {
        if (!blackShown) {
            // Full black stays for one whole frame, however long the frame.
            blackShown = true;
            if (blackScreen)
                blackScreen->setColor(kOpaqueBlack);
            // The swap waits for the next update. From 0.9 with dt 0.1, time becomes 1.1 and black
            // is shown; the next update reaches 1.3, swaps, and paints black at about 70% opacity.
            return;
        }
        Swap(kCrossLayer);
    }
    // One long frame can pass 2 in the same call as the swap; the overlay just pushed is then
    // popped at once and the brightening is skipped.
    if (time >= 2.0f) {
        fadeDone = true;
        PopOverlay(kCrossLayer);
        return;
    }
    if (blackScreen) {
        blackScreen->setColor(time < 1.0f ? math::LerpColor(kClearBlack, kOpaqueBlack, time)
                                          : math::LerpColor(kOpaqueBlack, kClearBlack, time - 1.0f));
    }
}

MultCrossFade::MultCrossFade(VariableSet parameters) : StackSwap(parameters)
{
    movieWidget = OverlayWidget("MultCrossFade", kMovieLayer, kMovieWidget);
    // No push is needed before this: Swap clears the old stack and puts the movie layer on top
    // itself.
    Swap(kMovieLayer);
}

void MultCrossFade::Update(float dt)
{
    time += dt;
    if (time >= 1.0f) {
        fadeDone = true;
        PopOverlay(kMovieLayer);
    } else if (movieWidget) {
        movieWidget->setColor(math::LerpColor(kOpaqueWhite, kClearWhite, time));
    }
}

TimedBlockController::TimedBlockController(VariableSet parameters)
{
    layer = ReadLayer(parameters, "TimedBlockController", "Layer");
    if (layer)
        Core::screen.PushLayer(layer);
    // Without "LifeTime" the limit stays 0, and the first update that brings time above 0 pops the
    // layer.
    if (!parameters.findName("LifeTime"))
        return;
    try {
        lifeTime = parameters.getFloat("LifeTime");
    } catch (const std::exception&) {
        // A script may give the seconds as a whole number.
        ReadParameter("TimedBlockController", "LifeTime",
                      [&] { lifeTime = static_cast<float>(parameters.getInt("LifeTime")); });
    }
}

void TimedBlockController::Update(float dt)
{
    time += dt;
    if (time > lifeTime && layer && !done) {
        // Takes whichever layer is on top, so scripts must keep this one there until its time is
        // up. The done flag prevents a second pop.
        Core::screen.PopLayer();
        done = true;
    }
}

void RegisterScreenFadeControllers()
{
    // Scripts create controllers by these strings, so a changed name here breaks each script that
    // uses it.
    auto& factory = Core::controllerFactory;
    factory.Register("Fader", [](VariableSet parameters) -> IController* { return new Fader(parameters); });
    factory.Register("CrossFade", [](VariableSet parameters) -> IController* { return new CrossFade(parameters); });
    factory.Register("MultCrossFade",
                     [](VariableSet parameters) -> IController* { return new MultCrossFade(parameters); });
    factory.Register("TimedBlockController",
                     [](VariableSet parameters) -> IController* { return new TimedBlockController(parameters); });
}
