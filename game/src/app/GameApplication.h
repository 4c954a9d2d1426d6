#pragma once

#include "app/Application.h"

#include <memory>

class CoreLoadScreen;

// The game's application until the game's own start-up takes its place: the
// engine's frame with the game's widget and controller types and script
// interface, "preload.lua" and the splash sequence, then the script
// "start.lua"; the load screen follows the loading of resources.
class GameApplication : public Core::Application {
public:
    GameApplication(int showCommand, bool fullScreen);
    ~GameApplication() override;

    void RegisterTypes() override;
    void RegisterScriptBindings() override;
    void Preload() override;
    void RunStartScripts() override;
    // Also pauses and resumes the end movie when its layer is on screen.
    void SetPaused(bool pause) override;
    // The screen frame once start-up is over, then the current load screen.
    void DrawLoadScreen() override;

private:
    std::unique_ptr<CoreLoadScreen> ownLoadScreen;
};
