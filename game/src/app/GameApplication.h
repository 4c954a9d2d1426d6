#pragma once

#include "app/Application.h"

// The game's application until the game's own start-up takes its place: the
// engine's frame with the game's widget types, starting the script
// "start.lua".
class GameApplication : public Core::Application {
public:
    GameApplication(int showCommand, bool fullScreen);

    void RegisterTypes() override;
    void RunStartScripts() override;
};
