/*
 * Runs a timetable of screen fades against a clock. Update gives StartDue the clock before and
 * after the frame, and StartDue hands a new controller to the controller manager for each moment
 * passed in between. When the round is over, Restart clears the page's layers, sets the clock to
 * zero and puts the first screen back.
 */
#include "FadesPage.h"

#include "app/ScreenFades.h"
#include "core/data/VariableSet.h"
#include "core/time/ControllerManager.h"
#include "core/xml/XmlReaders.h"
#include "gui/GUIManager.h"
#include "gui/Layer.h"
#include "gui/ScreenImpl.h"
#include "gui/Widget.h"
#include "render/RenderDeviceInterface.h"

namespace {

const char* const kScreenA = "ShowcaseFadeScreenA";
const char* const kScreenB = "ShowcaseFadeScreenB";
const char* const kBlock = "ShowcaseFadeBlock";
// The layers Close looks for, including those that the controllers bring up and the page itself
// does not push.
const char* const kLayers[] = {kScreenA, kScreenB, "Cross", "MoviePlayer", kBlock};
constexpr float kRound = 6.5f;  // seconds until the page starts again

// The start is left out and the end included, so neighbouring frames cannot both claim a moment:
// of 0.48 to 0.50 and 0.50 to 0.52, only the first passes 0.5. One long frame can pass several
// moments and start them together.
bool Passes(float before, float after, float moment)
{
    return before < moment && moment <= after;
}

VariableSet FaderParameters()
{
    VariableSet parameters;
    Layer* layer = Core::guiManager.getLayer(kScreenA);
    // Without the layer the widget is passed as null.
    parameters.setWidget("Widget", layer ? layer->getWidget("ScreenA") : nullptr);
    parameters.setColor("To", Color::FromRGBA(90, 36, 27, 255));
    return parameters;
}

VariableSet WithLayer(const char* name, const char* layer)
{
    VariableSet parameters;
    parameters.setString(name, layer);
    return parameters;
}

}  // namespace

FadesPage::FadesPage(const rapidxml::xml_node<char>* element)
    : ShowcasePage(element), layersFile(Xml::ReadStringOr(element, "layers", ""))
{
}

void FadesPage::Open()
{
    if (!Core::guiManager.isLayerLoaded(kScreenA))
        Core::guiManager.LoadLayers(layersFile);
    Restart();
}

void FadesPage::Close()
{
    for (const char* name : kLayers)
        if (Core::screen.IsLayerOnScreen(name))
            Core::screen.RemoveLayer(name);
}

void FadesPage::Restart()
{
    Close();
    clock = 0.0f;
    // The Fader of the last round left this rectangle in its target colour, so the starting colour
    // is set again before the screen shows.
    if (Layer* layer = Core::guiManager.getLayer(kScreenA))
        if (GUI::Widget* screen = layer->getWidget("ScreenA"))
            screen->setColor(Color::FromRGBA(200, 80, 60, 255));
    Core::screen.PushLayer(kScreenA);
}

void FadesPage::StartDue(float before, float after)
{
    Core::ControllerManager& controllers = Core::controllerManager;
    if (Passes(before, after, 0.5f))
        controllers.addController(new Fader(FaderParameters()));
    if (Passes(before, after, 1.5f))
        controllers.addController(new CrossFade(WithLayer("Layer1", kScreenB)));
    if (Passes(before, after, 3.0f))
        controllers.addController(new MultCrossFade(WithLayer("Layer1", kScreenA)));
    if (Passes(before, after, 4.5f)) {
        VariableSet parameters = WithLayer("Layer", kBlock);
        // Ends at 5.5 s, leaving a second before the round starts again.
        parameters.setFloat("LifeTime", 1.0f);
        controllers.addController(new TimedBlockController(parameters));
    }
}

void FadesPage::Update(float dt)
{
    const float before = clock;
    clock += dt;
    StartDue(before, clock);
    // The time beyond the round is dropped, as Restart sets the clock to zero.
    if (clock >= kRound)
        Restart();
}

// The layers draw next, blended as the game's screens are: the fades change
// their widgets' alpha.
void FadesPage::Draw()
{
    Render::device->SetAlphaBlending(true);
    Render::device->SetBlendMode(0);
}
