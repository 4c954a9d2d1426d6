/*
 * Runs a window that shows one page at a time from an XML pages file, driven either by a person's
 * input or by a script. Preload puts the message layer in place, loads what the pages draw with,
 * builds the pages and opens the first or the named one. Update then feeds the pointer to the
 * shown page, handles the page keys and passes on the frame step. A page change goes through
 * ShowPage, which closes the old page before opening the new one. A picture the script asks for
 * waits in pendingShot from the update until the end of that frame's drawing.
 */
#include "ShowcaseApplication.h"

#include "FrameCapture.h"

#include "app/GameBindings.h"
#include "common/XmlFile.h"
#include "core/Log.h"
#include "core/messages/MessageHandlers.h"
#include "core/script/LuaRuntime.h"
#include "core/xml/XmlReaders.h"
#include "extras/ExtrasTypes.h"
#include "gui/InputSystemImpl.h"
#include "gui/Layer.h"
#include "gui/Widget.h"
#include "gui/ScreenImpl.h"
#include "platform/WindowMessages.h"
#include "render/DrawHelpers.h"
#include "render/RenderDeviceImpl.h"
#include "render/RenderDeviceInterface.h"
#include "render/gl/GlDevice.h"
#include "resources/ResourceManager.h"
#include "scene/particles/EffectLibrary.h"
#include "popups/PopupsRegistration.h"
#include "widgets/WidgetKitTypes.h"

#include <cmath>

namespace {

constexpr int kShowNormal = 1;
constexpr int kKeyPageUp = 0x21;
constexpr int kKeyPageDown = 0x22;

// True on the update the key goes down.
bool Pressed(int key, bool& wasDown)
{
    // wasDown is refreshed whether the key is up or down, so a key held for three updates gives
    // true, false, false and must be released before it counts again.
    const bool down = Core::inputSystem.IsKeyDown(key);
    const bool pressed = down && !wasDown;
    wasDown = down;
    return pressed;
}

// Hands each message to whatever page is shown when it arrives.
class PageMessages : public MessageFunc {
public:
    explicit PageMessages(ShowcasePage* const& page) : page(page) {}
    void Handle(const Message& message) override
    {
        if (page)
            page->AcceptMessage(message);
    }

private:
    // A reference to the application's own pointer, not a copy of it, so a page switch is seen
    // here without telling this object. It may be null while no page is shown.
    ShowcasePage* const& page;
};

// The message layer's one widget: the keys the screen hands the layer's
// widgets go on to whatever page is shown.
class PageKeys : public GUI::Widget {
public:
    explicit PageKeys(ShowcasePage* const& page) : GUI::Widget("ShowcaseKeys"), page(page) {}
    void AcceptMessage(const Message& message) override
    {
        if (page && message.is("KeyPress"))
            page->KeyPress(message);
    }

private:
    ShowcasePage* const& page;
};

}  // namespace

ShowcaseApplication::ShowcaseApplication(const Options& options_)
    : Core::Application(kShowNormal, false, nullptr), options(options_)
{
    applicationName = "Quillar 3 Showcase";
    windowClassName = "Quillar3ShowcaseWindowClass";
    saveCachesAtExit = false;  // the data folder is the game's; the showcase writes nothing there
    showDebugInfo = true;      // DrawDebugInfo writes the frames a script asks for
    // A script that fails to load leaves scripted false, and IsReady then returns false because a
    // file name was given.
    if (!options.scriptFile.empty())
        scripted = script.Load(options.scriptFile);
}

ShowcaseApplication::~ShowcaseApplication()
{
    // The page is closed while the application's members still exist.
    if (current)
        current->Close();
    // The screen was given a raw pointer to the layer, and messageLayer destroys the layer right
    // after this body, so the pointer is taken back first.
    if (messageLayer)
        Core::screen.SetDebugLayer(nullptr);
}

void ShowcaseApplication::RegisterTypes()
{
    RegisterWidgetKitTypes();
    RegisterExtrasTypes();
    RegisterPopupsTypes();
    Core::Application::RegisterTypes();
}

void ShowcaseApplication::RegisterScriptBindings()
{
    RegisterGameBindings(Core::GetMainLuaState());
}

void ShowcaseApplication::Preload()
{
    // The layer goes in before a page opens, so a message the screen delivers during that opening
    // can already reach the page.
    ListenToMessages();
    LoadPages();
    if (pages.empty())
        return;
    // A start page name that matches no page is logged and leaves current null; the window then
    // shows the plain background until a page is chosen.
    if (options.startPage.empty())
        ShowPage(std::size_t(0));
    else
        ShowPage(options.startPage);
}

void ShowcaseApplication::ListenToMessages()
{
    Xml::TiXmlElement element("Layer");
    element.SetAttribute("name", "ShowcaseMessages");
    messageLayer = std::make_unique<Layer>(element);
    messageLayer->SetHandler(std::make_shared<PageMessages>(current));
    messageLayer->AddWidget(new PageKeys(current));
    Core::screen.SetDebugLayer(messageLayer.get());
}

// The pages file: "Resources" (file, group) and "Effects" (file, group)
// elements load what the pages draw with, "Script" (file) elements run the
// scripts they call, then one "Page" element a page.
void ShowcaseApplication::LoadPages()
{
    // Held in a member because the elements handed to the page constructors live in this
    // document's memory.
    pagesDocument = XmlFile::Open(options.pagesFile);
    const rapidxml::xml_node<char>* root = pagesDocument ? pagesDocument->GetRoot() : nullptr;
    if (!root)
        return;
    // Each kind of element has its own pass, so resources come first, then effects, scripts and
    // pages, however the file mixes them. A page constructor can therefore count on the rest
    // having been read.
    for (const auto* resources = root->first_node("Resources"); resources;
         resources = resources->next_sibling("Resources")) {
        Core::resourceManager.LoadResourceFile(Xml::ReadString(resources, "file"));
        Core::resourceManager.UploadGroup(Xml::ReadStringOr(resources, "group", "Common"));
    }
    for (const auto* effects = root->first_node("Effects"); effects; effects = effects->next_sibling("Effects")) {
        const std::string file = Xml::ReadString(effects, "file"), group = Xml::ReadStringOr(effects, "group", "Common");
        if (Xml::ReadBoolOr(effects, "replacing", false))
            Core::EffectLibrary::LoadBinaryReplacing(file, group);  // also a version the game's lists do not take
        else
            Core::EffectLibrary::LoadEffects(file, group);
    }
    for (const auto* script = root->first_node("Script"); script; script = script->next_sibling("Script"))
        Core::LuaDoFile(Xml::ReadString(script, "file"));
    // MakePage gives null for a type it does not know. Such an element is left out, so page
    // indexes count the pages made, not the elements in the file.
    for (const auto* element = root->first_node("Page"); element; element = element->next_sibling("Page"))
        if (std::unique_ptr<ShowcasePage> page = MakePage(element))
            pages.push_back(std::move(page));
    if (pages.empty())
        Core::LogError("Showcase: " + options.pagesFile + " holds no page");
}

void ShowcaseApplication::ShowPage(std::size_t index)
{
    // An index out of range changes nothing; the shown page stays open.
    if (index >= pages.size())
        return;
    // Asking for the page already shown closes and opens it again, which restarts it.
    if (current)
        current->Close();
    // current is set before Open runs, so messages delivered while the page opens go to it and no
    // longer to the one just closed.
    currentIndex = index;
    current = pages[index].get();
    // Before it opens: what the page logs while opening follows its title.
    Core::htmlLog.WriteText("Showcase page: " + current->GetTitle());
    current->Open();
}

void ShowcaseApplication::ShowPage(const std::string& name)
{
    // The first page with the name wins. A later page of the same name can still be reached with
    // the page keys.
    for (std::size_t i = 0; i < pages.size(); ++i) {
        if (pages[i]->GetName() == name) {
            ShowPage(i);
            return;
        }
    }
    Core::LogError("Showcase: no page named \"" + name + "\"");
}

void ShowcaseApplication::Update(float dt)
{
    // Input goes before the page's own update, so the page can react within the same frame. The
    // page keys are read with a script as well, and current is looked at last because either step
    // may have switched the page.
    if (scripted)
        FollowScript(dt);
    else
        FollowPerson();
    FollowPageKeys();
    if (current)
        current->Update(dt);
}

float ShowcaseApplication::FrameTimeStep(float measured)
{
    // The measured time is ignored for a script: "wait 2" takes about 60 updates on a fast or a
    // slow machine.
    constexpr float kScriptedStep = 1.0f / 30.0f;
    return scripted ? kScriptedStep : measured;
}

void ShowcaseApplication::FollowScript(float dt)
{
    // Steps are carried out until the script answers None. That answer must be fetched, because it
    // is also what closes the frame inside the script and lets the next frame's time count toward
    // a wait.
    for (;;) {
        ShowcaseScript::Step step = script.Next(dt);
        switch (step.action) {
        case ShowcaseScript::Action::None:
            return;
        case ShowcaseScript::Action::Page:
            ShowPage(step.text);
            break;
        case ShowcaseScript::Action::Move:
            MoveSystemPointer(step.point);
            PointerMove(step.point);
            break;
        case ShowcaseScript::Action::Down:
            // The input system and the page both learn the place before the button changes, so a
            // press is not taken at the pointer's previous position.
            MoveSystemPointer(step.point);
            PointerMove(step.point);
            Core::inputSystem.OnLeftButtonDown();
            PointerDown(step.point);
            break;
        case ShowcaseScript::Action::Up:
            MoveSystemPointer(step.point);
            PointerMove(step.point);
            Core::inputSystem.OnLeftButtonUp();
            PointerUp(step.point);
            break;
        case ShowcaseScript::Action::Wheel:
            // Wheel and key steps go to the input system alone; unlike the pointer steps, they
            // call no page method here.
            Core::inputSystem.OnWheel(step.notches * Platform::kWheelDelta);
            break;
        case ShowcaseScript::Action::Key:
            Core::inputSystem.OnKey(step.code);
            break;
        case ShowcaseScript::Action::Shot:
            // The script pauses for a frame after a shot, so a second shot cannot overwrite this
            // name before DrawDebugInfo has used it.
            pendingShot = step.text;
            break;
        case ShowcaseScript::Action::Quit:
            Stop();
            return;
        }
    }
}

// The input system learns the scripted pointer as it would a person's, so
// that the layers on the screen (popups) get it too: the logical point back
// in window pixels of the fitted screen.
void ShowcaseApplication::MoveSystemPointer(const IPoint& point)
{
    Render::RenderDeviceInterface& device = *Render::device;
    const FRect fitted = device.GetFittedScreenRect();
    const float width = fitted.xEnd - fitted.xStart, height = fitted.yEnd - fitted.yStart;
    // An empty fitted rectangle or screen has no pixel to point at, and a zero screen size would
    // be divided by below. The input system then keeps its old position.
    if (width <= 0.0f || height <= 0.0f || device.GetWidth() <= 0 || device.GetHeight() <= 0)
        return;
    // Scales to the fitted rectangle and flips y, as logical y goes up and window y goes down.
    // With an 800 by 600 rectangle starting at (100, 0) and a 1024 by 768 screen, the point (512,
    // 0) becomes pixel (500, 599), the bottom row. A y of 767 scales to about 599.2 and rounds to
    // row 0.
    const float x1 = static_cast<float>(point.x) * width / static_cast<float>(device.GetWidth());
    const float y1 = static_cast<float>(point.y) * height / static_cast<float>(device.GetHeight());
    Core::inputSystem.OnMouseMove(static_cast<int>(std::lround(x1 + fitted.xStart)),
                                  static_cast<int>(std::lround(height - 1.0f - y1 + fitted.yStart)));
}

void ShowcaseApplication::FollowPerson()
{
    // The page is called on changes alone: lastPointer and buttonDown hold what it was last told.
    // A move is passed on before a press, so the press finds the pointer in place.
    const IPoint point = Core::inputSystem.GetMousePos();
    if (point.x != lastPointer.x || point.y != lastPointer.y)
        PointerMove(point);
    const bool down = Core::inputSystem.IsLeftButtonDown();
    if (down && !buttonDown)
        PointerDown(point);
    else if (!down && buttonDown)
        PointerUp(point);
}

void ShowcaseApplication::FollowPageKeys()
{
    // Also keeps the remainders below from dividing by zero.
    if (pages.empty())
        return;
    if (Pressed(kKeyPageDown, pageDownDown))
        ShowPage((currentIndex + 1) % pages.size());
    // The size is added before one is taken off, so the unsigned index does not drop below zero:
    // of 5 pages, page 0 goes to (0 + 5 - 1) % 5 = 4.
    if (Pressed(kKeyPageUp, pageUpDown))
        ShowPage((currentIndex + pages.size() - 1) % pages.size());
}

void ShowcaseApplication::PointerMove(const IPoint& point)
{
    lastPointer = point;
    if (current)
        current->MouseMove(point);
}

void ShowcaseApplication::PointerDown(const IPoint& point)
{
    buttonDown = true;
    if (current)
        current->MouseDown(point);
}

void ShowcaseApplication::PointerUp(const IPoint& point)
{
    buttonDown = false;
    if (current)
        current->MouseUp(point);
}

void ShowcaseApplication::DrawFrame()
{
    // The cast relies on the device being a RenderDeviceImpl. The GL device may be null, and the
    // frame is then drawn without dropping anything.
    Render::Gl::Device* gl = static_cast<Render::RenderDeviceImpl&>(*Render::device).GetGlDevice();
    // Decided before the frame is drawn, because DrawDebugInfo clears pendingShot during it.
    if (gl)
        gl->SetWindowDrawsDropped(scripted && pendingShot.empty());
    Application::DrawFrame();
    // Switched off again at once, so drawing done outside this frame still reaches the window.
    if (gl)
        gl->SetWindowDrawsDropped(false);
}

void ShowcaseApplication::DrawBackground()
{
    Render::RenderDeviceInterface& device = *Render::device;
    // Texturing is off for the plain rectangle; it and the default colour are put back before the
    // page draws, so the page does not inherit the fill's state.
    device.SetTexturing(false);
    device.SetCurrentColor(Color::FromRGB(24, 52, 78));
    Render::DrawRect(IRect(0, 0, device.GetWidth(), device.GetHeight()));
    device.SetCurrentColor(Color());
    device.SetTexturing(true);
    if (current)
        current->Draw();
}

void ShowcaseApplication::DrawDebugInfo()
{
    if (pendingShot.empty())
        return;
    if (!CaptureFrame(pendingShot))
        Core::LogError("Showcase: cannot write the frame to " + pendingShot);
    // Cleared after a failure too, so the write is not tried again in each later frame.
    pendingShot.clear();
}
