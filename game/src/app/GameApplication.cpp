#include "app/GameApplication.h"

#include "app/EndMoviePlayerWidget.h"
#include "app/GameBindings.h"
#include "app/PictureButton.h"
#include "core/messages/Message.h"
#include "core/script/LuaRuntime.h"
#include "gui/GUIManager.h"
#include "gui/Layer.h"
#include "gui/ScreenImpl.h"
#include "gui/Widget.h"
#include "gui/WidgetTypeRegistry.h"

GameApplication::GameApplication(int showCommand, bool fullScreen) : Core::Application(showCommand, fullScreen, nullptr)
{
}

void GameApplication::RegisterTypes()
{
    Core::RegisterWidgetType("PictureButton", &PictureButton::Create);
    Core::RegisterWidgetType("EndMoviePlayerWidget", &EndMoviePlayerWidget::Create);
    Core::Application::RegisterTypes();
}

void GameApplication::RegisterScriptBindings()
{
    RegisterGameBindings(Core::GetMainLuaState());
}

void GameApplication::RunStartScripts()
{
    Core::LuaDoFile("start.lua");
}

void GameApplication::SetPaused(bool pause)
{
    Core::Application::SetPaused(pause);
    // The end movie holds its picture and sound while the window is inactive.
    if (!Core::screen.IsLayerOnScreen("EndMoviePlayer"))
        return;
    Layer* layer = Core::guiManager.getLayer("EndMoviePlayer");
    if (GUI::Widget* widget = layer ? layer->getWidget("EndMoviePlayerWidget") : nullptr)
        widget->AcceptMessage(Message(pause ? "Pause" : "Unpause"));
}
