#include "app/GameApplication.h"

#include "app/LoadScreen.h"
#include "app/LoadScreenWidget.h"
#include "app/PictureButton.h"
#include "app/ScreenFades.h"
#include "app/SplashesWidget.h"
#include "core/script/LuaRuntime.h"
#include "gui/WidgetTypeRegistry.h"

GameApplication::GameApplication(int showCommand, bool fullScreen)
    : Core::Application(showCommand, fullScreen, nullptr), ownLoadScreen(std::make_unique<CoreLoadScreen>())
{
    loadScreen = ownLoadScreen.get();
}

GameApplication::~GameApplication()
{
    loadScreen = nullptr;
}

void GameApplication::RegisterTypes()
{
    Core::RegisterWidgetType("PictureButton", &PictureButton::Create);
    Core::RegisterWidgetType("SplashesWidget", &SplashesWidget::Create);
    Core::RegisterWidgetType("LoadScreenWidget", &LoadScreenWidget::Create);
    Core::Application::RegisterTypes();
    RegisterScreenFadeControllers();
}

void GameApplication::Preload()
{
    Core::LuaDoFile("preload.lua");
    PlaySplashSequence(*this);
}

void GameApplication::RunStartScripts()
{
    Core::LuaDoFile("start.lua");
}

void GameApplication::DrawLoadScreen()
{
    if (!starting)
        screenFrameOverlay.DrawFrame();
    screenFrameOverlay.DrawCurrentWidget();
}
