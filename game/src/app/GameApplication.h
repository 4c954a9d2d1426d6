#pragma once

#include "app/Application.h"

// The game's application until the game's own start-up takes its place: the
// engine's frame with the game's widget types and script interface, starting
// the script "start.lua".
class GameApplication : public Core::Application {
public:
    GameApplication(int showCommand, bool fullScreen);

    void RegisterTypes() override;
    void RegisterScriptBindings() override;
    void RunStartScripts() override;
    // Also pauses and resumes the end movie when its layer is on screen.
    void SetPaused(bool pause) override;
};
