#include "app/GameApplication.h"

#include "app/PictureButton.h"
#include "core/script/LuaRuntime.h"
#include "gui/WidgetTypeRegistry.h"

GameApplication::GameApplication(int showCommand, bool fullScreen) : Core::Application(showCommand, fullScreen, nullptr)
{
}

void GameApplication::RegisterTypes()
{
    Core::RegisterWidgetType("PictureButton", &PictureButton::Create);
    Core::Application::RegisterTypes();
}

void GameApplication::RunStartScripts()
{
    Core::LuaDoFile("start.lua");
}
