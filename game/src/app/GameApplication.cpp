/*
 * Ties the engine's application frame to the one global game state. The constructor lends gameInfo
 * the tank view and a set of screen hooks, and the destructor takes both back before the objects
 * behind them go. In between the engine calls the overrides: types and script bindings are
 * registered, Preload runs the splashes, RunStartScripts brings up the first screens or marks the
 * start as failed, and Update and the draw methods then serve each frame. Many steps ask gameInfo
 * for the game mode and for the screensaver flag, so both must be set before the application is
 * made.
 */
#include "app/GameApplication.h"

#include "popups/BackgroundUpgradeBuyPopupWidget.h"
#include "app/CoreLoadScreen.h"
#include "app/EndMoviePlayerWidget.h"
#include "app/GameBindings.h"
#include "app/LoadScreenWidget.h"
#include "app/PerformanceTest.h"
#include "app/PictureButton.h"
#include "app/ScreenFades.h"
#include "aquarium/ThreeD.h"
#include "decor/BeautyMover.h"
#include "fish/PanelFish.h"
#include "app/ScreensaverOption.h"
#include "app/SplashesWidget.h"
#include "common/TextConversions.h"
#include "core/Log.h"
#include "core/files/InputStream.h"
#include "core/messages/Message.h"
#include "core/messages/MessageManagerImpl.h"
#include "core/script/LuaRuntime.h"
#include "editors/HiddenObjectEditorRegistration.h"
#include "editors/Match3Editor.h"
#include "extras/ExtrasTypes.h"
#include "gui/Cursor.h"
#include "gui/GUIManager.h"
#include "gui/InputSystemImpl.h"
#include "gui/Layer.h"
#include "gui/ScreenImpl.h"
#include "gui/Widget.h"
#include "gui/WidgetTypeRegistry.h"
#include "hiddenobject/HiddenObjectRegistration.h"
#include "match3/Match3Registration.h"
#include "match3fx/Match3FxRegistration.h"
#include "platform/WarmHeapBlock.h"
#include "popups/PopupsRegistration.h"
#include "render/RenderDeviceInterface.h"
#include "render/image/ImageData.h"
#include "render/text/Font.h"
#include "render/text/TText.h"
#include "resources/ResourceManager.h"
#include "state/GameInfo.h"
#include "state/PendingPurchase.h"
#include "state/PlayerInfo.h"
#include "tank/CurrentTankReference.h"
#include "tank/ScreensaverTankWidget.h"
#include "tank/Tank.h"
#include "tankscreen/TankWidget.h"
#include "store/StoreWidget.h"
#include "widgets/WidgetKitTypes.h"

namespace {

// A screen-sized texture's storage in 4-byte pixels, with room for the
// driver's alignment and the allocator's bookkeeping.
std::size_t ScreenPictureBytes(int width, int height)
{
    // For a 1024 by 768 screen the sum is 3145728 + 65536 = 3211264 bytes. The casts to size_t
    // come before the multiplication, so it is not done in int.
    constexpr std::size_t kDriverMargin = std::size_t(64) << 10;
    return std::size_t(width) * std::size_t(height) * 4 + kDriverMargin;
}

// The game state reaches the screens through these while the application lives.
GameInfo::ScreenHooks MakeScreenHooks()
{
    // The hooks capture nothing and look up layer, widget and tank at each call, so they hold no
    // pointer that a closed screen could leave dangling. The send and query hooks return false
    // when there is no target, and queryWidget then leaves the answer as the caller passed it.
    GameInfo::ScreenHooks hooks;
    hooks.isLayerLoaded = [](const std::string& layer) { return Core::guiManager.isLayerLoaded(layer); };
    hooks.isLayerOnScreen = [](const std::string& layer) { return Core::screen.IsLayerOnScreen(layer); };
    hooks.mainLayerName = [] { return Core::screen.GetMainLayerName(); };
    hooks.sendToWidget = [](const std::string& layer, const std::string& widget, Message& message) {
        Layer* found = Core::guiManager.getLayer(layer);
        GUI::Widget* target = found ? found->getWidget(widget) : nullptr;
        if (target)
            target->AcceptMessage(message);
        return target != nullptr;
    };
    hooks.queryWidget = [](const std::string& layer, const std::string& widget, const Message& question,
                           Message& answer) {
        Layer* found = Core::guiManager.getLayer(layer);
        GUI::Widget* target = found ? found->getWidget(widget) : nullptr;
        if (target)
            answer = target->QueryState(question);
        return target != nullptr;
    };
    hooks.sendToCurrentTank = [](Message& message) {
        // The local shared_ptr keeps the tank alive until it has handled the message, even if the
        // handling makes its owner drop it.
        std::shared_ptr<Tank> tank = CurrentTankReference.lock();
        if (tank)
            tank->AcceptMessage(message);
        return tank != nullptr;
    };
    hooks.applyScreensaverOption = &ApplyScreensaverOption;
    return hooks;
}

}  // namespace

void RegisterAppWidgetTypes()
{
    Core::RegisterWidgetType("PictureButton", &PictureButton::Create);
    Core::RegisterWidgetType("EndMoviePlayerWidget", &EndMoviePlayerWidget::Create);
    Core::RegisterWidgetType("SplashesWidget", &SplashesWidget::Create);
    Core::RegisterWidgetType("LoadScreenWidget", &LoadScreenWidget::Create);
    Core::RegisterWidgetType("ScreensaverTankWidget", &ScreensaverTankWidget::Create);
    Core::RegisterWidgetType("BackgroundUpgradeBuyPopupWidget", &BackgroundUpgradeBuyPopupWidget::Create);
}

// The base class is built before the members, so its width and height can already be read in the
// initializer list. An empty registry key leaves the base's own value in place.
GameApplication::GameApplication(int showCommand, bool fullScreen, const std::string& registryKey)
    : Core::Application(showCommand, fullScreen, nullptr),
      firstPictureMemory(std::make_unique<Platform::WarmHeapBlock>(
          ScreenPictureBytes(width, height),
          Platform::MemoryRegion{Render::SharedPixelBuffer(), ScreenPictureBytes(width, height)})),
      ownLoadScreen(std::make_unique<CoreLoadScreen>()),
      tankView(std::make_unique<ThreeD>())
{
    // gameInfo gets a plain pointer; tankView stays the owner, and the destructor clears the
    // pointer before the view is destroyed.
    gameInfo.SetThreeD(tankView.get());
    loadScreen = ownLoadScreen.get();
    if (!registryKey.empty())
        settingsRegistryKey = registryKey;
    gameInfo.SetScreenHooks(MakeScreenHooks());
    if (gameInfo.GetActivePlayerInfo()) {
        gameInfo.setScopedString("local:ActivePlayer", gameInfo.getName());
        gameInfo.setScopedString("local:NewFish", "fish");
        gameInfo.setScopedString("local:NoSuchText", "");
    }
    Core::resourceManager.RefreshTexts();
    Core::cursorOffset = IPoint(-8, 3);
}

GameApplication::~GameApplication()
{
    // The save comes first, while the hooks, the tank view and any pending purchase are still in
    // place. A screensaver run must not write the player's file.
    if (!gameInfo.IsScreensaver())
        gameInfo.Save();
    gameInfo.SetScreenHooks({});
    gameInfo.SetThreeD(nullptr);
    // A purchase still flying lets go of its background's pictures while
    // the resource manager's hooks are still up.
    gameInfo.GetPendingPurchase() = PendingPurchase();
    // loadScreen points into ownLoadScreen, which is destroyed after this body but before the base
    // class; clearing it keeps the base destructor from seeing a dead object.
    loadScreen = nullptr;
}

void GameApplication::SaveAtEnd()
{
    // The same order as the program's normal end, where RunGame calls SaveTankInfo and the
    // destructor saves afterwards. The tank is saved in a screensaver run too; only the second
    // step is left out there.
    gameInfo.SaveTankInfo();
    if (!gameInfo.IsScreensaver())
        gameInfo.Save();
}

void GameApplication::Update(float dt)
{
    if (paused)
        return;
    // The first save of the run that failed is told over the screen the
    // player is on: once no screen change runs, since a change to another
    // screen would take the notice away with the screen it leaves.
    if (!Core::screen.IsLocked() && gameInfo.TakeFailedSaveNotice())
        Core::messageManager.putMessage(Message("lua:TellFailedSave"));
    // Game time also advances behind the load screen; the player's two play-time counters below do
    // not, because of the return between them.
    gameInfo.AddGameTime(dt);
    if (Core::screen.GetMainLayerName() == "LoadScreen")
        return;
    if (std::shared_ptr<PlayerInfo> player = gameInfo.GetActivePlayerInfo()) {
        player->runPlayerTime += dt;
        player->totalPlayerTime += dt;
    }
}

// Each subsystem registers its own widget types; the game's go in before the
// engine's (the first registration of a name holds). The match-3 field and
// the hidden-object screen's types exist only in their own modes.
void GameApplication::RegisterTypes()
{
    RegisterAppWidgetTypes();
    RegisterWidgetKitTypes();
    RegisterTankScreenTypes();
    RegisterStoreTypes();
    if (gameInfo.GetGameMode() == GameInfo::MODE_MATCH3) {
        RegisterMatch3Types();
        RegisterMatch3Editor();
    }
    // This stands outside the mode test above, so these popups are registered in both modes.
    RegisterMatch3EditorPopups();
    RegisterMatch3FxTypes();
    RegisterPopupsTypes();
    RegisterExtrasTypes();
    if (gameInfo.GetGameMode() == GameInfo::MODE_ISPY) {
        RegisterHiddenObjectTypes();
        RegisterHiddenObjectEditor();
    }
    Core::Application::RegisterTypes();
    RegisterScreenFadeControllers();
    InstallPanelFishMaker();
    InstallFlatDecorationMaker();
}

void GameApplication::RegisterScriptBindings()
{
    RegisterGameBindings(Core::GetMainLuaState());
}

void GameApplication::OnFullScreenToggled(bool toFullScreen)
{
    // The screensaver is started full screen whatever the option says, so its toggles must not
    // overwrite the player's stored choice.
    if (!gameInfo.IsScreensaver())
        gameInfo.setGlobalBool("OptionsFullScreen", toFullScreen);
}

// The device exists from here on.
void GameApplication::Preload()
{
    tankView->UpdateLightPos();
    Core::LuaDoFile("preload.lua");
    // Releasing the block earlier would let allocations made by "preload.lua" take the memory
    // meant for the first splash picture.
    firstPictureMemory->Release();
    PlaySplashSequence(*this);
}

std::vector<std::string> GameApplication::StartScripts(int gameMode, bool screensaver)
{
    // The hidden-object game runs "start_ISpy.lua" and then "ISpyLogic.lua", but its screensaver
    // runs "start.lua". Any other mode gets a single script: "start.lua", or "start_ss.lua" for
    // the screensaver. The order matters, since RunStartScripts stops at the first one that fails.
    if (gameMode == GameInfo::MODE_ISPY)
        return screensaver ? std::vector<std::string>{"start.lua"}
                           : std::vector<std::string>{"start_ISpy.lua", "ISpyLogic.lua"};
    return {screensaver ? "start_ss.lua" : "start.lua"};
}

namespace {

// An empty script compiles and does nothing: the game would wait on a black
// window for ever.
bool IsEmptyFile(const std::string& name)
{
    // A file that cannot be opened answers false here; the LuaDoFile call that follows in
    // RunStartScripts then fails and reports it with the fitting message.
    Core::InputStream file;
    return file.Open(name) && file.GetSize() == 0;
}

}  // namespace

// This only shows the reason and sets the flag, so the caller has to return by itself. RunGame
// reads the flag after Start, skips the main loop and ends with exit code 1, still passing through
// the usual saving and shutdown.
void GameApplication::FailStart(const std::string& reason)
{
    Core::ShowError(reason + "; the game cannot start.");
    startFailed = true;
}

void GameApplication::RunStartScripts()
{
    RunFirstStartPerformanceTest();
    useOwnCursor = gameInfo.getGlobalBool("OptionsCustomCursor", false) && !gameInfo.IsScreensaver();
    for (const std::string& script : StartScripts(gameInfo.GetGameMode(), gameInfo.IsScreensaver())) {
        // Without its start script the game has no screen to show.
        if (IsEmptyFile(script))
            return FailStart("The start script \"" + script + "\" is empty");
        if (!Core::LuaDoFile(script))
            return FailStart("The start script \"" + script + "\" cannot be read or does not compile");
    }
    // Every way on from the load screen leads to the main menu; the
    // screensaver has none.
    if (!gameInfo.IsScreensaver() && !Core::guiManager.isLayerLoaded("MainMenu"))
        return FailStart("The start scripts loaded no main menu (the layer \"MainMenu\")");
    if (gameInfo.GetMode() != "particles")
        screenFrameOverlay.LoadFrames();
}

void GameApplication::SetPaused(bool pause)
{
    Core::Application::SetPaused(pause);
    // The end movie holds its picture and sound while the window is inactive.
    if (!Core::screen.IsLayerOnScreen("EndMoviePlayer"))
        return;
    Layer* layer = Core::guiManager.getLayer("EndMoviePlayer");
    // The message goes straight to the widget instead of through the queue, so the movie stops or
    // resumes within this call and does not wait for a dispatch.
    if (GUI::Widget* widget = layer ? layer->getWidget("EndMoviePlayerWidget") : nullptr)
        widget->AcceptMessage(Message(pause ? "Pause" : "Unpause"));
}

void GameApplication::OnDataFileFault(const std::string&)
{
    // The screensaver has no popups and nobody to tell; both modes' start
    // scripts load the popup layer.
    if (!gameInfo.IsScreensaver())
        Core::messageManager.putMessage(Message("lua:TellDamagedFile"));
}

void GameApplication::DrawLoadScreen()
{
    if (!starting && !LoadScreenCoversScreen())
        screenFrameOverlay.DrawFrame();
    screenFrameOverlay.DrawCurrentWidget();
}

bool GameApplication::LoadScreenCoversScreen()
{
    return screenFrameOverlay.CurrentWidgetCoversScreen();
}

void GameApplication::DrawPaused()
{
    // Fetched at the first pause and kept for later ones. If no text came back, the next call
    // tries again, and the cover is drawn without it.
    if (!pauseText)
        pauseText = Core::resourceManager.GetText("PAUSED");
    Core::Application::DrawPaused();  // the dark cover
    Render::RenderDeviceInterface& device = *Render::device;
    // Set after the base has drawn its cover, so the text does not depend on the colour left
    // behind by it.
    device.SetCurrentColor(Color());
    if (pauseText)
        pauseText->Draw(device.GetBackBufferWidth() / 2.0f, device.GetBackBufferHeight() / 2.0f);
}

void GameApplication::DrawDebugInfo()
{
    const char* const kFont = "Floraless12_green";
    // Without the loaded font nothing is printed, so the overlay stays off until the font is
    // there, even in developer mode.
    if (!gameInfo.getGlobalBool("devMode", false) || !Render::IsFontLoaded(kFont))
        return;
    Render::RenderDeviceInterface& device = *Render::device;
    const int right = device.GetBackBufferWidth() - 5;
    const int top = device.GetBackBufferHeight();
    Render::BindFont(kFont);
    // Each line ends 5 pixels from the right edge, with its y counted back from the buffer height:
    // at 1024 by 768 the frame rate ends at x 1019 with y 748, and the video memory has y 733.
    auto line = [&](int distance, const std::string& text) {
        Render::PrintString(right, top - distance, text, 1.0f, Render::AlignRight, false);
    };
    const IPoint mouse = Core::inputSystem.GetMousePos();
    line(20, "fps " + IntToString(pacer.Fps()));
    line(35, "Vm " + IntToString(device.GetUsedVideoMemoryMB()) + "M");
    line(65, "x " + IntToString(mouse.x));
    line(80, "y " + IntToString(mouse.y));
    line(95, "timeSpeed = " + FloatToString(gameInfo.GetTimeSpeed()));
    const std::string level = gameInfo.getGlobalString("ISpyLevel", "");
    if (gameInfo.GetGameMode() == GameInfo::MODE_ISPY && !level.empty())
        line(110, "level " + level);
}
