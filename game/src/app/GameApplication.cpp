#include "app/GameApplication.h"

#include "app/EndMoviePlayerWidget.h"
#include "app/GameBindings.h"
#include "app/LoadScreen.h"
#include "app/LoadScreenWidget.h"
#include "app/PictureButton.h"
#include "app/ScreenFades.h"
#include "app/SplashesWidget.h"
#include "core/messages/Message.h"
#include "core/script/LuaRuntime.h"
#include "gui/GUIManager.h"
#include "gui/Layer.h"
#include "gui/ScreenImpl.h"
#include "gui/Widget.h"
#include "gui/WidgetTypeRegistry.h"
#include "match3/Match3Registration.h"
#include "widgets/WidgetKitTypes.h"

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
    Core::RegisterWidgetType("EndMoviePlayerWidget", &EndMoviePlayerWidget::Create);
    Core::RegisterWidgetType("SplashesWidget", &SplashesWidget::Create);
    Core::RegisterWidgetType("LoadScreenWidget", &LoadScreenWidget::Create);
    RegisterWidgetKitTypes();
    RegisterMatch3Types();
    Core::Application::RegisterTypes();
    RegisterScreenFadeControllers();
}

void GameApplication::Preload()
{
    Core::LuaDoFile("preload.lua");
    PlaySplashSequence(*this);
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

void GameApplication::DrawLoadScreen()
{
    if (!starting)
        screenFrameOverlay.DrawFrame();
    screenFrameOverlay.DrawCurrentWidget();
}
