#include "ChildProgram.h"

#include "platform/Registry.h"
#include "support/BuiltPrograms.h"
#include "support/ChildProcesses.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

using TestSupport::ReadWholeFile;

namespace {

constexpr int kGameStartMilliseconds = 180000;
// What the screensaver's start script loads: from then on the game runs its
// main loop and ends as it should on SIGTERM.
const char* const kScreensaverScreenLoaded = "Loading StartScreen.xml";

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

// Installs with the tool into a temporary prefix, names the launcher in
// "SCRNSAVE.EXE" of the "system.ini" stand-in (as the game's screensaver
// options do), and lets the idle trigger's stand-in run it: the launcher
// starts the installed game as the screensaver and ends with 0 once the
// game has ended (SIGTERM); the player's game state is not touched. With a
// damaged registry file ("InstallPath" unreadable) the launcher finds the
// game beside itself and leaves the file as it was.
void RunTheInstalledScreensaver(bool damageTheRegistry)
{
    const char* source = std::getenv("QUILLAR_SOURCE_DIR");
    ASSERT_TRUE(source) << "QUILLAR_SOURCE_DIR names the source tree";
    TestSupport::TempDir dir;
    const std::string prefix = dir.File("prefix"), data = prefix + "/data";
    std::map<std::string, std::string> environment = HeadlessEnvironment(dir.Path());
    environment["ALSOFT_DRIVERS"] = "null";
    environment["ASAN_OPTIONS"] = "detect_leaks=0";  // the game's GL driver

    ChildProgram install("/bin/bash", {std::string(source) + "/tools/install-game.sh", prefix, TestSupport::BuildFolder()},
                         environment, dir.File("install.txt"));
    ASSERT_EQ(install.WaitForExit(120000), 0) << ReadWholeFile(dir.File("install.txt"));
    for (const char* file : {"Quillar 3.dat", "Quillar 3 Screensaver.scr", "screenbranding", "bin/Settings.xml",
                             "icons/256x256/Quillar 3 Screensaver.png"})
        EXPECT_TRUE(std::filesystem::exists(data + "/" + file)) << file;
    Platform::Registry registry(dir.File("config/Tolmane/registry.xml"));
    for (const char* key : {"Software\\Tolmane\\Quillar 3", "Software\\Tolmane\\Velmorrand"}) {
        std::optional<Platform::RegistryValue> installPath = registry.QueryValue(key, "InstallPath");
        ASSERT_TRUE(installPath) << key;
        EXPECT_EQ(installPath->data, data + "/") << key;
    }
    std::string registryText = ReadWholeFile(registry.FileName());
    if (damageTheRegistry) {
        registryText = registryText.substr(0, registryText.find("InstallPath"));
        TestSupport::WriteWholeFile(registry.FileName(), registryText);
    }

    const std::string userFolder = dir.File("share/Tolmane/Quillar 3/");
    std::filesystem::create_directories(userFolder);
    const std::string gameState = ReadWholeFile(data + "/GameInfo.xml") + "<!-- the player's own copy -->\n";
    TestSupport::WriteWholeFile(userFolder + "GameInfo.xml", gameState);
    TestSupport::WriteWholeFile(dir.File("config/Tolmane/system.ini"),
                                "[boot]\nSCRNSAVE.EXE=" + data + "/Quillar 3 Screensaver.scr\n");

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
