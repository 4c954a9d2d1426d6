#pragma once

#include "core/Xml.h"
#include "core/time/FramePacer.h"
#include "core/time/Timer.h"

#include <array>
#include <atomic>
#include <memory>
#include <string>

class LayerObject;

namespace Core {

class Cursor;
class LoadScreen;
class Window;

// The frame of the program: owns the main window and the cursor, starts the
// engine's services in a fixed order, runs the single-threaded main loop with
// a capped frame rate, draws each frame, pauses while the window is inactive
// and shuts the engine down. Exactly one exists; its constructor publishes
// it as Core::application. The game derives its own application from it.
class Application {
public:
    static constexpr int kKeyScriptCount = 91;  // virtual keys 0..90

    Application(int showCommand, bool fullScreen, LoadScreen* loadScreen);
    virtual ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    virtual void Update(float dt);
    virtual void RegisterScriptBindings();
    virtual void OnResourceLoaded();
    virtual void RegisterTypes();
    // An object of a layered animation from its element ("Texture",
    // "Effect", "Animation" or "Symbol", named by its "name"); the caller
    // owns it. Null without "name" or for another element.
    virtual LayerObject* CreateLayerObject(const Xml::TiXmlElement& element);
    virtual void OnFullScreenToggled(bool toFullScreen);
    virtual void Preload();
    virtual void AfterPreload();
    virtual void RunStartScripts();
    virtual void DrawBackground();
    virtual void DrawFrame();
    virtual void DrawLoadScreen();
    // True when what DrawLoadScreen draws covers the whole screen with
    // opaque pixels: what a frame draws under it is never seen and is left
    // out. False in the engine.
    virtual bool LoadScreenCoversScreen();
    virtual void DrawPaused();
    virtual void DrawOverlay();
    virtual void DrawDebugInfo();
    virtual void SetPaused(bool pause);
    virtual void EndStartup();
    // A data file that could not be used after start-up, already logged
    // (Core::ReportDataFileFault); the engine tells no more.
    virtual void OnDataFileFault(const std::string& text);
    virtual void OnVideoModeChanged();
    virtual bool Reserved();
    // The time a frame advances the game by, given the clock's step: the
    // clock's, unless a subclass needs reproducible steps (a scripted run).
    virtual float FrameTimeStep(float measured) { return measured; }
    // What a normal end saves (the game state), for an end that cannot wait
    // for the main loop to return; nothing in the engine.
    virtual void SaveAtEnd();

    // Opens the window and starts the engine (backgroundStart runs the start
    // scripts on a thread of their own while the loop already runs).
    void Start(bool backgroundStart);
    void MainLoop();
    void Shutdown();
    // Ends the loop. While still starting (during Preload or the start
    // scripts) it ends the process at once (EndAtOnce).
    void Stop();
    // Ends the process with exit code 0 from within a call that cannot be left
    // half-way (start-up, a loading run): SaveAtEnd, "Application shutdown!"
    // in the log, the log closed, then the end without static destructors,
    // since the code that asked is still running on the device and the packs.
    [[noreturn]] void EndAtOnce();
    // Sends the window its WM_DESTROY, which reaches Stop at once.
    void CloseMainWindow();
    // Switches the window to a mode (Window::FullScreen or Window::Windowed)
    // with the frame timer paused, so the switch never reaches the game as one
    // long frame. Nothing without a window.
    void SetWindowMode(int mode);

    void DrawCursor();
    void UpdateCursorMode();
    // Reads "KeyMap.xml": "Key" elements bind a Lua text ("script") to the
    // virtual key of the first character of "key" (0..90).
    void LoadKeyMap();
    // Runs the key map's script of a key going down, if it has one.
    void RunKeyScript(int virtualKey);

    // Read by the main loop while a background start (Start(true)) clears it.
    std::atomic<bool> starting{true};
    std::unique_ptr<Window> window;
    int showCommand;
    bool fullScreen;
    bool ownCursorShown = false;
    int resourcesLoaded = 0;
    bool running = false;
    std::array<std::string, kKeyScriptCount> keyScripts;
    LoadScreen* loadScreen;
    bool saveCachesAtExit = true;
    std::unique_ptr<Cursor> cursor;
    bool useOwnCursor = false;
    bool showDebugInfo = false;
    bool paused = false;
    bool preloading = false;
    // The upper bound of the frame rate (0: none); the loop also holds it to
    // the display's refresh rate (FramePacer::FrameCap).
    int maxFps = 100;
    int displayRate = 0;  // Hz, read when the loop starts and after a mode switch; 0 unknown
    Timer timer;
    FramePacer pacer;  // frameTime, sleepTime and fps
    std::string settingsRegistryKey = "Please change setting reg key";
    std::string applicationName = "Please change application name";
    std::string windowClassName = "Please change window name";
    int width = 1024;
    int height = 768;

private:
    void LendServices();
    void LogSystemInformation();
    void RunPass(bool& loopFlag);
    void MakeFrame();
    void AdvanceFrame(float dt);
    void CapFrameRate();
    void ReadDisplayRate();
};

extern Application* application;

}  // namespace Core
