// End-to-end checks of the program's start-up: RunGame on a copy of data/ in
// a test process of its own, with mouse messages fed to the window and the
// screen read back from the back buffer.
#include "app/CoreLoadScreen.h"
#include "app/GameMain.h"
#include "extras/ExtrasSceneObjects.h"
#include "extras/ExtrasWidget.h"
#include "app/Application.h"
#include "editors/Combobox.h"
#include "editors/EditCellList.h"
#include "editors/GroupEditorWidget.h"
#include "editors/LocalEditorWidget.h"
#include "editors/ObjectEditWindow.h"
#include "fixtures/DrivenGameApplication.h"
#include "fixtures/HeldKey.h"
#include "fixtures/PopupRun.h"
#include "fixtures/Match3ScreenRun.h"
#include "fixtures/RenderTestSupport.h"
#include "fixtures/ResourceFixture.h"
#include "gui/GUIManager.h"
#include "gui/Layer.h"
#include "gui/ScreenImpl.h"
#include "hiddenobject/ISpyField.h"
#include "hiddenobject/ISpyItem.h"
#include "hiddenobject/ISpyWidget.h"
#include "hiddenobject/ISpySprite.h"
#include "core/script/LuaRuntime.h"
#include "platform/EventPump.h"
#include "widgets/Popup.h"
#include "widgets/PopupGroupWidget.h"
#include "widgets/ProgressBarEx.h"
#include "platform/WindowMessages.h"
#include "render/RenderDeviceImpl.h"
#include "sprites/DisplayObject2D.h"
#include "state/GameInfo.h"
#include "support/FreshProcess.h"
#include "support/ScopedEnvironment.h"
#include "support/TempDir.h"
#include "support/UnreadableFile.h"
#include "support/XmlText.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <stdexcept>
#include <memory>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using ::testing::HasSubstr;
using Clock = std::chrono::steady_clock;

// The main menu's "Widgets" button: 160 x 48 at (432, 340).
const IPoint kWidgetsButton(512, 364);
const IPoint kExtrasButton(512, 124);
// A point on the left edge of the widget sample's frame, plain water in the menu.
const IPoint kSampleFrameEdge(36, 400);

// What a driven application leaves behind for the test once RunGame has
// destroyed it.
struct Outcome {
    std::vector<std::vector<std::uint32_t>> captured;
    std::string applicationName;
    std::string registryKey;
};

// The driven application as RunGame makes it; it hands its results to the
// test's Outcome when RunGame destroys it. It steps the game by 1/30 s a
// frame unless a run sets another step: splashes, fades and zooms take
// their frames however quickly the machine makes them.
class DrivenApplication : public DrivenGameApplication {
public:
    DrivenApplication(int show, bool fullScreen, const std::string& key, Outcome& outcome)
        : DrivenGameApplication(kFrameLimit, show, fullScreen, key), outcome(outcome)
    {
        fixedStep = 1.0f / 30.0f;
    }

    ~DrivenApplication() override
    {
        outcome.captured = std::move(captured);
        outcome.applicationName = applicationName;
        outcome.registryKey = settingsRegistryKey;
    }

private:
    static constexpr int kFrameLimit = 6000;
    Outcome& outcome;
};

std::uint32_t PixelAt(const std::vector<std::uint32_t>& picture, const IPoint& p)
{
    return picture.at(static_cast<std::size_t>(p.y) * 1024 + static_cast<std::size_t>(p.x)) & 0xFFFFFF;
}

int Distance(std::uint32_t a, std::uint32_t b)
{
    int sum = 0;
    for (int shift : {0, 8, 16})
        sum += std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF));
    return sum;
}

bool Settled(const char* layer)
{
    return !Core::screen.IsLocked() && Core::screen.GetMainLayerName() == layer;
}

// A copy of the install folder; with splashes off when asked (a personal
// settings file beside the sample's).
template <class Folder>
void MakeInstallCopy(const Folder& copy, bool splashes)
{
    std::filesystem::copy(SourceDataFolder(), copy.Path(), std::filesystem::copy_options::recursive);
    if (!splashes)
        SkipSplashes(copy.Path());
}

double SecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Runs the game with these arguments until the layer is settled on screen,
// then stops it. Returns RunGame's exit code; outcome holds what the
// application left behind.
int RunGameUntil(const std::vector<std::string>& arguments, const std::function<bool()>& ready, Outcome& outcome)
{
    auto make = [&](int show, bool fullScreen, const std::string& key) {
        auto made = std::make_unique<DrivenApplication>(show, fullScreen, key, outcome);
        DrivenApplication* app = made.get();
        app->steps.push_back({ready, [app] { app->Stop(); }});
        return std::unique_ptr<GameApplication>(std::move(made));
    };
    return RunGame(arguments, make);
}

int RunGameUntilSettled(const std::vector<std::string>& arguments, const char* layer, Outcome& outcome)
{
    return RunGameUntil(arguments, [layer] { return Settled(layer); }, outcome);
}

// The main menu is up with the popup that tells the player, once, that the
// saved game could not be read.
bool SavedGameNoticeOverTheMenu()
{
    PopupGroupWidget* popups = ShownPopupGroup();
    return Core::screen.IsLayerOnScreen("MainMenu") && PopupFullyShown("PopupGroupLayer", "PopupGroupWidget") &&
           popups->GetPopupName() == "UnreadableSavePopup";
}

TEST(GameStart, SplashesLoadScreenMainMenuAndAClickToTheWidgetSample)
{
    TestSupport::TempDir copy;
    MakeInstallCopy(copy, true);
    TestSupport::InFreshProcess(copy.Path(), [&] {
        TestSupport::ScopedEnvironment environment;
        environment.Set("XDG_DATA_HOME", copy.File("home"));
        const std::string dataFolder = copy.File("home/Tolmane/Quillar 3/");
        const Clock::time_point start = Clock::now();
        double loadScreenReady = 0.0, menuShown = 0.0;
        DrivenApplication* app = nullptr;
        Outcome outcome;
        auto make = [&](int show, bool fullScreen, const std::string& key) {
            auto made = std::make_unique<DrivenApplication>(show, fullScreen, key, outcome);
            app = made.get();
            // The load screen waits for a click once the start script is done.
            app->steps.push_back({[] { return Settled("LoadScreen"); }, [&] { loadScreenReady = SecondsSince(start); }});
            app->steps.push_back({[&] {
                                      // Settled, with the load screen's zoom over.
                                      if (Settled("MainMenu") && !screenFrameOverlay.currentWidget && !Core::screen.IsLayerOnScreen("LoadScreen"))
                                          return true;
                                      if (Core::screen.GetMainLayerName() == "LoadScreen" && app->frame % 30 == 0)
                                          Click(IPoint(100, 100));
                                      return false;
                                  },
                                  [&] {
                                      menuShown = SecondsSince(start);
                                      app->capture = true;
                                  }});
            app->steps.push_back({[&] { return !app->capture; }, [&] { Click(kWidgetsButton); }});
            app->steps.push_back({[] { return Settled("WidgetSample"); }, [&] { app->capture = true; }});
            app->steps.push_back({[&] { return !app->capture; }, [&] { app->Stop(); }});
            return std::unique_ptr<GameApplication>(std::move(made));
        };
        EXPECT_EQ(RunGame({"quillar3"}, make), 0);
        std::printf("[ timing ] start to the load screen's first frame on top: %.2f s; to the main menu: %.2f s\n",
                    loadScreenReady, menuShown);

        ASSERT_NE(app, nullptr);
        ASSERT_EQ(outcome.captured.size(), 2u);
        const std::uint32_t menuPixel = PixelAt(outcome.captured[0], kSampleFrameEdge);
        const std::uint32_t samplePixel = PixelAt(outcome.captured[1], kSampleFrameEdge);
        EXPECT_GT(Distance(menuPixel, samplePixel), 60) << std::hex << menuPixel << " " << samplePixel;
        // The menu's own frame stands in the middle of the screen.
        EXPECT_GT(Distance(PixelAt(outcome.captured[0], IPoint(360, 400)), menuPixel), 60);

        const std::string log = TestSupport::ReadWholeFile(dataFolder + "log.htm");
        for (const char* text : {"Quillar 3 sample data", "Application start!", "Loading Splashes.xml",
                                 "Loading LoadScreenLayer.xml", "Loading MainMenu.xml", "Main menu on screen",
                                 "Application shutdown!"}) {
            EXPECT_THAT(log, HasSubstr(text));
        }
        EXPECT_EQ(log.find("ERROR"), std::string::npos) << log;
        const std::string saved = TestSupport::ReadWholeFile(dataFolder + "GameInfo.xml");
        EXPECT_THAT(saved, HasSubstr("<Players>")) << "quitting writes the game state";
        EXPECT_THAT(saved, HasSubstr("name=\"FirstRun\" type=\"bool\" value=\"0\""))
            << "the first-start test ran";
    });
}

TEST(GameStart, HiddenObjectModeStartsItsScriptsInItsOwnFolder)
{
    TestSupport::TempDir copy;
    MakeInstallCopy(copy, false);
    TestSupport::InFreshProcess(copy.Path(), [&] {
        TestSupport::ScopedEnvironment environment;
        environment.Set("XDG_DATA_HOME", copy.File("home"));
        Outcome outcome;
        EXPECT_EQ(RunGameUntilSettled({"quillar3", "-ISpyMode"}, "MainMenu", outcome), 0);
        ASSERT_FALSE(outcome.applicationName.empty()) << "the application was made";
        EXPECT_EQ(outcome.applicationName, "Velmorrand");
        EXPECT_EQ(outcome.registryKey, "Software\\Tolmane\\Velmorrand");
        const std::string folder = copy.File("home/Tolmane/Velmorrand/");
        const std::string log = TestSupport::ReadWholeFile(folder + "log.htm");
        EXPECT_THAT(log, HasSubstr("Velmorrand sample data"));
        EXPECT_THAT(log, HasSubstr("Main menu on screen"));
        EXPECT_EQ(log.find("ERROR"), std::string::npos) << log;
        EXPECT_THAT(TestSupport::ReadWholeFile(folder + "GameInfo.xml"), HasSubstr("<Players>"));
        EXPECT_FALSE(std::filesystem::exists(copy.File("home/Tolmane/Quillar 3/GameInfo.xml")));
    });
}

// The start also removes the temporary files that saves killed before their
// rename left beside the game state, and nothing else: a player's own copies
// beside it stay.
TEST(GameStart, AnOlderGameStateIsReplacedByTheInstallCopyAndKeptBesideItAndUnfinishedSavesAreRemoved)
{
    TestSupport::TempDir copy;
    MakeInstallCopy(copy, false);
    const std::string folder = copy.File("home/Tolmane/Quillar 3/");
    std::filesystem::create_directories(folder);
    TestSupport::WriteWholeFile(folder + "GameInfo.xml",
                                R"(<root><GameInfo version="0"/><Players><Player name="Old"/></Players></root>)");
    for (const char* unfinished : {"GameInfo.xml.~being-written~Ab3dE9", "GameInfo.xml.~being-written~zz0000"})
        TestSupport::WriteWholeFile(folder + unfinished, "<root><GameInfo version=\"1\"/><Pla");
    const std::string playersCopy = "<root><GameInfo version=\"1\"/><!-- the player's own copy --></root>";
    for (const char* own : {"GameInfo.xml.backup", "GameInfo.xml.before"})
        TestSupport::WriteWholeFile(folder + own, playersCopy);
    TestSupport::InFreshProcess(copy.Path(), [&] {
        TestSupport::ScopedEnvironment environment;
        environment.Set("XDG_DATA_HOME", copy.File("home"));
        Outcome outcome;
        EXPECT_EQ(RunGameUntilSettled({"quillar3"}, "MainMenu", outcome), 0);
        EXPECT_THAT(TestSupport::ReadWholeFile(folder + "log.htm"), HasSubstr("is replaced by version 1"));
        EXPECT_THAT(TestSupport::ReadWholeFile(folder + "GameInfo.v0.xml.bak"), HasSubstr("name=\"Old\""));
        EXPECT_EQ(TestSupport::ReadWholeFile(folder + "GameInfo.xml").find("\"Old\""), std::string::npos);
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            const std::string name = entry.path().filename().string();
            EXPECT_EQ(name.find("~being-written~"), std::string::npos) << name << " is left";
        }
        for (const char* own : {"GameInfo.xml.backup", "GameInfo.xml.before"})
            EXPECT_EQ(TestSupport::ReadWholeFile(folder + own), playersCopy) << own << " is the player's";
    });
}

// A screensaver run: RunGame with "-screensaver" in fixed frame steps; once
// its layer is up, the input steps run one a frame; a second after the last
// of them the test ends the program itself unless it has ended.
struct ScreensaverRun {
    Outcome outcome;
    bool fullScreen = false;
    bool stoppedByTest = false;
    int exitCode = -1;
};

void RunScreensaver(ScreensaverRun& run, const std::vector<DrivenGameApplication::Step>& input)
{
    auto make = [&](int show, bool fullScreen, const std::string& key) {
        auto made = std::make_unique<DrivenApplication>(show, fullScreen, key, run.outcome);
        DrivenApplication* app = made.get();
        run.fullScreen = fullScreen;
        app->steps.push_back({[] { return Settled("ScreensaverLayer"); }, [] {}});
        app->steps.insert(app->steps.end(), input.begin(), input.end());
        auto lastInput = std::make_shared<int>(-1);
        app->steps.push_back({[app, lastInput] {
                                  if (*lastInput < 0)
                                      *lastInput = app->frame;
                                  return app->frame > *lastInput + 30;
                              },
                              [app, &run] {
                                  run.stoppedByTest = true;
                                  app->Stop();
                              }});
        return std::unique_ptr<GameApplication>(std::move(made));
    };
    run.exitCode = RunGame({"quillar3", "-screensaver"}, make);
}

DrivenGameApplication::Step MoveTo(const IPoint& p)
{
    return {[] { return true; }, [p] { Platform::PostMessage({Platform::WM_MOUSEMOVE, 0, WindowPoint(p)}); }};
}

TEST(GameStart, TheScreensaverRunsItsScriptEndsAtAKeyAndLeavesTheGameStateUnwritten)
{
    TestSupport::TempDir copy;
    MakeInstallCopy(copy, true);
    TestSupport::InFreshProcess(copy.Path(), [&] {
        TestSupport::ScopedEnvironment environment;
        environment.Set("XDG_DATA_HOME", copy.File("home"));
        ScreensaverRun run;
        RunScreensaver(run, {{[] { return true; }, [] {
                                  Platform::PostMessage({Platform::WM_KEYDOWN, 'A', 0});
                                  Platform::PostMessage({Platform::WM_CHAR, 'a', 0});
                              }}});
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_FALSE(run.stoppedByTest) << "a key ends the screensaver";
        EXPECT_TRUE(run.fullScreen) << "a screensaver runs full screen";
        ASSERT_FALSE(run.outcome.applicationName.empty()) << "the application was made";
        const std::string folder = copy.File("home/Tolmane/Quillar 3/");
        const std::string log = TestSupport::ReadWholeFile(folder + "log.htm");
        EXPECT_THAT(log, HasSubstr("Command line: -screensaver"));
        EXPECT_THAT(log, HasSubstr("Loading StartScreen.xml"));
        EXPECT_EQ(log.find("Loading LoadScreenLayer.xml"), std::string::npos) << "no splashes, no load screen";
        EXPECT_EQ(log.find("MainMenu"), std::string::npos);
        EXPECT_EQ(log.find("ERROR"), std::string::npos) << log;
        EXPECT_THAT(log, HasSubstr("Application shutdown!"));
        // The data folder holds the install copy, never written back.
        EXPECT_EQ(TestSupport::ReadWholeFile(folder + "GameInfo.xml"), TestSupport::ReadWholeFile("GameInfo.xml"));
    });
}

TEST(GameStart, TheScreensaverOutlivesATrembleOfTheMouseAndEndsAtASlowNudge)
{
    TestSupport::TempDir copy;
    MakeInstallCopy(copy, true);
    TestSupport::InFreshProcess(copy.Path(), [&] {
        TestSupport::ScopedEnvironment environment;
        environment.Set("XDG_DATA_HOME", copy.File("home"));
        // After the opening zoom two read-backs half a second apart; then
        // the pointer trembles by two pixels about its place for a second,
        // then drifts a pixel a frame.
        std::vector<DrivenGameApplication::Step> input;
        int zoomed = 0;
        DrivenGameApplication* running = nullptr;
        input.push_back({[&] {
                             running = static_cast<DrivenGameApplication*>(Core::application);
                             return ++zoomed > 30;
                         },
                         [&] { running->capture = true; }});
        input.push_back({[&] { return ++zoomed > 45; }, [&] { running->capture = true; }});
        for (int i = 0; i <= 30; ++i)
            input.push_back(MoveTo(IPoint(400 + (i % 2 == 0 ? 2 : -2), 300 + i % 3 - 1)));
        bool onAfterTremble = false;
        input.push_back({[] { return true; }, [&] { onAfterTremble = true; }});
        for (int i = 1; i <= 20; ++i)
            input.push_back(MoveTo(IPoint(400 + i, 300)));
        ScreensaverRun run;
        RunScreensaver(run, input);
        EXPECT_TRUE(onAfterTremble);
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_FALSE(run.stoppedByTest) << "the slow nudge ends the screensaver";
        const std::string folder = copy.File("home/Tolmane/Quillar 3/");
        const std::string log = TestSupport::ReadWholeFile(folder + "log.htm");
        EXPECT_THAT(log, HasSubstr("Application shutdown!"));
        EXPECT_EQ(log.find("ERROR"), std::string::npos) << log;
        EXPECT_EQ(TestSupport::ReadWholeFile(folder + "GameInfo.xml"), TestSupport::ReadWholeFile("GameInfo.xml"));
        // The player's tank is shown live: its fish swim between the read-backs.
        ASSERT_EQ(run.outcome.captured.size(), 2u);
        KeepPicture(run.outcome.captured[0], "Screensaver.png");
        int moved = 0;
        for (std::size_t i = 0; i < run.outcome.captured[0].size(); ++i)
            moved += (run.outcome.captured[0][i] & 0xFFFFFF) != (run.outcome.captured[1][i] & 0xFFFFFF) ? 1 : 0;
        EXPECT_GT(moved, 300);
        // The ship logo's red hull at the bottom right (y grows upwards).
        int hull = 0;
        for (int y = 20; y < 50; ++y)
            for (int x = 900; x < 1008; ++x) {
                const std::uint32_t p = PixelAt(run.outcome.captured[0], IPoint(x, y));
                hull += ((p >> 16) & 0xFF) > 150 && ((p >> 8) & 0xFF) < 90 ? 1 : 0;
            }
        EXPECT_GT(hull, 200);
    });
}

// A driven application that, as a start script may, asks to stop while the
// start-up is still on, with a game value changed just before.
class StoppedDuringStartup : public DrivenGameApplication {
public:
    using DrivenGameApplication::DrivenGameApplication;
    void RunStartScripts() override
    {
        gameInfo.setGlobalString("LastWords", "stopped while starting");
        Stop();
    }
};

TEST(GameStart, AStopDuringStartUpLogsTheShutdownAndSavesTheGameState)
{
    TestSupport::TempDir copy;
    MakeInstallCopy(copy, false);
    const std::string folder = copy.File("home/Tolmane/Quillar 3/");
    // The stop ends the process itself: the run goes in a child forked here,
    // which leaves its files in this test's copy.
    const std::string style = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "fast");
    EXPECT_EXIT(
        {
            if (::chdir(copy.Path().c_str()) != 0)
                std::_Exit(2);
            ::setenv("XDG_DATA_HOME", copy.File("home").c_str(), 1);
            RunGame({"quillar3"}, [](int show, bool fullScreen, const std::string& key) {
                return std::unique_ptr<GameApplication>(
                    std::make_unique<StoppedDuringStartup>(100, show, fullScreen, key));
            });
            std::_Exit(3);  // the stop did not end the process
        },
        ::testing::ExitedWithCode(0), "");
    GTEST_FLAG_SET(death_test_style, style);
    const std::string log = TestSupport::ReadWholeFile(folder + "log.htm");
    EXPECT_THAT(log, HasSubstr("Application start!"));
    EXPECT_THAT(log, HasSubstr("Application shutdown!"));
    EXPECT_THAT(TestSupport::ReadWholeFile(folder + "GameInfo.xml"), HasSubstr("stopped while starting"))
        << "the game state is saved as at a normal end";
}

TEST(GameStart, AnErrorThatEscapesTheMainLoopIsLoggedAndTheGameStateSaved)
{
    TestSupport::TempDir copy;
    MakeInstallCopy(copy, false);
    TestSupport::InFreshProcess(copy.Path(), [&] {
        TestSupport::ScopedEnvironment environment;
        environment.Set("XDG_DATA_HOME", copy.File("home"));
        Outcome outcome;
        auto make = [&](int show, bool fullScreen, const std::string& key) {
            auto made = std::make_unique<DrivenApplication>(show, fullScreen, key, outcome);
            made->steps.push_back({[] { return Settled("MainMenu"); }, [] {
                                       gameInfo.setGlobalString("LastWords", "kept through the error");
                                       throw std::runtime_error("a damaged level record");
                                   }});
            return std::unique_ptr<GameApplication>(std::move(made));
        };
        EXPECT_EQ(RunGame({"quillar3"}, make), 1);
        const std::string folder = copy.File("home/Tolmane/Quillar 3/");
        const std::string log = TestSupport::ReadWholeFile(folder + "log.htm");
        EXPECT_THAT(log, HasSubstr("a damaged level record"));
        EXPECT_THAT(log, HasSubstr("Application shutdown!"));
        EXPECT_THAT(TestSupport::ReadWholeFile(folder + "GameInfo.xml"), HasSubstr("kept through the error"));
    });
}

TEST(GameStart, WithoutSettingsTheProgramEndsWithAMessageNamingTheFile)
{
    TestSupport::TempDir copy;
    MakeInstallCopy(copy, false);
    std::filesystem::remove(copy.File("bin/Settings.xml"));
    TestSupport::InFreshProcess(copy.Path(), [&] {
        TestSupport::ScopedEnvironment environment;
        environment.Set("XDG_DATA_HOME", copy.File("home"));
        environment.Set("SDL_VIDEODRIVER", "offscreen");
        bool made = false;
        auto make = [&](int, bool, const std::string&) {
            made = true;
            return std::unique_ptr<GameApplication>();
        };
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(RunGame({"quillar3"}, make), 1);
        const std::string errors = ::testing::internal::GetCapturedStderr();
        EXPECT_FALSE(made);
        EXPECT_THAT(errors, HasSubstr("Error!"));
        EXPECT_THAT(errors, HasSubstr(copy.File("bin/Settings.xml") + "\" is missing"))
            << "even though \"Settings_pers.xml\" is there";
        EXPECT_FALSE(std::filesystem::exists(copy.File("home/Tolmane/Quillar 3/log.htm")));
    });
}

TEST(GameStart, AMalformedSettingsFileEndsWithTheErrorMessage)
{
    TestSupport::TempDir copy;
    MakeInstallCopy(copy, false);
    TestSupport::WriteWholeFile(copy.File("bin/Settings_pers.xml"), "<Settings numOfSplashes=\"0\"");
    TestSupport::InFreshProcess(copy.Path(), [&] {
        TestSupport::ScopedEnvironment environment;
        environment.Set("XDG_DATA_HOME", copy.File("home"));
        environment.Set("SDL_VIDEODRIVER", "offscreen");
        bool made = false;
        auto make = [&](int, bool, const std::string&) {
            made = true;
            return std::unique_ptr<GameApplication>();
        };
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(RunGame({"quillar3"}, make), 1);
        const std::string errors = ::testing::internal::GetCapturedStderr();
        EXPECT_FALSE(made);
        EXPECT_THAT(errors, HasSubstr("Error!"));
        EXPECT_THAT(errors, HasSubstr("Settings_pers.xml"));
    });
}

// A per-user game state the parser cannot take is refused by its shape, kept
// aside as "GameInfo.xml.damaged", and the game starts fresh from the install
// copy, telling the player over the main menu: one nested far too deep
// (before the shape check it overflowed the stack at every start) and one
// within the size and per-element limits whose thousands of elements of a
// thousand attributes each took TinyXML minutes (refused by the whole file's
// budget, it starts as quickly as the other), and 32 MB of millions of empty
// elements (refused by the whole file's count of elements; TinyXML took 13 s
// and 1.9 GB on it).
TEST(GameStart, GameStatesTooDeepOrTooWideToReadAreMovedAsideAndTheGameStartsFresh)
{
    std::string deep = "<root><GameInfo>";
    for (int i = 0; i < 40000; ++i)
        deep += "<a>";
    const std::string wide = TestSupport::WidestGameState();
    const std::string many = TestSupport::EmptiestGameState();
    const std::string tooMany = "GameInfo.xml holds more than " + std::to_string(Core::kMaxXmlElements) + " elements";
    struct Case {
        const std::string& stored;
        const char* logged;
    };
    const Case cases[] = {
        {deep, "GameInfo.xml holds elements nested deeper than 1000 levels"},
        {wide, "GameInfo.xml holds more attributes in its elements than a whole file may hold"},
        {many, tooMany.c_str()},
    };
    std::vector<double> seconds;
    for (const Case& c : cases) {
        TestSupport::TempDir copy;
        MakeInstallCopy(copy, false);
        const std::string dataFolder = copy.File("home/Tolmane/Quillar 3/");
        std::filesystem::create_directories(dataFolder);
        TestSupport::WriteWholeFile(dataFolder + "GameInfo.xml", c.stored);
        const Clock::time_point start = Clock::now();
        TestSupport::InFreshProcess(copy.Path(), [&] {
            TestSupport::ScopedEnvironment environment;
            environment.Set("XDG_DATA_HOME", copy.File("home"));
            Outcome outcome;
            EXPECT_EQ(RunGameUntil({"quillar3"}, SavedGameNoticeOverTheMenu, outcome), 0);
            EXPECT_TRUE(TestSupport::ReadWholeFile(dataFolder + "GameInfo.xml.damaged") == c.stored) << c.logged;
            EXPECT_THAT(TestSupport::ReadWholeFile(dataFolder + "GameInfo.xml"), HasSubstr("<Players>"));
            const std::string log = TestSupport::ReadWholeFile(dataFolder + "log.htm");
            EXPECT_THAT(log, HasSubstr(c.logged));
            EXPECT_THAT(log, HasSubstr("Main menu on screen"));
        });
        seconds.push_back(SecondsSince(start));
    }
    // Before the budget the wide state took minutes; a loaded machine slows
    // both starts alike.
    EXPECT_LT(seconds[1], seconds[0] + 30.0) << "the wide state is refused within seconds";
    EXPECT_LT(seconds[2], seconds[0] + 5.0) << "the state of millions of empty elements is refused within seconds";
}

// A per-user game state that exists but cannot be read is logged and left
// byte for byte as it is: not backed up empty, not replaced by the install
// copy, and no state of the run is written over it; the player is told so
// over the main menu.
TEST(GameStart, AnUnreadableGameStateIsLeftAsItIs)
{
    TestSupport::TempDir copy;
    MakeInstallCopy(copy, false);
    const std::string dataFolder = copy.File("home/Tolmane/Quillar 3/");
    std::filesystem::create_directories(dataFolder);
    const std::string stored = "<root><GameInfo version=\"1\"/><Players/><!-- the player's own --></root>";
    TestSupport::WriteWholeFile(dataFolder + "GameInfo.xml", stored);
    TestSupport::InFreshProcess(copy.Path(), [&] {
        TestSupport::ScopedEnvironment environment;
        environment.Set("XDG_DATA_HOME", copy.File("home"));
        TestSupport::UnreadableFile unreadable(dataFolder + "GameInfo.xml");
        Outcome outcome;
        EXPECT_EQ(RunGameUntil({"quillar3"}, SavedGameNoticeOverTheMenu, outcome), 0);
        EXPECT_EQ(unreadable.Contents(), stored);
        EXPECT_FALSE(std::filesystem::exists(dataFolder + "GameInfo.xml.damaged"));
        const std::string log = TestSupport::ReadWholeFile(dataFolder + "log.htm");
        EXPECT_THAT(log, HasSubstr("GameInfo.xml\" exists but cannot be read"));
        EXPECT_THAT(log, HasSubstr("The game state is not saved"));
    });
}

// A folder in the game state's place, and a game state whose read fails with
// an I/O error (a link to the process's own memory, which cannot be read from
// its start), are unreadable game states too: the game starts to its menu and
// tells the player, and the folder or the link stays where it is, untouched.
TEST(GameStart, AGameStateThatIsAFolderOrWhoseReadFailsIsToldAndLeftAsItIs)
{
    const struct {
        const char* what;
        std::function<void(const std::string&)> make;
        std::function<bool(const std::string&)> unchanged;
    } cases[] = {
        {"a folder",
         [](const std::string& path) {
             std::filesystem::create_directories(path + "/inside");
         },
         [](const std::string& path) { return std::filesystem::is_directory(path + "/inside"); }},
        {"a read that fails",
         [](const std::string& path) { std::filesystem::create_symlink("/proc/self/mem", path); },
         [](const std::string& path) {
             return std::filesystem::is_symlink(path) && std::filesystem::read_symlink(path) == "/proc/self/mem";
         }},
    };
    for (const auto& c : cases) {
        TestSupport::TempDir copy;
        MakeInstallCopy(copy, false);
        const std::string dataFolder = copy.File("home/Tolmane/Quillar 3/");
        std::filesystem::create_directories(dataFolder);
        c.make(dataFolder + "GameInfo.xml");
        TestSupport::InFreshProcess(copy.Path(), [&] {
            TestSupport::ScopedEnvironment environment;
            environment.Set("XDG_DATA_HOME", copy.File("home"));
            Outcome outcome;
            EXPECT_EQ(RunGameUntil({"quillar3"}, SavedGameNoticeOverTheMenu, outcome), 0) << c.what;
            EXPECT_TRUE(c.unchanged(dataFolder + "GameInfo.xml")) << c.what;
            EXPECT_FALSE(std::filesystem::exists(dataFolder + "GameInfo.xml.damaged")) << c.what;
            const std::string log = TestSupport::ReadWholeFile(dataFolder + "log.htm");
            EXPECT_THAT(log, HasSubstr("GameInfo.xml\" exists but cannot be read")) << c.what;
            EXPECT_THAT(log, HasSubstr("The game state is not saved")) << c.what;
            EXPECT_THAT(log, HasSubstr("Main menu on screen")) << c.what;
        });
    }
}

// A FIFO in a data file's place is not opened (opening it for reading would
// wait for a writer for ever, before any window) but logged as unreadable:
// without the settings file the start ends with its message, without a table
// named by the game state the game starts; either within seconds.
TEST(GameStart, AFifoInPlaceOfADataFileIsLoggedAndNeverWaitedFor)
{
    const struct {
        const char* file;
        bool starts;
    } cases[] = {
        {"bin/Settings.xml", false},
        {"TankBackgrounds.xml", true},  // read as a plain XML file
        {"Experience.xml", true},       // read through the XML document loader
    };
    for (const auto& c : cases) {
        TestSupport::TempDir copy;
        MakeInstallCopy(copy, false);
        std::filesystem::remove(copy.File(c.file));
        ASSERT_EQ(::mkfifo(copy.File(c.file).c_str(), 0600), 0) << c.file;
        TestSupport::InFreshProcess(copy.Path(), [&] {
            ::alarm(120);  // a start that waits in the open ends here instead of hanging the run
            TestSupport::ScopedEnvironment environment;
            environment.Set("XDG_DATA_HOME", copy.File("home"));
            Outcome outcome;
            ::testing::internal::CaptureStderr();
            const int code = RunGameUntilSettled({"quillar3"}, "MainMenu", outcome);
            const std::string errors = ::testing::internal::GetCapturedStderr();
            if (!c.starts) {
                EXPECT_EQ(code, 1);
                EXPECT_THAT(errors, HasSubstr(copy.File(c.file) + "\" is missing"));
                return;
            }
            EXPECT_EQ(code, 0) << c.file;
            const std::string log = TestSupport::ReadWholeFile(copy.File("home/Tolmane/Quillar 3/log.htm"));
            EXPECT_THAT(log, HasSubstr(std::string(c.file) + "\" is not a regular file and cannot be read"));
            EXPECT_THAT(log, HasSubstr("Main menu on screen"));
        });
    }
}

}  // namespace

namespace {

// The main menu's "Play" and "Movies" buttons, the widget sample's "Back":
// 160 x 48 each at (432, 500), (432, 260) and (800, 80).
const IPoint kPlayButton(512, 524);
const IPoint kMoviesButton(512, 284);
const IPoint kBackButton(880, 104);

// How often the log holds each line that starts with the prefix (the log's
// lines end at "<BR>"; the text between tags counts).
std::map<std::string, int> CountLogLines(const std::string& log, const std::string& prefix)
{
    std::map<std::string, int> counts;
    for (std::size_t at = log.find(prefix); at != std::string::npos; at = log.find(prefix, at + 1)) {
        const std::size_t end = log.find('<', at);
        ++counts[log.substr(at, end - at)];
    }
    return counts;
}

}  // namespace

TEST(GameStart, HiddenObjectPlayLogsEachMissingPictureOnce)
{
    TestSupport::TempDir copy;
    MakeInstallCopy(copy, false);
    TestSupport::InFreshProcess(copy.Path(), [&] {
        TestSupport::ScopedEnvironment environment;
        environment.Set("XDG_DATA_HOME", copy.File("home"));
        Outcome outcome;
        int shownAt = 0;
        auto make = [&](int show, bool fullScreen, const std::string& key) {
            auto made = std::make_unique<DrivenApplication>(show, fullScreen, key, outcome);
            DrivenApplication* app = made.get();
            app->fixedStep = 1.0f / 60;
            app->steps.push_back({[] { return Settled("MainMenu"); }, [] { Click(kPlayButton); }});
            app->steps.push_back({[] { return Settled("ISpyLayer"); }, [app, &shownAt] { shownAt = app->frame; }});
            // Three seconds on the screen: the bottom panel has slid in.
            app->steps.push_back({[app, &shownAt] { return app->frame > shownAt + 180; }, [app] { app->capture = true; }});
            app->steps.push_back({[app] { return !app->capture; }, [app] { app->Stop(); }});
            return std::unique_ptr<GameApplication>(std::move(made));
        };
        EXPECT_EQ(RunGame({"quillar3", "-ISpyMode"}, make), 0);
        const std::string log = TestSupport::ReadWholeFile(copy.File("home/Tolmane/Velmorrand/log.htm"));
        for (const auto& [line, count] : CountLogLines(log, "Image file "))
            EXPECT_EQ(count, 1) << line;
        ASSERT_EQ(outcome.captured.size(), 1u);
    });
}

// The pictures of a screen stay uploaded for as long as it is drawn: the load
// screen's zoom into the menu, and screens that replace one another, bind no
// texture whose group was released.
TEST(GameStart, ASessionThroughTheLoadScreenAndTheSampleScreensLogsNoError)
{
    TestSupport::TempDir copy;
    MakeInstallCopy(copy, true);
    TestSupport::InFreshProcess(copy.Path(), [&] {
        TestSupport::ScopedEnvironment environment;
        environment.Set("XDG_DATA_HOME", copy.File("home"));
        Outcome outcome;
        int shownAt = 0;
        auto make = [&](int show, bool fullScreen, const std::string& key) {
            auto made = std::make_unique<DrivenApplication>(show, fullScreen, key, outcome);
            DrivenApplication* app = made.get();
            app->steps.push_back({[app] {
                                      if (Settled("MainMenu") && !screenFrameOverlay.currentWidget)
                                          return true;
                                      if (Core::screen.GetMainLayerName() == "LoadScreen" && app->frame % 30 == 0)
                                          Click(IPoint(100, 100));
                                      return false;
                                  },
                                  [] { Click(kWidgetsButton); }});
            app->steps.push_back({[] { return Settled("WidgetSample"); }, [] { Click(kBackButton); }});
            app->steps.push_back({[] { return Settled("MainMenu"); }, [] { Click(kMoviesButton); }});
            app->steps.push_back({[] { return Settled("VideoScreen"); }, [app, &shownAt] { shownAt = app->frame; }});
            app->steps.push_back({[app, &shownAt] { return app->frame > shownAt + 60; }, [app] { app->Stop(); }});
            return std::unique_ptr<GameApplication>(std::move(made));
        };
        EXPECT_EQ(RunGame({"quillar3"}, make), 0);
        const std::string log = TestSupport::ReadWholeFile(copy.File("home/Tolmane/Quillar 3/log.htm"));
        EXPECT_THAT(log, HasSubstr("Loading VideoScreen.xml"));
        EXPECT_EQ(log.find("Bind Error"), std::string::npos) << log;
        EXPECT_EQ(log.find("ERROR"), std::string::npos) << log;
    });
}

// The main menu's "Extras" opens the extras screen: its four buttons, its
// three plants and, unless loading is sped up, its two fish.
TEST(GameStart, TheMainMenusExtrasButtonOpensTheExtrasScreenWithoutFishWhenLoadingIsSpedUp)
{
    for (const bool spedUp : {false, true}) {
        TestSupport::TempDir copy;
        MakeInstallCopy(copy, false);
        TestSupport::InFreshProcess(copy.Path(), [&] {
            TestSupport::ScopedEnvironment environment;
            environment.Set("XDG_DATA_HOME", copy.File("home"));
            std::size_t buttons = 0, objects = 0, fish = 0;
            Outcome outcome;
            auto make = [&](int show, bool fullScreen, const std::string& key) {
                auto made = std::make_unique<DrivenApplication>(show, fullScreen, key, outcome);
                DrivenApplication* app = made.get();
                app->steps.push_back({[] { return Settled("MainMenu"); }, [] { Click(kExtrasButton); }});
                app->steps.push_back({[] { return Settled("ExtrasLayer"); }, [&, app] {
                                          auto* screen = dynamic_cast<ExtrasWidget*>(
                                              Core::guiManager.getLayer("ExtrasLayer")->getWidget("ExtrasWidget"));
                                          if (screen) {
                                              buttons = screen->GetButtons().size();
                                              objects = screen->GetSceneObjects().size();
                                              for (const auto& object : screen->GetSceneObjects())
                                                  fish += dynamic_cast<const ExtrasWidget::Fish*>(object.get()) ? 1 : 0;
                                          }
                                          app->Stop();
                                      }});
                return std::unique_ptr<GameApplication>(std::move(made));
            };
            std::vector<std::string> arguments{"quillar3"};
            if (spedUp)
                arguments.push_back("-speedUpLoading");
            EXPECT_EQ(RunGame(arguments, make), 0);
            EXPECT_EQ(buttons, 5u) << spedUp;  // four screens and the way back
            EXPECT_EQ(fish, spedUp ? 0u : 2u);
            EXPECT_EQ(objects - fish, 3u) << "the plants";
            const std::string log = TestSupport::ReadWholeFile(copy.File("home/Tolmane/Quillar 3/log.htm"));
            EXPECT_EQ(log.find("ERROR"), std::string::npos) << log;
        });
    }
}

namespace {

// The share of the points of the band (x0..x1, y0..y1, every fourth pixel)
// whose colours differ clearly between the two pictures.
double ChangedShare(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b, int x0, int x1, int y0,
                    int y1)
{
    int changed = 0, all = 0;
    for (int y = y0; y < y1; y += 4) {
        for (int x = x0; x < x1; x += 4) {
            ++all;
            if (Distance(PixelAt(a, IPoint(x, y)), PixelAt(b, IPoint(x, y))) > 60)
                ++changed;
        }
    }
    return double(changed) / all;
}

// A copy of the install folder with the README's developer settings, without
// splashes.
template <class Folder>
void MakeDeveloperInstallCopy(const Folder& copy)
{
    MakeInstallCopy(copy, true);
    std::string settings = TestSupport::ReadWholeFile(copy.File("dev/Settings_pers.xml"));
    settings.replace(settings.find("numOfSplashes=\"2\""), 17, "numOfSplashes=\"0\"");
    TestSupport::WriteWholeFile(copy.File("bin/Settings_pers.xml"), settings);
}

// Steps timed from the frame of the last marked action.
struct MarkedFrames {
    DrivenApplication* app;
    int at = 0;

    std::function<bool()> After(int frames)
    {
        return [this, frames] { return app->frame > at + frames; };
    }
    std::function<void()> Mark(std::function<void()> act)
    {
        return [this, act] {
            act();
            at = app->frame;
        };
    }
};

}  // namespace

// In developer mode (the README's developer settings file): F2 shows the
// level editor with its buttons, where C shows the fish anchors, and leaves it; F9 restarts the
// level as a silhouette level, whose strip replaces the list of names once
// its start popup is closed; F8
// starts the designer walk-through there and "*" moves it on to another
// scene.
TEST(GameStart, TheDeveloperKeysRestartAsASilhouetteLevelAndWalkThroughTheScenes)
{
    TestSupport::TempDir copy;
    MakeDeveloperInstallCopy(copy);
    TestSupport::InFreshProcess(copy.Path(), [&] {
        TestSupport::ScopedEnvironment environment;
        environment.Set("XDG_DATA_HOME", copy.File("home"));
        Outcome outcome;
        MarkedFrames frames{nullptr};
        int kindAfterF9 = -1;
        auto make = [&](int show, bool fullScreen, const std::string& key) {
            auto made = std::make_unique<DrivenApplication>(show, fullScreen, key, outcome);
            DrivenApplication* app = made.get();
            app->fixedStep = 1.0f / 60;
            frames.app = app;
            auto after = [&frames](int count) { return frames.After(count); };
            auto mark = [&frames](std::function<void()> act) { return frames.Mark(std::move(act)); };
            auto press = [](std::uintptr_t virtualKey) { Platform::PostMessage({Platform::WM_KEYDOWN, virtualKey, 0}); };
            app->steps.push_back({[] { return Settled("MainMenu"); }, [] { Click(kPlayButton); }});
            app->steps.push_back({[] { return Settled("ISpyLayer"); }, mark([] {})});
            app->steps.push_back({after(180), [app] { app->capture = true; }});
            app->steps.push_back({[app] { return !app->capture; }, mark([press] { press(0x71); })});  // F2
            app->steps.push_back({after(90), [app] { app->capture = true; }});
            auto type = [](char letter) { Platform::PostMessage({Platform::WM_CHAR, std::uintptr_t(letter), 0}); };
            app->steps.push_back({[app] { return !app->capture; }, mark([type] { type('c'); })});  // the centres
            app->steps.push_back({after(30), [app] { app->capture = true; }});
            app->steps.push_back({[app] { return !app->capture; }, mark([type, press] {
                                      type('c');
                                      press(0x71);
                                  })});
            app->steps.push_back({after(90), mark([press] { press(0x78); })});  // F9
            // A click closes the silhouette level's start popup.
            app->steps.push_back({after(120), mark([] { Click(IPoint(512, 400)); })});
            app->steps.push_back({after(120), [app, &kindAfterF9] {
                                      kindAfterF9 = gameInfo.getLocalInt("DebugLevelMode", -1);
                                      app->capture = true;
                                  }});
            app->steps.push_back({[app] { return !app->capture; }, mark([press] { press(0x77); })});  // F8
            app->steps.push_back({after(60), mark([] { Platform::PostMessage({Platform::WM_CHAR, '*', 0}); })});
            app->steps.push_back({after(180), [app] { app->capture = true; }});
            app->steps.push_back({[app] { return !app->capture; }, [app] { app->Stop(); }});
            return std::unique_ptr<GameApplication>(std::move(made));
        };
        EXPECT_EQ(RunGame({"quillar3", "-ISpyMode"}, make), 0);
        ASSERT_EQ(outcome.captured.size(), 5u);
        EXPECT_EQ(kindAfterF9, 4);
        const std::string log = TestSupport::ReadWholeFile(copy.File("home/Tolmane/Velmorrand/log.htm"));
        EXPECT_THAT(log, HasSubstr("kind 4"));
        const auto& normal = outcome.captured[0];
        const auto& editor = outcome.captured[1];
        const auto& centres = outcome.captured[2];
        const auto& silhouettes = outcome.captured[3];
        const auto& walkThrough = outcome.captured[4];
        KeepPicture(editor, "DeveloperKeysEditor.png");
        // F2: the editor's buttons along the top of the screen.
        EXPECT_LE(Distance(PixelAt(editor, IPoint(215, 735)), 0x3C6E9C), 12) << std::hex << PixelAt(editor, IPoint(215, 735));
        EXPECT_GT(Distance(PixelAt(normal, IPoint(215, 735)), 0x3C6E9C), 12);
        // C: the fish anchors, invisible in play, show their mark at (0, 0).
        EXPECT_LE(Distance(PixelAt(centres, IPoint(12, 16)), 0xFFFFFF), 30) << std::hex << PixelAt(centres, IPoint(12, 16));
        EXPECT_GT(Distance(PixelAt(editor, IPoint(12, 16)), 0xFFFFFF), 30);
        // The bottom panel's list: names, then silhouettes; the scene behind
        // is the same level's.
        EXPECT_GT(ChangedShare(normal, silhouettes, 220, 880, 20, 90), 0.05);
        EXPECT_LT(ChangedShare(normal, silhouettes, 0, 1024, 300, 600), 0.5);
        // The walk-through begins with the level played and "*" loads the
        // next of the level list: the same sea floor, other things on it.
        EXPECT_THAT(log, HasSubstr(">ISpyLevelscene2<"));
        EXPECT_GT(ChangedShare(silhouettes, walkThrough, 0, 1024, 200, 700), 0.05);
    });
}

// In developer mode the level editor (F2) shows the selected object's edit
// window, whole on the screen; its "x" row takes a typed value and its apply
// button moves the object there.
TEST(GameStart, TheEditorsObjectWindowMovesTheSelectedObjectToATypedX)
{
    TestSupport::TempDir copy;
    MakeDeveloperInstallCopy(copy);
    TestSupport::InFreshProcess(copy.Path(), [&] {
        TestSupport::ScopedEnvironment environment;
        environment.Set("XDG_DATA_HOME", copy.File("home"));
        Outcome outcome;
        MarkedFrames frames{nullptr};
        float movedX = -1.0f;
        std::string movedId, windowX;
        std::size_t groupsShown = 0;
        bool groupEditorClosed = false;
        auto make = [&](int show, bool fullScreen, const std::string& key) {
            auto made = std::make_unique<DrivenApplication>(show, fullScreen, key, outcome);
            DrivenApplication* app = made.get();
            app->fixedStep = 1.0f / 60;
            frames.app = app;
            auto after = [&frames](int count) { return frames.After(count); };
            auto mark = [&frames](std::function<void()> act) { return frames.Mark(std::move(act)); };
            auto post = [](std::uint32_t kind, std::uintptr_t code) { Platform::PostMessage({kind, code, 0}); };
            auto window = [] {
                ISpyField* field = ISpyField::currentField;
                const std::size_t selected = field ? std::size_t(field->selectedObject) : 0;
                if (!field || field->selectedObject < 0 || selected >= field->editorHandles.size())
                    return static_cast<ObjectEditWindow*>(nullptr);
                return dynamic_cast<ObjectEditWindow*>(field->editorHandles[selected].get());
            };
            auto rowPoint = [window](const char* name) {
                ObjectEditWindow* shown = window();
                for (const EditRow& row : shown ? shown->rows : std::vector<EditRow>())
                    if (row.desc.name == name)
                        return ObjectEditWindow::position + IPoint(row.rect.x + 90, row.rect.y + 10);
                return IPoint(0, 0);
            };
            app->steps.push_back({[] { return Settled("MainMenu"); }, [] { Click(kPlayButton); }});
            app->steps.push_back({[] { return Settled("ISpyLayer"); }, mark([] {})});
            app->steps.push_back({after(180), mark([post] { post(Platform::WM_KEYDOWN, 0x71); })});  // F2
            app->steps.push_back({after(90), [app] { app->capture = true; }});
            // The window opens under the editor's buttons with its rows on the screen.
            app->steps.push_back({[app] { return !app->capture; }, mark([rowPoint] { Click(rowPoint("x")); })});
            app->steps.push_back({after(5), mark([post] {
                                      for (int i = 0; i < 5; ++i) {  // the caret to the end, the value away
                                          post(Platform::WM_KEYDOWN, 0x27);
                                          post(Platform::WM_KEYUP, 0x27);
                                      }
                                      for (int i = 0; i < 5; ++i)
                                          post(Platform::WM_CHAR, 8);  // backspace
                                      for (char digit : std::string("300"))
                                          post(Platform::WM_CHAR, std::uintptr_t(digit));
                                      post(Platform::WM_KEYDOWN, 0x0D);  // Enter commits the row
                                  })});
            app->steps.push_back({after(5), mark([window, &windowX] {
                                      ObjectEditWindow* shown = window();
                                      if (!shown)
                                          return;
                                      for (const EditRow& row : shown->rows)
                                          if (row.desc.name == "x")
                                              windowX = row.desc.value;
                                      Click(ObjectEditWindow::position + shown->applyButton.position + IPoint(20, 8));
                                  })});
            app->steps.push_back({after(30), [app, window, &movedX, &movedId] {
                                      if (ObjectEditWindow* shown = window(); shown && shown->object &&
                                                                              shown->object->display) {
                                          movedX = shown->object->display->position.x;
                                          movedId = shown->object->id;
                                      }
                                      app->capture = true;
                                  }});
            // F6: the group editor, filled with the level's groups; Escape closes it.
            app->steps.push_back({[app] { return !app->capture; }, mark([post] { post(Platform::WM_KEYDOWN, 0x75); })});
            app->steps.push_back({after(30), [app, &groupsShown] {
                                      Layer* layer = Core::guiManager.getLayer("EditGroup");
                                      GUI::Widget* widget = layer ? layer->getWidget("EditGroup") : nullptr;
                                      auto* groups = dynamic_cast<GroupEditorWidget*>(widget);
                                      if (groups && Core::screen.IsLayerOnScreen("EditGroup"))
                                          groupsShown = groups->groupNames.size();
                                      app->capture = true;
                                  }});
            app->steps.push_back({[app] { return !app->capture; }, mark([post] { post(Platform::WM_KEYDOWN, 0x1B); })});
            app->steps.push_back({after(30), [app, &groupEditorClosed] {
                                      groupEditorClosed = !Core::screen.IsLayerOnScreen("EditGroup");
                                      app->Stop();
                                  }});
            return std::unique_ptr<GameApplication>(std::move(made));
        };
        EXPECT_EQ(RunGame({"quillar3", "-ISpyMode"}, make), 0);
        ASSERT_EQ(outcome.captured.size(), 3u);
        EXPECT_EQ(windowX, "300") << "typed into the x row";
        EXPECT_GT(groupsShown, 0u);
        EXPECT_TRUE(groupEditorClosed);
        KeepPicture(outcome.captured[2], "EditorGroupEditor.png");
        EXPECT_EQ(movedX, 300.0f) << movedId;
        const auto& before = outcome.captured[0];
        const auto& after = outcome.captured[1];
        KeepPicture(after, "EditorObjectWindow.png");
        // The background moved 300 to the right: the band above the object
        // list, left of the window, shows what lies behind it now.
        EXPECT_GT(ChangedShare(before, after, 0, 190, 620, 700), 0.5);
    });
}

// The hidden-object editor's round trip
namespace {

// Points on items of the first scene (its level tool's fixture).
const IPoint kSceneLamp(534, 479);
const IPoint kSceneCompass(862, 179);

std::shared_ptr<ISpySprite> EditedObject(const std::string& id)
{
    ISpyField* field = ISpyField::currentField;
    for (const auto& object : field ? field->objects : std::vector<std::shared_ptr<ISpySprite>>())
        if (object->id == id)
            return object;
    return nullptr;
}

template <class Shown>
Shown* ShownWidget(const char* layer)
{
    Layer* found = Core::guiManager.getLayer(layer);
    return found && Core::screen.IsLayerOnScreen(layer) ? dynamic_cast<Shown*>(found->getWidget(layer)) : nullptr;
}

IPoint RowPoint(const EditRowList& list, int row)
{
    return list.position + IPoint(140, -10 - 20 * row);
}

// What the editing run saw after the reload of the saved level.
struct Reloaded {
    float lampMovedBy = 0.0f;
    float lampX = 0.0f;
    std::string compassGroup;
    std::string lampName;
    std::vector<std::string> shellWordings;
};

// What the play run saw.
struct Played {
    std::vector<std::string> listed;
    int lampState = -1;
};

}  // namespace

// In developer mode the editor opens the first scene from "Select level";
// the arrow keys move the lamp, the compass's window puts it into the
// shells, the group editor (F6) adds a wording to the shells and the
// localisation editor (F7) renames the lamp and saves the level; "load"
// reads it back as saved. Played afterwards without developer mode, the
// renamed lamp is asked for and a click finds it.
TEST(GameStart, ALevelEditedSavedAndReloadedPlaysWithItsNewNames)
{
    TestSupport::SharedTempDir copy;
    if (copy.IsOwner())
        MakeDeveloperInstallCopy(copy);
    TestSupport::InFreshProcess(copy.Path(), [&] {
        const std::string original = TestSupport::ReadWholeFile(copy.File("ISpy/Levels/scene1.xml"));
        Reloaded reloaded;
        TestSupport::ScopedEnvironment environment;
        environment.Set("XDG_DATA_HOME", copy.File("home"));
        Outcome outcome;
        MarkedFrames frames{nullptr};
        float lampBefore = 0.0f;
        std::unique_ptr<HeldKey> right;  // the arrow key held as the window tells it
        auto make = [&](int show, bool fullScreen, const std::string& key) {
            auto made = std::make_unique<DrivenApplication>(show, fullScreen, key, outcome);
            DrivenApplication* app = made.get();
            app->fixedStep = 1.0f / 60;
            frames.app = app;
            auto after = [&frames](int count) { return frames.After(count); };
            auto mark = [&frames](std::function<void()> act) { return frames.Mark(std::move(act)); };
            auto post = [](std::uint32_t kind, std::uintptr_t code) { Platform::PostMessage({kind, code, 0}); };
            auto type = [post](const std::string& text) {
                for (char letter : text)
                    post(Platform::WM_CHAR, std::uintptr_t(letter));
            };
            auto step = [app](std::function<bool()> when, std::function<void()> act) {
                app->steps.push_back({std::move(when), std::move(act)});
            };
            step([] { return Settled("MainMenu"); }, [] { Click(kPlayButton); });
            step([] { return Settled("ISpyLayer"); }, mark([] {}));
            step(after(120), mark([post] { post(Platform::WM_KEYDOWN, 0x71); }));  // F2
            step(after(60), mark([] { Click(IPoint(160, 750)); }));  // "Select level" opens
            step(after(10), mark([] {
                     auto* chooser = dynamic_cast<EditCellList*>(ISpyField::currentField->levelSelectList.get());
                     for (const EditCell& cell : chooser ? chooser->cells : std::vector<EditCell>())
                         if (cell.command == "scene1")
                             Click(IPoint(cell.rect.x + 10, cell.rect.y + 8));
                 }));
            // The general window away, the lamp picked and moved right.
            step(after(60), mark([type] { type("g"); }));
            step(after(10), mark([] { Click(kSceneLamp); }));
            step(after(10), mark([&lampBefore, &right] {
                     lampBefore = EditedObject("lamp")->display->position.x;
                     right = std::make_unique<HeldKey>(SDL_SCANCODE_RIGHT, SDLK_RIGHT);
                 }));
            step(after(20), mark([&right] { right.reset(); }));
            // The compass into the shells through its window's "group" row.
            step(after(10), mark([] { Click(kSceneCompass); }));
            step(after(10), mark([type] { type("g"); }));
            const IPoint strip = ObjectEditWindow::position + IPoint(10, 12);
            const IPoint raised = strip + IPoint(0, 490);
            step(after(10), mark([strip] {
                     Platform::PostMessage({Platform::WM_MOUSEMOVE, 0, WindowPoint(strip)});
                     Platform::PostMessage({Platform::WM_LBUTTONDOWN, 1, WindowPoint(strip)});
                 }));
            step(after(5), mark([raised] {
                     Platform::PostMessage({Platform::WM_MOUSEMOVE, 1, WindowPoint(raised)});
                     Platform::PostMessage({Platform::WM_LBUTTONUP, 0, WindowPoint(raised)});
                 }));
            step(after(5), mark([] {
                     ISpyField* field = ISpyField::currentField;
                     auto* window = dynamic_cast<ObjectEditWindow*>(
                         field->editorHandles[std::size_t(field->selectedObject)].get());
                     for (const EditRow& row : window ? window->rows : std::vector<EditRow>())
                         if (row.desc.name == "group")
                             Click(ObjectEditWindow::position + IPoint(row.rect.x + 90, row.rect.y + 10));
                 }));
            step(after(20), mark([] {
                     auto* choices = ShownWidget<Combobox>("Combobox1");
                     if (!choices)
                         return;
                     const EditRowList& list = choices->GetList();
                     for (int row = 0; row < list.count; ++row)
                         if ((*list.names)[std::size_t(row)] == "shells")
                             Click(list.position + IPoint(20, -10 - 20 * (row - list.scroll)));
                 }));
            step(after(20), mark([] {
                     ISpyField* field = ISpyField::currentField;
                     auto* window = dynamic_cast<ObjectEditWindow*>(
                         field->editorHandles[std::size_t(field->selectedObject)].get());
                     if (window)
                         Click(ObjectEditWindow::position + window->applyButton.position + IPoint(20, 8));
                 }));
            // F6: a fourth wording of the shells.
            step(after(30), mark([post] { post(Platform::WM_KEYDOWN, 0x75); }));
            step(after(30), mark([] {
                     if (auto* groups = ShownWidget<GroupEditorWidget>("EditGroup"))
                         Click(RowPoint(groups->groupList, 0));
                 }));
            step(after(5), mark([] {
                     if (auto* groups = ShownWidget<GroupEditorWidget>("EditGroup"))
                         Click(RowPoint(groups->itemsList, groups->itemsList.count - 1));
                 }));
            step(after(5), mark([post, type] {
                     post(Platform::WM_KEYDOWN, 0x2D);  // Insert
                     type("4 shells");
                 }));
            step(after(5), mark([] { Click(IPoint(850, 115)); }));  // "Save & exit"
            step(after(10), mark([post] { post(Platform::WM_KEYDOWN, 0x1B); }));
            // F7: the lamp renamed.
            step(after(30), mark([post] { post(Platform::WM_KEYDOWN, 0x76); }));
            step(after(30), mark([] {
                     auto* names = ShownWidget<LocalEditorWidget>("Localization");
                     if (!names)
                         return;
                     for (std::size_t row = 0; row < names->leftItems.size(); ++row)
                         if (names->leftItems[row]->id == "lamp") {
                             Click(RowPoint(names->leftRussianList, int(row)));
                             break;
                         }
                 }));
            step(after(5), mark([post, type] {
                     for (int i = 0; i < 6; ++i) {  // the caret to the end
                         post(Platform::WM_KEYDOWN, 0x27);
                         post(Platform::WM_KEYUP, 0x27);
                     }
                     type("ion");
                 }));
            step(after(5), mark([app] {
                     Click(IPoint(855, 745));  // "Save"
                     app->capture = true;
                 }));
            step([app] { return !app->capture; }, mark([post] { post(Platform::WM_KEYDOWN, 0x1B); }));
            step(after(30), mark([] { Click(IPoint(500, 750)); }));  // "load"
            step(after(30), [app, &reloaded, &lampBefore] {
                if (auto lamp = EditedObject("lamp")) {
                    reloaded.lampX = lamp->display->position.x;
                    reloaded.lampMovedBy = reloaded.lampX - lampBefore;
                    reloaded.lampName = lamp->GetNameList(0).empty() ? "" : lamp->GetNameList(0).front();
                }
                if (auto compass = EditedObject("compass"))
                    reloaded.compassGroup = compass->group;
                if (ISpyField::currentField && ISpyField::currentField->groupNames[0].count("shells"))
                    reloaded.shellWordings = ISpyField::currentField->groupNames[0].at("shells");
                app->Stop();
            });
            return std::unique_ptr<GameApplication>(std::move(made));
        };
        EXPECT_EQ(RunGame({"quillar3", "-ISpyMode"}, make), 0);
        ASSERT_EQ(outcome.captured.size(), 1u);
        KeepPicture(outcome.captured[0], "EditorLocalisation.png");
    EXPECT_GT(reloaded.lampMovedBy, 0.0f);
    EXPECT_EQ(reloaded.compassGroup, "shells");
    EXPECT_EQ(reloaded.lampName, "Lampion");
    EXPECT_THAT(reloaded.shellWordings, ::testing::Contains("4 shells"));

    Xml::TiXmlDocument saved;
    saved.Parse(TestSupport::ReadWholeFile(copy.File("ISpy/Levels/scene1.xml")).c_str());
    Xml::TiXmlDocument before;
    before.Parse(original.c_str());
    auto print = [](const Xml::TiXmlNode* node) {
        Xml::TiXmlPrinter printer;
        if (node)
            node->Accept(&printer);
        return printer.Str();
    };
    EXPECT_EQ(print(saved.FirstChildElement("Resources")), print(before.FirstChildElement("Resources")));
    EXPECT_EQ(print(saved.FirstChildElement("Fishes")), print(before.FirstChildElement("Fishes")));
    std::map<std::string, const Xml::TiXmlElement*> sprites;
    if (const Xml::TiXmlElement* items = saved.FirstChildElement("Items"))
        for (const Xml::TiXmlElement* sprite = items->FirstChildElement("Sprite"); sprite;
             sprite = sprite->NextSiblingElement("Sprite"))
            sprites[sprite->Attribute("id")] = sprite;
    ASSERT_TRUE(sprites.count("lamp") && sprites.count("compass"));
    EXPECT_EQ(sprites["lamp"]->Attribute("x"), std::to_string(int(reloaded.lampX)));
    EXPECT_STREQ(sprites["compass"]->Attribute("group"), "shells");
    EXPECT_STREQ(sprites["lamp"]->FirstChildElement("text0")->Attribute("value"), "Lampion");
    EXPECT_STREQ(sprites["lamp"]->FirstChildElement("text1")->Attribute("value"), "Lampe");
    EXPECT_NE(print(saved.FirstChildElement("Groups")).find("4 shells"), std::string::npos);
    TestSupport::WriteWholeFile(copy.File("lamp-moved"), std::to_string(int(reloaded.lampMovedBy)));
    }, TestSupport::FolderAfterRun::Keep);

    // Played in a run of its own without developer mode.
    TestSupport::InFreshProcess(copy.Path(), [&] {
        std::string plain = TestSupport::ReadWholeFile(copy.File("bin/Settings.xml"));
        plain.replace(plain.find("numOfSplashes=\"2\""), 17, "numOfSplashes=\"0\"");
        TestSupport::WriteWholeFile(copy.File("bin/Settings_pers.xml"), plain);
        const IPoint lampPoint = kSceneLamp + IPoint(std::stoi(TestSupport::ReadWholeFile(copy.File("lamp-moved"))), 0);
        Played played;
        TestSupport::ScopedEnvironment environment;
        environment.Set("XDG_DATA_HOME", copy.File("home2"));
        Outcome outcome;
        MarkedFrames frames{nullptr};
        auto make = [&](int show, bool fullScreen, const std::string& key) {
            auto made = std::make_unique<DrivenApplication>(show, fullScreen, key, outcome);
            DrivenApplication* app = made.get();
            app->fixedStep = 1.0f / 60;
            frames.app = app;
            auto after = [&frames](int count) { return frames.After(count); };
            auto mark = [&frames](std::function<void()> act) { return frames.Mark(std::move(act)); };
            app->steps.push_back({[] { return Settled("MainMenu"); }, [] { Click(kPlayButton); }});
            app->steps.push_back({[] {
                                      Layer* layer = Core::guiManager.getLayer("ISpyLayer");
                                      auto* screen = layer ? dynamic_cast<ISpyWidget*>(layer->getWidget("ISpyWidget"))
                                                           : nullptr;
                                      return screen && Settled("ISpyLayer") &&
                                             screen->bottomPanel->state == ISpyWidget::PanelManager::Shown;
                                  },
                                  mark([] {})});
            app->steps.push_back({after(60), mark([&played, lampPoint, app] {
                                      for (const auto& item : ISpyField::currentField->listItems)
                                          played.listed.push_back(item->GetLocalizedName());
                                      Click(lampPoint);
                                      app->capture = true;
                                  })});
            // A second and a half later the lamp is on its way up.
            app->steps.push_back({after(90), [app, &played] {
                                      for (const auto& item : ISpyField::currentField->allItems)
                                          if (item->id == "lamp")
                                              played.lampState = item->state;
                                      app->Stop();
                                  }});
            return std::unique_ptr<GameApplication>(std::move(made));
        };
        EXPECT_EQ(RunGame({"quillar3", "-ISpyMode"}, make), 0);
        KeepPicture(outcome.captured[0], "EditedLevelPlayed.png");
        EXPECT_THAT(played.listed, ::testing::Contains("Lampion"));
        EXPECT_EQ(played.lampState, ISpyItem::Leaving);
    }, TestSupport::FolderAfterRun::Keep);
}
