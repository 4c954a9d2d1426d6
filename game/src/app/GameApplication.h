#pragma once

#include "app/Application.h"

#include <memory>
#include <string>
#include <vector>

namespace Platform {
class WarmHeapBlock;
}
class CoreLoadScreen;
class TText;
class ThreeD;

// The game's application: the engine's frame with the game's widget and
// controller types and script interface; "preload.lua" and the splash
// sequence; the first-start performance test and the start scripts of the
// mode; play-time accounting, the pause screen, the screen frame and the
// developer overlay. It owns the program's tank view (GameInfo's ThreeD),
// made with the application, once the game mode is known. Built after the game state has loaded; its destruction
// writes "GameInfo.xml" unless the program runs as a screensaver.
class GameApplication : public Core::Application {
public:
    GameApplication(int showCommand, bool fullScreen, const std::string& registryKey = std::string());
    ~GameApplication() override;

    void Update(float dt) override;
    void RegisterTypes() override;
    void RegisterScriptBindings() override;
    void OnFullScreenToggled(bool toFullScreen) override;
    void Preload() override;
    // A start script that cannot be read, is empty or does not compile ends
    // the start: it is shown as an error, the scripts after it are not run,
    // and StartFailed answers true. So does a start (not the screensaver's)
    // that leaves no main menu (the layer "MainMenu") to show.
    void RunStartScripts() override;
    bool StartFailed() const { return startFailed; }
    // Also pauses and resumes the end movie when its layer is on screen.
    void SetPaused(bool pause) override;
    // Asks the popup layer to tell the player, on the next dispatch of the
    // message queue (the fault may come from the middle of a load).
    void OnDataFileFault(const std::string& text) override;
    // The screen frame once start-up is over, then the current load screen;
    // the frame is left out while the load screen hides it.
    void DrawLoadScreen() override;
    bool LoadScreenCoversScreen() override;
    // The dark cover with the text "PAUSED" in the middle.
    void DrawPaused() override;
    // In developer mode: frame rate, video memory, mouse and time speed.
    void DrawDebugInfo() override;
    // The current tank or level, and "GameInfo.xml" unless running as a
    // screensaver, as the program's normal end writes them.
    void SaveAtEnd() override;

    // The start scripts of a game mode, in the order they run.
    static std::vector<std::string> StartScripts(int gameMode, bool screensaver);

private:
    // The memory of the first screen-sized picture (the first splash): its
    // texture's storage and its part of the shared pixel buffer, faulted in
    // while the window and the driver are set up; the storage is handed to
    // the allocator just before the splash sequence reads its pictures.
    std::unique_ptr<Platform::WarmHeapBlock> firstPictureMemory;
    std::unique_ptr<CoreLoadScreen> ownLoadScreen;
    std::unique_ptr<ThreeD> tankView;
    std::shared_ptr<TText> pauseText;
    bool startFailed = false;

    // Shows why the game cannot start and ends the start.
    void FailStart(const std::string& reason);
};

// The game's widget types of this subsystem (load screen, splashes, end
// movie and the small picture button) and the screensaver's widget.
void RegisterAppWidgetTypes();
