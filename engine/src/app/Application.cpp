/*
 * Carries the program from start to end. Start brings up sound, scripts, window and cursor;
 * MainLoop then repeats passes that handle one message or advance and draw one frame; Shutdown
 * releases sound, textures and layers. The virtual methods, many of them empty here, are where a
 * derived game joins in. Two flags steer the loop: starting holds back its Lua work until
 * EndStartup, and paused makes it wait for messages. The frame step, the sleep and the mode switch
 * share one timer, so restarting it anywhere changes what the next reading covers.
 */
#include "app/Application.h"

#include "core/time/ControllerManager.h"
#include "core/files/Files.h"
#include "gui/Cursor.h"
#include "gui/GUIManager.h"
#include "app/EngineBindings.h"
#include "app/PlatformServices.h"
#include "gui/InputSystemImpl.h"
#include "gui/LayeredAnimation.h"
#include "resources/LoadScreen.h"
#include "core/script/LuaRuntime.h"
#include "core/script/LuaThreadManager.h"
#include "core/messages/MessageManagerImpl.h"
#include "resources/ResourceFactory.h"
#include "resources/ResourceManager.h"
#include "core/time/TimeMachine.h"
#include "core/Log.h"
#include "core/math/Vector3.h"
#include "gui/WidgetTypeRegistry.h"
#include "core/xml/XmlReaders.h"
#include "app/Window.h"
#include "gui/ScreenImpl.h"
#include "MM/Manager.h"
#include "platform/Display.h"
#include "platform/EventPump.h"
#include "platform/SystemCursor.h"
#include "platform/SystemInfo.h"
#include "render/DrawHelpers.h"
#include "render/RenderDeviceInterface.h"
#include "render/image/TextureInfoList.h"
#include "scene/particles/EffectObserver.h"
#include "scene/particles/ParticleServices.h"
#include "platform/ThreadStart.h"

#include <cstdio>
#include <cstdlib>
#include <thread>

namespace Core {

Application* application = nullptr;

using Platform::WindowMessage;

namespace {

// The process-wide controller manager keeps the observer for the rest of the
// run (it never finishes), so a second main loop must not add it again.
void RegisterEffectObserver()
{
    static bool registered = false;
    if (!registered) {
        controllerManager.addController(&effectObserver);
        registered = true;
    }
}

}  // namespace

// The application is published and its hooks are lent before the texture list is read and the
// resource factory is made, so code reached from those steps can already find both.
Application::Application(int show, bool full, LoadScreen* screenOfLoading)
    : showCommand(show), fullScreen(full), loadScreen(screenOfLoading), cursor(std::make_unique<Cursor>())
{
    SeedRandom();
    application = this;
    LendServices();
    Render::ReadTextureInfoList();
    CreateResourceFactory();
}

// The layers below reach the application through hooks while it lives.
void Application::LendServices()
{
    // The hooks capture this, so they must not outlive the object; the destructor takes them back.
    InputSystemImpl::SetPausedQuery([this] { return paused; });
    ResourceManager::SetApplicationHooks({[this] { timer.Pause(); }, [this] { return timer.Resume(); },
                                          [this] { OnResourceLoaded(); }});
    SetParticleResourceLoadedHook([this] { OnResourceLoaded(); });
    EffectObserver::SetStartingQuery([this] { return starting.load(); });
    LayeredAnimation::SetObjectMaker([this](const Xml::TiXmlElement& element) { return CreateLayerObject(element); });
}

Application::~Application()
{
    if (saveCachesAtExit) {
        Render::WriteTextureInfoList();
        resourceManager.WriteParticleGroups();
    }
    // Only the published application clears the hooks. Had another one been constructed since,
    // they would already call that one and must stay.
    if (application == this) {
        application = nullptr;
        InputSystemImpl::SetPausedQuery(nullptr);
        ResourceManager::SetApplicationHooks({});
        SetParticleResourceLoadedHook(nullptr);
        EffectObserver::SetStartingQuery(nullptr);
        LayeredAnimation::SetObjectMaker(nullptr);
    }
    // The hook calls this application.
    SetDataFileFaultHook(nullptr);
}

void Application::Update(float) {}

void Application::RegisterScriptBindings()
{
    RegisterEngineBindings(GetMainLuaState());
}

void Application::OnResourceLoaded()
{
    ++resourcesLoaded;
    if (loadScreen)
        loadScreen->Step();
}

void Application::RegisterTypes()
{
    RegisterEngineWidgetTypes();
}

LayerObject* Application::CreateLayerObject(const Xml::TiXmlElement& element)
{
    return CreateLayerObjectFromXml(element);
}

void Application::OnFullScreenToggled(bool) {}

void Application::Preload() {}

void Application::AfterPreload() {}

void Application::RunStartScripts() {}

void Application::DrawBackground() {}

void Application::DrawLoadScreen() {}

bool Application::LoadScreenCoversScreen()
{
    return false;
}

void Application::DrawPaused()
{
    Render::RenderDeviceInterface& device = *Render::device;
    // Texturing is off so that the rectangle is plain black, at alpha 175 of 255, which leaves
    // about a third of the picture's brightness. Colour and texturing are put back for whatever is
    // drawn next.
    device.SetTexturing(false);
    device.SetCurrentColor(Color::FromRGBA(0, 0, 0, 175));
    Render::DrawRect(IRect(0, 0, device.GetWidth(), device.GetHeight()));
    device.SetCurrentColor(Color());
    device.SetTexturing(true);
}

void Application::DrawOverlay() {}

void Application::DrawDebugInfo() {}

void Application::SetPaused(bool pause)
{
    paused = pause;
    MM::manager.SetPause(pause);
    if (!pause)
        timer.Start();  // the pause must not reach the game as one long frame
}

// From here on a damaged data file no longer opens a box: the game is told.
void Application::EndStartup()
{
    // After a background start this runs on the start thread. Clearing the flag lets the main loop
    // step Lua threads and collect garbage, so it must come after the last start script.
    starting = false;
    SetDataFileFaultHook([this](const std::string& text) { OnDataFileFault(text); });
}

void Application::OnDataFileFault(const std::string&) {}

void Application::OnVideoModeChanged() {}

bool Application::Reserved()
{
    return false;
}

void Application::Start(bool backgroundStart)
{
    htmlLog.WriteColored("Application start!", "Green");
    MM::manager.HoldDevice();  // opened after the first frame or at the first sound
    MM::manager.StartUpdateThread();
    resourcesLoaded = 0;
    RegisterTypes();
    CreateLuaRuntime();
    RegisterScriptBindings();

    // The procedure is installed before the window is made. Messages sent while the Window
    // constructor runs find the pointer still null and get 0.
    Platform::SetWindowProcedure([this](const WindowMessage& message) -> std::intptr_t {
        return window ? window->HandleMessage(message) : 0;
    });
    window = std::make_unique<Window>(fullScreen ? Window::FullScreen : Window::Windowed, applicationName,
                                      windowClassName);
    if (!CheckDirectXVersion(*window))
        std::exit(EXIT_FAILURE);
    LogSystemInformation();
    LoadKeyMap();

    ownCursorShown = useOwnCursor;
    cursor->Load();
    Core::cursor = cursor.get();
    Platform::SetSystemCursor(Platform::CursorShape::Arrow);
    UpdateCursorMode();

    running = true;
    preloading = true;
    Preload();
    preloading = false;
    if (!running)
        return;
    AfterPreload();
    if (backgroundStart) {
        // The thread is detached and uses this, so nothing waits for it and the application must
        // stay alive until EndStartup has returned. Meanwhile the caller goes on to the main loop,
        // which learns of the end through the atomic flag.
        std::thread([this] {
            Platform::RunThreadStartHook();
            SeedRandom();
            RunStartScripts();
            EndStartup();
        }).detach();
    } else {
        RunStartScripts();
        EndStartup();
    }
    // A paused loop waits for messages instead of making frames, so one frame is drawn here to
    // give the window a picture.
    if (paused && !starting)
        DrawFrame();
}

void Application::LogSystemInformation()
{
    htmlLog.WriteColored("System information", "Blue");
    Platform::OsVersion os = Platform::GetOsVersion();
    htmlLog.WriteText("OS: Linux " + std::to_string(os.major) + "." + std::to_string(os.minor) + "." +
                      std::to_string(os.build));
    std::uint64_t total = 0, available = 0;
    Platform::GetMemoryStatus(total, available);
    htmlLog.WriteText("Memory: " + std::to_string(total / 1024) + "K total, " + std::to_string(available / 1024) +
                      "K free");
    Render::device->LogDriverInfo();
}

void Application::RunKeyScript(int virtualKey)
{
    if (virtualKey >= 0 && virtualKey < kKeyScriptCount && !keyScripts[virtualKey].empty())
        LuaDoString(keyScripts[virtualKey]);
}

void Application::LoadKeyMap()
{
    if (!FileExists("KeyMap.xml"))
        return;
    Xml::TiXmlDocument document;
    if (!LoadXmlDocument(document, "KeyMap.xml") || !document.RootElement()) {
        LogError("Can't load KeyMap.xml!");
        return;
    }
    for (const Xml::TiXmlElement* key = document.RootElement()->FirstChildElement("Key"); key;
         key = key->NextSiblingElement("Key")) {
        const char* name = key->Attribute("key");
        const char* script = key->Attribute("script");
        // Only the first byte counts, and the cast keeps bytes above 127 from becoming negative
        // indexes. "A" gives 65 and is stored; "a" gives 97, past the last slot 90, and is
        // ignored. A missing or empty name gives slot 0. A later element for the same key replaces
        // the earlier script.
        int code = name ? static_cast<unsigned char>(name[0]) : 0;
        if (code < kKeyScriptCount)
            keyScripts[code] = script ? script : "";
    }
}

void Application::MainLoop()
{
    if (!running)
        return;
    ReadDisplayRate();
    // Restarting the timer keeps the time spent on start-up out of the first frame's step.
    timer.Start();
    controllerManager.TakePending();
    RegisterEffectObserver();
    pacer.Reset();
    bool loopFlag = true;
    do {
        // The flag is copied before the pass, so a Stop during a pass leads to one more: running
        // turns false, the next pass gets a false flag, and the loop ends after it. WM_QUIT clears
        // the flag itself and ends the loop with the current pass.
        loopFlag = running;
        RunPass(loopFlag);
        // During a background start the scripts run on another thread, so the collector must not
        // touch the Lua state from here.
        if (!starting)
            LuaCollectGarbageStep();
    } while (loopFlag);
    window.reset();
}

// One pass of the loop: a message when one is waiting, else a frame.
void Application::RunPass(bool& loopFlag)
{
    WindowMessage message;
    // Waiting is right only when paused with start-up over. While starting, frames go on so that
    // loading stays visible, and in the last pass a wait could keep the loop from ending.
    bool taken = paused && !starting && loopFlag ? Platform::GetMessage(message) : Platform::PeekMessage(message);
    if (taken) {
        // Any message resets the cursor's look; DrawCursor sets the pressed look again on the next
        // frame if the button is still down.
        cursor->SetNormal();
        if (message.message == Platform::WM_QUIT)
            loopFlag = false;
        else
            Platform::DispatchMessage(message);
        return;
    }
    if (!Render::device->IsDeviceLost())
        MakeFrame();
}

void Application::MakeFrame()
{
    // The switch is made at the start of a frame, never halfway through drawing one. The target is
    // the opposite of the current mode, and OnFullScreenToggled hears of it before the window
    // changes.
    if (window->IsModeSwitchRequested()) {
        bool toFullScreen = window->GetWindowMode() == Window::Windowed;
        OnFullScreenToggled(toFullScreen);
        SetWindowMode(toFullScreen ? Window::FullScreen : Window::Windowed);
        window->ClearModeSwitchRequest();
    }
    screen.DispatchQueuedMessages();
    // Controllers added since the last check join before this frame's update. The same check after
    // the update and after the drawing picks up those added there.
    if (controllerManager.HasPending())
        controllerManager.TakePending();
    const int frameCap = FramePacer::FrameCap(maxFps, displayRate);
    // The reading covers the time since the last timer start, which is the sleep's beginning if
    // the last frame slept. The timer restarts right after it, so no time is lost or counted
    // twice.
    float dt = FrameTimeStep(pacer.TakeTimeStep(timer.GetTime(), frameCap, timeFactor.GetFactor()));
    timer.Start();
    AdvanceFrame(dt);
    if (controllerManager.HasPending())
        controllerManager.TakePending();
    DrawFrame();
    pacer.CountFrame();
    if (controllerManager.HasPending())
        controllerManager.TakePending();
    messageManager.ReleasePostedMessages();
}

void Application::AdvanceFrame(float dt)
{
    timeMachine.Update(dt);
    Update(dt);
    screen.Update(dt);
    controllerManager.Update(dt);
    // Lua threads stand still until the start scripts are done, since those may be running in the
    // same Lua state on another thread.
    if (!starting)
        LuaThreadManager::Global().Update(dt);
    cursor->Update(dt);
}

void Application::DrawFrame()
{
    if (!window)
        return;
    Render::RenderDeviceInterface& device = *Render::device;
    device.ResetViewport();
    device.BeginScene();
    device.SetFullViewport();
    device.BeginScreenSpace();

    const bool showPaused = paused && !starting;
    const bool boxed = device.NeedsPillarbox() || device.NeedsLetterbox();
    // Unboxed, the load screen below is drawn again under the same
    // transforms; when it covers the screen nothing drawn here shows.
    if (boxed || !LoadScreenCoversScreen()) {
        DrawBackground();
        screen.Draw();
        DrawLoadScreen();
        if (showPaused)
            DrawPaused();
    }

    if (boxed) {
        FRect area = device.GetScreenRect();
        // The projection now spans the whole window, bars included. With equal bars the left
        // margin equals the right one, so start plus end is the full width: an area from 128 to
        // 1152 gives 1280. The translation then puts the origin back at the area's corner, and
        // DrawOverlay can reach the left bar with negative x.
        device.SetOrthoProjection(area.xStart + area.xEnd, area.yStart + area.yEnd, -1000.0f, 1000.0f);
        device.Translate(math::Vector3(area.xStart, area.yStart, 0.0f));
        device.ResetViewport();
        DrawOverlay();
    }
    DrawLoadScreen();
    if (showPaused)
        DrawPaused();
    DrawCursor();
    if (showDebugInfo)
        DrawDebugInfo();

    device.EndScreenSpace();
    device.EndScene();
    device.Present();
    MM::manager.ReleaseDevice();
    CapFrameRate();
}

void Application::CapFrameRate()
{
    if (!pacer.WantsSleep()) {
        pacer.SkipSleep();
        return;
    }
    // The work time is handed over first and the timer restarted, so that SetSlept gets the real
    // length of the sleep, not the requested one. With 4 ms of work and 6 ms asleep, AddTime gets
    // 4 and SetSlept 6. The timer is left running, so the next frame's step includes the sleep.
    pacer.AddTime(timer.GetTime());
    timer.Start();
    SleepMs(pacer.SleepMilliseconds());
    pacer.SetSlept(timer.GetTime());
}

void Application::DrawCursor()
{
    IPoint position = inputSystem.GetMousePos();
    if (inputSystem.IsLeftButtonDown() && cursor->IsActive())
        cursor->SetPressed();
    Render::device->SetAlphaBlending(true);
    Render::device->SetBlendMode(0);
    // The mouse may have entered or left the window since the last frame, so the choice between
    // the two cursors is made anew before drawing.
    UpdateCursorMode();
    if (ownCursorShown) {
        cursor->Draw(position);
        return;
    }
    Platform::SetSystemCursor(cursor->IsForbidden()    ? Platform::CursorShape::Forbidden
                              : cursor->IsOverActive() ? Platform::CursorShape::Hand
                                                       : Platform::CursorShape::Arrow);
}

void Application::UpdateCursorMode()
{
    // In a window the own cursor shows only over the client area; over the title bar or outside,
    // the system cursor returns. In full screen the mouse position does not matter.
    bool showOwn = useOwnCursor && (fullScreen || (window && window->IsMouseInClient()));
    ownCursorShown = showOwn;
    if (showOwn)
        HideSystemCursor();
    else
        ShowSystemCursor();
}

void Application::Shutdown()
{
    MM::manager.Shutdown();
    resourceManager.ReleaseAllTextures();
    htmlLog.WriteColored("Application shutdown!", "DarkBlue");
    ShowSystemCursor();
    guiManager.ClearLayers();
}

void Application::Stop()
{
    // EndAtOnce does not return, so the flags below are cleared only once start-up is over.
    if (starting)
        EndAtOnce();
    running = false;
    preloading = false;
}

void Application::SaveAtEnd() {}

void Application::EndAtOnce()
{
    SaveAtEnd();
    htmlLog.WriteColored("Application shutdown!", "DarkBlue");
    htmlLog.Close();
    // _Exit runs no destructors and need not flush open streams, so buffered output is written out
    // here. The application's destructor is skipped too, and with it the writing of the caches.
    std::fflush(nullptr);
    std::_Exit(EXIT_SUCCESS);
}

void Application::CloseMainWindow()
{
    Platform::DispatchMessage({Platform::WM_DESTROY, 0, 0});
}

void Application::SetWindowMode(int mode)
{
    if (!window)
        return;
    timer.Pause();
    window->SetWindowMode(mode);
    ReadDisplayRate();
    timer.Resume();
}

void Application::ReadDisplayRate()
{
    Platform::DisplayModeInfo mode;
    displayRate = Platform::GetDesktopDisplayMode(mode) ? mode.refreshRate : 0;
}

}  // namespace Core
