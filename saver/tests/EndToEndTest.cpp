#include "app/GameMain.h"
#include "core/math/IPoint.h"
#include "fixtures/ChangePlayerRun.h"
#include "fixtures/DrivenGameApplication.h"
#include "fixtures/Match3ScreenRun.h"
#include "fixtures/PopupRun.h"
#include "gui/ScreenImpl.h"
#include "platform/Registry.h"
#include "state/GameInfo.h"
#include "support/BuiltPrograms.h"
#include "support/ChildProcesses.h"
#include "support/ChildProgram.h"
#include "support/FreshProcess.h"
#include "support/ScopedEnvironment.h"
#include "support/TempDir.h"
#include "widgets/Popup.h"
#include "widgets/PopupGroupWidget.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

using TestSupport::ReadWholeFile;

namespace {

constexpr int kGameStartMilliseconds = 180000;
// What the screensaver's start script loads: from then on the game runs its
// main loop and ends as it should on SIGTERM.
const char* const kScreensaverScreenLoaded = "Loading StartScreen.xml";

// The start menu's "Aquarium" button (MainMenu.xml) and the tank screen's
// menu's "options" button (Panels.xml).
const IPoint kAquariumButton(512, 444);
const IPoint kOptionsButton(180, 480);
constexpr int kOptionsRunFrames = 30 * 120;

// The popup group on screen with that popup on top, at rest; null otherwise.
PopupGroupWidget* PopupAtRest(const char* layer, const char* widget, const char* popup)
{
    PopupGroupWidget* group = ShownPopupGroup(layer, widget);
    return PopupReady(group, layer, popup) ? group : nullptr;
}

// The middle of the popup's check button of that name on the screen.
IPoint CheckBoxPoint(PopupGroupWidget& group, const std::string& name)
{
    const Popup& popup = *group.GetPopups().back();
    for (const PopupCheckButton& box : popup.GetCheckButtons())
        if (box.GetName() == name)
            return IPoint(int(popup.GetPosition().x) + box.GetPosition().x + 10,
                          int(popup.GetPosition().y) + box.GetPosition().y + 10);
    return IPoint(-1, -1);
}

// The player switches the screensaver on in the installed game, by fed
// clicks: the tank screen's menu, Options, Screensaver, the check box
// "EnableScreensaver" and Ok, which names the screensaver in "SCRNSAVE.EXE".
// The game runs in a test process of its own in its install folder (its
// splash pictures skipped for the run); its log is kept as "options-log.htm".
void SwitchTheScreensaverOnInTheOptions(const std::string& data, const std::string& home)
{
    SkipSplashes(data);
    TestSupport::ScopedEnvironment environment;
    environment.Set("ASAN_OPTIONS", "detect_leaks=0");  // the game's GL driver
    environment.Set("XDG_CONFIG_HOME", home + "/config");
    environment.Set("XDG_DATA_HOME", home + "/share");
    TestSupport::InFreshProcess(
        data,
        [] {
            bool ticked = false;
            auto make = [&ticked](int show, bool fullScreen, const std::string& key) {
                auto made = std::make_unique<DrivenGameApplication>(kOptionsRunFrames, show, fullScreen, key);
                DrivenGameApplication& run = *made;
                run.fixedStep = 1.0f / 30.0f;
                auto last = std::make_shared<int>(0);
                // A click 20 frames after the one before at the soonest.
                auto clickWhen = [&run, last](std::function<bool()> ready, std::function<IPoint()> where) {
                    run.steps.push_back({[&run, last, ready] { return run.frame >= *last + 20 && ready(); },
                                         [&run, last, where] {
                                             Click(where());
                                             *last = run.frame;
                                         }});
                };
                const auto options = [] { return PopupAtRest("OptionsPopupLayer", "OptionsPopupWidget", "OptionsPopup"); };
                const auto screensaver = [] {
                    return PopupAtRest("ScreensaverOptionsLayer", "ScreensaverOptionsWidget", "SSOptionsPopup");
                };
                clickWhen([] { return !Core::screen.IsLocked() && Core::screen.GetMainLayerName() == "MainMenu"; },
                          [] { return kAquariumButton; });
                OnTankMenu(run, [] { Click(kOptionsButton); });
                clickWhen([options] { return options() != nullptr; },
                          [options] { return PopupButtonPointIn(options(), "OptionsPopupScreensaver"); });
                clickWhen([screensaver] { return screensaver() != nullptr; },
                          [screensaver] { return CheckBoxPoint(*screensaver(), "EnableScreensaver"); });
                clickWhen([screensaver] { return screensaver() != nullptr; }, [screensaver, &ticked] {
                    ticked = gameInfo.getGlobalBool("OptionsEnableScreensaver", false);
                    return PopupButtonPointIn(screensaver(), "SSOptionsPopupOk");
                });
                run.steps.push_back({[] { return !Core::screen.IsLayerOnScreen("ScreensaverOptionsLayer"); },
                                     [&run] { run.Stop(); }});
                return std::unique_ptr<GameApplication>(std::move(made));
            };
            EXPECT_EQ(RunGame({"quillar3"}, make), 0);
            EXPECT_TRUE(ticked) << "the check box switched the option on";
        },
        TestSupport::FolderAfterRun::Keep);
    std::filesystem::remove(data + "/bin/Settings_pers.xml");
}

// Ends the game if the test stops before the game has ended.
struct GameGuard {
    pid_t pid = -1;
    ~GameGuard()
    {
        if (pid > 0)
            ::kill(pid, SIGKILL);
    }
};

// The game's log as text, "" while there is none.
std::string LogText(const std::string& userFolder)
{
    return ReadWholeFile(userFolder + "log.htm");
}

std::string ProcessFile(pid_t pid, const char* name)
{
    return ReadWholeFile("/proc/" + std::to_string(pid) + "/" + name);
}

// Installs with the tool into a temporary prefix, switches the screensaver
// on in the installed game's options, which name the launcher in
// "SCRNSAVE.EXE" of the "system.ini" stand-in, and lets the idle trigger's
// stand-in run it: the launcher
// starts the installed game as the screensaver and ends with 0 once the
// game has ended (SIGTERM); the player's game state is not touched. With a
// damaged registry file ("InstallPath" unreadable) the launcher finds the
// game beside itself and leaves the file as it was.
void RunTheInstalledScreensaver(bool damageTheRegistry)
{
    const char* source = std::getenv("QUILLAR_SOURCE_DIR");
    ASSERT_TRUE(source) << "QUILLAR_SOURCE_DIR names the source tree";
    // Shared with the options run's fresh process, which re-runs this test
    // up to that run and finds the game installed.
    TestSupport::SharedTempDir dir;
    const std::string prefix = dir.File("prefix"), data = prefix + "/data";
    std::map<std::string, std::string> environment = HeadlessEnvironment(dir.Path());
    environment["ALSOFT_DRIVERS"] = "null";
    environment["ASAN_OPTIONS"] = "detect_leaks=0";  // the game's GL driver
    Platform::Registry registry(dir.File("config/Tolmane/registry.xml"));
    if (dir.IsOwner()) {
        ChildProgram install("/bin/bash",
                             {std::string(source) + "/tools/install-game.sh", prefix, TestSupport::BuildFolder()},
                             environment, dir.File("install.txt"));
        ASSERT_EQ(install.WaitForExit(120000), 0) << ReadWholeFile(dir.File("install.txt"));
        for (const char* file : {"Quillar 3.dat", "Quillar 3 Screensaver.scr", "screenbranding", "bin/Settings.xml",
                                 "icons/256x256/Quillar 3 Screensaver.png"})
            EXPECT_TRUE(std::filesystem::exists(data + "/" + file)) << file;
        for (const char* key : {"Software\\Tolmane\\Quillar 3", "Software\\Tolmane\\Velmorrand"}) {
            std::optional<Platform::RegistryValue> installPath = registry.QueryValue(key, "InstallPath");
            ASSERT_TRUE(installPath) << key;
            EXPECT_EQ(installPath->data, data + "/") << key;
        }
    }
    const std::string userFolder = dir.File("share/Tolmane/Quillar 3/");
    SwitchTheScreensaverOnInTheOptions(data, dir.Path());
    EXPECT_NE(ReadWholeFile(dir.File("config/Tolmane/system.ini"))
                  .find("SCRNSAVE.EXE=" + data + "/Quillar 3 Screensaver.scr"),
              std::string::npos)
        << ReadWholeFile(dir.File("config/Tolmane/system.ini"));
    // The options run's log, kept apart from the screensaver's.
    std::filesystem::rename(userFolder + "log.htm", dir.File("options-log.htm"));
    const std::string optionsLog = ReadWholeFile(dir.File("options-log.htm"));
    for (const char* bad : {"ERROR", "LUA: Error"})
        EXPECT_EQ(optionsLog.find(bad), std::string::npos) << bad << "\n" << optionsLog;

    std::string registryText = ReadWholeFile(registry.FileName());
    if (damageTheRegistry) {
        registryText = registryText.substr(0, registryText.find("InstallPath"));
        TestSupport::WriteWholeFile(registry.FileName(), registryText);
    }
    const std::string gameState = ReadWholeFile(userFolder + "GameInfo.xml");
    ASSERT_FALSE(gameState.empty()) << "the options run saved the player's game state";

    // The script runs the launcher in its own place: its process is the launcher's.
    ChildProgram trigger("/bin/bash", {std::string(source) + "/tools/run-screensaver.sh"}, environment,
                         dir.File("launcher.txt"));
    GameGuard game;
    ASSERT_TRUE(TestSupport::WaitUntil(
        [&] {
            const std::vector<pid_t> children = TestSupport::ChildrenOf(trigger.Pid());
            game.pid = children.size() == 1 ? children[0] : -1;
            return game.pid > 0 && LogText(userFolder).find(kScreensaverScreenLoaded) != std::string::npos;
        },
        kGameStartMilliseconds))
        << ReadWholeFile(dir.File("launcher.txt")) << LogText(userFolder);
    EXPECT_EQ(std::filesystem::read_symlink("/proc/" + std::to_string(trigger.Pid()) + "/exe"),
              std::filesystem::canonical(data + "/Quillar 3 Screensaver.scr"));
    EXPECT_EQ(ProcessFile(game.pid, "cmdline"), data + "/Quillar 3.dat" + '\0' + "-screensaver" + '\0');
    EXPECT_NE(LogText(userFolder).find("Command line: -screensaver"), std::string::npos);
    EXPECT_FALSE(trigger.WaitForExit(0)) << "the launcher waits for its game";

    ::kill(game.pid, SIGTERM);
    EXPECT_EQ(trigger.WaitForExit(120000), 0) << ReadWholeFile(dir.File("launcher.txt"));
    game.pid = -1;
    EXPECT_NE(LogText(userFolder).find("Application shutdown!"), std::string::npos)
        << "the game ended as it should:\n" << LogText(userFolder);
    EXPECT_EQ(ReadWholeFile(userFolder + "GameInfo.xml"), gameState);
    // The registry and "system.ini" are locked only while they change.
    for (const auto& entry : std::filesystem::directory_iterator(dir.File("config/Tolmane")))
        EXPECT_NE(entry.path().extension(), ".lock") << entry.path();
    if (damageTheRegistry) {
        EXPECT_NE(ReadWholeFile(dir.File("launcher.txt")).find(registry.FileName()), std::string::npos)
            << "the launcher says what it could not read";
        EXPECT_EQ(ReadWholeFile(registry.FileName()), registryText) << "and leaves it alone";
    }
}

}  // namespace

TEST(ScreensaverEndToEnd, TheInstalledLauncherRunsTheGameAsTheScreensaverAndEndsWithIt)
{
    RunTheInstalledScreensaver(false);
}

TEST(ScreensaverEndToEnd, ADamagedRegistryStillStartsTheInstalledGameAsTheScreensaver)
{
    RunTheInstalledScreensaver(true);
}
