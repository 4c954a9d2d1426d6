#include "Launcher.h"

#include "platform/Registry.h"
#include "support/BuiltPrograms.h"
#include "support/ChildProcesses.h"
#include "support/ChildProgram.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

using TestSupport::ReadWholeFile;

namespace {

// A stand-in for the game: writes its folder and arguments (one a line)
// into "started.txt" beside itself, waits a moment, and writes "ended"
// last, so that a launcher which ends before its game is caught.
const char* const kFakeGame =
    "#!/bin/sh\n"
    "here=$(dirname \"$0\")\n"
    "pwd > \"$here/started.txt\"\n"
    "for argument in \"$@\"; do printf '%s\\n' \"$argument\" >> \"$here/started.txt\"; done\n"
    "sleep 0.3\n"
    "touch \"$here/ended\"\n";

class LauncherTest : public ::testing::Test {
protected:
    // Runs the launcher (or a copy of it) with the arguments; its exit code.
    std::optional<int> RunLauncher(const std::vector<std::string>& arguments, const std::string& program = TestSupport::SaverProgram())
    {
        ChildProgram launcher(program, arguments, HeadlessEnvironment(dir.Path()), dir.File("stderr.txt"));
        return launcher.WaitForExit(20000);
    }

    void InstallFakeGame(const std::string& folder)
    {
        std::filesystem::create_directories(folder);
        TestSupport::WriteExecutable(folder + "/Quillar 3.dat", kFakeGame);
    }

    void SetInstallPath(const std::string& path)
    {
        ASSERT_TRUE(registry.SetValue("Software\\Tolmane\\Quillar 3", "InstallPath", {"REG_SZ", path}));
    }

    TestSupport::TempDir dir;
    Platform::Registry registry{dir.File("config/Tolmane/registry.xml")};
};

TEST_F(LauncherTest, ConfigureShowsItsTextAndCaptionAndEndsWithZero)
{
    for (const char* configure : {"/c", "-C:1234"}) {
        EXPECT_EQ(RunLauncher({configure}), 0) << configure;
        EXPECT_EQ(ReadWholeFile(dir.File("stderr.txt")),
                  "Quillar Screensaver: This screensaver has no options that you can set\n")
            << configure;
    }
    EXPECT_EQ(RunLauncher({}), 0);
    EXPECT_NE(ReadWholeFile(dir.File("stderr.txt")).find("no options"), std::string::npos);
}

// A preview that cannot be shown (here: no display) ends at once with its
// own exit code and says why.
TEST_F(LauncherTest, AHeadlessPreviewEndsAtOnceWithOneAndSaysWhy)
{
    const auto before = std::chrono::steady_clock::now();
    EXPECT_EQ(RunLauncher({"/p", "1"}), Saver::kNoPreview);
    EXPECT_NE(ReadWholeFile(dir.File("stderr.txt")).find("no preview in window 1 "), std::string::npos)
        << ReadWholeFile(dir.File("stderr.txt"));
    EXPECT_EQ(RunLauncher({"/p", "0x1"}), Saver::kNoPreview);
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(10));
}

TEST_F(LauncherTest, RunStartsTheGameInItsFolderWithTheOneOptionAndWaitsForIt)
{
    InstallFakeGame(dir.File("Q"));
    SetInstallPath(dir.File("Q//"));
    for (const char* run : {"/s", "-S", "/sfoo"}) {
        std::filesystem::remove(dir.File("Q/ended"));
        EXPECT_EQ(RunLauncher({run}), 0) << run;
        EXPECT_TRUE(std::filesystem::exists(dir.File("Q/ended"))) << run << ": the launcher ended before its game";
        EXPECT_EQ(ReadWholeFile(dir.File("Q/started.txt")), dir.File("Q") + "\n-screensaver\n") << run;
    }
}

TEST_F(LauncherTest, WithoutTheValueTheGameBesideTheLauncherStartsAndTheKeyIsMade)
{
    InstallFakeGame(dir.File("X"));
    std::filesystem::copy_file(TestSupport::SaverProgram(), dir.File("X/Quillar 3 Screensaver.scr"));
    std::filesystem::permissions(dir.File("X/Quillar 3 Screensaver.scr"), std::filesystem::perms::owner_exec,
                                 std::filesystem::perm_options::add);
    EXPECT_FALSE(std::filesystem::exists(registry.FileName()));

    EXPECT_EQ(RunLauncher({"/s"}, dir.File("X/Quillar 3 Screensaver.scr")), 0);

    EXPECT_EQ(ReadWholeFile(dir.File("X/started.txt")), dir.File("X") + "\n-screensaver\n");
    EXPECT_NE(ReadWholeFile(registry.FileName()).find("path=\"Software\\Tolmane\\Quillar 3\""), std::string::npos);
}

TEST_F(LauncherTest, AGameThatCannotBeStartedEndsTheLauncherWithOneAndSaysWhy)
{
    std::filesystem::create_directories(dir.File("Empty"));
    SetInstallPath(dir.File("Empty/"));
    EXPECT_EQ(RunLauncher({"/s"}), 1);
    EXPECT_NE(ReadWholeFile(dir.File("stderr.txt")).find("Empty/Quillar 3.dat"), std::string::npos)
        << "the reason goes to stderr";

    SetInstallPath("");
    EXPECT_EQ(RunLauncher({"/s"}), 1);
    EXPECT_NE(ReadWholeFile(dir.File("stderr.txt")).find("no install folder"), std::string::npos);
}

// A damaged registry file neither stops the screensaver nor is touched: the
// launcher says what it could not read and starts the game beside it, whether
// it was started by its path or, as a system that finds it through PATH
// starts it, by its bare name (its own folder then is not in argv[0]).
TEST_F(LauncherTest, ADamagedRegistryIsLeftAloneAndTheGameBesideTheLauncherStarts)
{
    InstallFakeGame(dir.File("X"));
    std::filesystem::copy_file(TestSupport::SaverProgram(), dir.File("X/Quillar 3 Screensaver.scr"));
    std::filesystem::create_directories(dir.File("config/Tolmane"));
    const std::string damaged = "<Registry><Key path=\"Software\\Tolmane\\Quillar 3\"><Value name=\"Inst";
    std::map<std::string, std::string> throughPath = HeadlessEnvironment(dir.Path());
    throughPath["PATH"] = dir.File("X") + ":" + std::getenv("PATH");
    const struct {
        const char* how;
        std::string program;
        std::vector<std::string> arguments;
        std::map<std::string, std::string> environment;
    } starts[] = {
        {"by its path", dir.File("X/Quillar 3 Screensaver.scr"), {"/s"}, HeadlessEnvironment(dir.Path())},
        {"by its bare name through PATH", "/bin/sh", {"-c", "exec 'Quillar 3 Screensaver.scr' /s"}, throughPath},
    };
    for (const auto& start : starts) {
        TestSupport::WriteWholeFile(registry.FileName(), damaged);
        std::filesystem::remove(dir.File("X/started.txt"));

        ChildProgram launcher(start.program, start.arguments, start.environment, dir.File("stderr.txt"));
        EXPECT_EQ(launcher.WaitForExit(20000), 0) << start.how;

        EXPECT_EQ(ReadWholeFile(dir.File("X/started.txt")), dir.File("X") + "\n-screensaver\n")
            << start.how << ": " << ReadWholeFile(dir.File("stderr.txt"));
        EXPECT_NE(ReadWholeFile(dir.File("stderr.txt")).find(registry.FileName()), std::string::npos)
            << start.how << ": " << ReadWholeFile(dir.File("stderr.txt"));
        EXPECT_EQ(ReadWholeFile(registry.FileName()), damaged) << start.how;
    }
}

// A command line the launcher does not take ends it with its own exit code
// and says what it would take; the password request is taken and does
// nothing. Neither starts the game.
TEST_F(LauncherTest, RequestsThatAreNotRunStartNothing)
{
    InstallFakeGame(dir.File("Q"));
    SetInstallPath(dir.File("Q/"));
    const struct {
        std::vector<std::string> arguments;
        int exitCode;
    } cases[] = {
        {{"/a", "1234"}, 0},
        {{"s"}, Saver::kRefusedCommandLine},
        {{"/x"}, Saver::kRefusedCommandLine},
        {{"--help"}, Saver::kRefusedCommandLine},
        {{"-h"}, Saver::kRefusedCommandLine},
        {{"/c:01"}, Saver::kRefusedCommandLine},
        {{"/p"}, Saver::kRefusedCommandLine},
        {{"/p", "0123"}, Saver::kRefusedCommandLine},
        {{"/p", "0xZZ"}, Saver::kRefusedCommandLine},
        {{"/p 0x"}, Saver::kRefusedCommandLine},
        {{"/p", "1234567890"}, Saver::kRefusedCommandLine},
    };
    for (const auto& each : cases) {
        std::string text;
        for (const std::string& argument : each.arguments)
            text += (text.empty() ? "" : " ") + argument;
        EXPECT_EQ(RunLauncher(each.arguments), each.exitCode) << text;
        EXPECT_FALSE(std::filesystem::exists(dir.File("Q/started.txt"))) << text;
        const std::string errors = ReadWholeFile(dir.File("stderr.txt"));
        if (each.exitCode == Saver::kRefusedCommandLine)
            EXPECT_NE(errors.find("nothing to do for \"" + text + "\" (known: /c, /s"), std::string::npos)
                << text << ": " << errors;
        else
            EXPECT_EQ(errors, "") << text;
    }
}

// The launcher's registry lock lies beside the registry only while it
// changes it: none is left after a run, a configure or a preview. One that
// was there before, another program's, is left alone.
TEST_F(LauncherTest, NoLockFileOfItsOwnIsLeftInTheSettingsFolder)
{
    InstallFakeGame(dir.File("Q"));
    SetInstallPath(dir.File("Q/"));
    const std::string settings = dir.File("config/Tolmane");
    auto lockFiles = [&settings] {
        std::vector<std::string> found;
        for (const auto& entry : std::filesystem::directory_iterator(settings))
            if (entry.path().extension() == ".lock")
                found.push_back(entry.path().filename().string());
        return found;
    };
    ASSERT_EQ(lockFiles(), std::vector<std::string>{}) << "the test's own registry change";
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"/s"}, {"/c"}, {"/p", "1"}, {"/x"}}) {
        RunLauncher(arguments);
        EXPECT_EQ(lockFiles(), std::vector<std::string>{}) << arguments[0];
    }
    TestSupport::WriteWholeFile(registry.FileName() + ".lock", "");
    EXPECT_EQ(RunLauncher({"/s"}), 0);
    EXPECT_EQ(lockFiles(), std::vector<std::string>{"registry.xml.lock"});
}

}  // namespace
