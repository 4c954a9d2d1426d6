// End-to-end checks of the game program: started headless with its own
// per-user folder, stopped the way a desktop stops it.
#include "fixtures/ResourceFixture.h"
#include "support/BuiltPrograms.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using namespace std::chrono_literals;

// The exit code of a program whose only report is of leaks.
constexpr int kLeaksOnly = 23;

// The program runs in a copy of the install folder, since it writes its
// caches there when it ends. The copy shows no splashes (a personal settings
// file turns them off), so that the first screen comes at once.
// A file of the install copy (relative to it) can be removed before the
// start; without the leak check the exit code is always the program's own.
class Program {
public:
    explicit Program(const std::string& dataHome, const std::string& removedFile = std::string(),
                     bool checkLeaks = true)
        : installFolder(dataHome + "/install")
    {
        std::error_code ignored;
        if (!std::filesystem::exists(installFolder)) {
            std::filesystem::copy(SourceDataFolder(), installFolder, std::filesystem::copy_options::recursive, ignored);
            std::string settings = TestSupport::ReadWholeFile(installFolder + "/bin/Settings.xml");
            settings.replace(settings.find("numOfSplashes=\"2\""), 17, "numOfSplashes=\"0\"");
            TestSupport::WriteWholeFile(installFolder + "/bin/Settings_pers.xml", settings);
            if (!removedFile.empty())
                std::filesystem::remove(installFolder + "/" + removedFile);
        }
        const std::string errors = dataHome + "/stderr.txt";
        pid = fork();
        if (pid == 0) {
            setenv("XDG_DATA_HOME", dataHome.c_str(), 1);
            setenv("SDL_VIDEODRIVER", "offscreen", 1);
            // The program itself must end without leaks (a sanitized build
            // reports them and exits non-zero); a report of leaks alone ends
            // it with its own code, so that the test can read which they are.
            setenv("ASAN_OPTIONS", checkLeaks ? "detect_leaks=1" : "detect_leaks=0", 1);
            const char* leakOptions = std::getenv("LSAN_OPTIONS");
            std::string options = std::string(leakOptions ? leakOptions : "") + ":exitcode=" + std::to_string(kLeaksOnly);
            setenv("LSAN_OPTIONS", options.c_str(), 1);
            int errorFile = open(errors.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
            if (errorFile >= 0)
                dup2(errorFile, STDERR_FILENO);
            if (chdir(installFolder.c_str()) != 0)
                _exit(126);
            execl(TestSupport::GameProgram(), TestSupport::GameProgram(), static_cast<char*>(nullptr));
            _exit(127);
        }
    }

    void Signal(int signal) { kill(pid, signal); }

    // The exit code, or -1 when the program has not ended within the time.
    int WaitForExit(std::chrono::milliseconds limit)
    {
        auto deadline = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < deadline) {
            int status = 0;
            if (waitpid(pid, &status, WNOHANG) == pid)
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            std::this_thread::sleep_for(20ms);
        }
        return -1;
    }

    ~Program()
    {
        if (WaitForExit(0ms) == -1) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    }

private:
    std::string installFolder;
    pid_t pid;
};

std::string LogOf(const std::string& dataHome)
{
    return TestSupport::ReadWholeFile(dataHome + "/Tolmane/Quillar 3/log.htm");
}

// Leaks whose every frame but the allocator's lies in an unloaded library
// are the GL driver's: Mesa unloads its driver before the leak check, so its
// one-time allocations can be neither freed by the program nor suppressed by
// name. Such a frame has no function name; it shows as "(<unknown module>)"
// or, when another library was mapped at its old address since, as an
// offset in that library. Any other leak, and any other failure, is the
// program's.
::testing::AssertionResult EndedCleanly(int exitCode, const std::string& dataHome)
{
    if (exitCode == 0)
        return ::testing::AssertionSuccess();
    const std::string errors = TestSupport::ReadWholeFile(dataHome + "/stderr.txt");
    if (exitCode != kLeaksOnly)
        return ::testing::AssertionFailure() << "exit code " << exitCode << "\n" << errors;
    std::istringstream lines(errors);
    bool inLeak = false;
    for (std::string line; std::getline(lines, line);) {
        if (line.find("leak of") != std::string::npos)
            inLeak = true;
        else if (line.empty())
            inLeak = false;
        else if (inLeak && line.find("    #0 ") != 0 && line.find(" in ") != std::string::npos)
            return ::testing::AssertionFailure() << "a leak of the program's own:\n" << errors;
    }
    return ::testing::AssertionSuccess();
}

// Waits until the program's log holds the text (its window and signal
// handling exist once the system information is logged; its first screen is
// up once the main menu says so).
bool WaitForLog(const std::string& dataHome, const std::string& text)
{
    auto deadline = std::chrono::steady_clock::now() + 60s;
    while (std::chrono::steady_clock::now() < deadline) {
        if (LogOf(dataHome).find(text) != std::string::npos)
            return true;
        std::this_thread::sleep_for(50ms);
    }
    return false;
}

std::size_t Find(const std::string& text, const std::string& part, std::size_t from = 0)
{
    std::size_t at = text.find(part, from);
    EXPECT_NE(at, std::string::npos) << "missing: " << part;
    return at == std::string::npos ? from : at;
}

TEST(Program, RunsUntilSigtermAndLogsItsLife)
{
    TestSupport::TempDir home;
    Program program(home.Path());
    ASSERT_TRUE(WaitForLog(home.Path(), "Main menu on screen"));
    std::this_thread::sleep_for(500ms);  // a few frames
    program.Signal(SIGTERM);
    // Ending saves the game state and unloads the driver: under a loaded
    // machine and the sanitizers that takes several seconds.
    ASSERT_TRUE(EndedCleanly(program.WaitForExit(30s), home.Path()));

    std::string log = LogOf(home.Path());
    std::size_t at = Find(log, "<Title>Log File</Title>");
    at = Find(log, "<Font Size = 1 Color = Green Face = Verdana>Application start!</Font><BR>", at);
    at = Find(log, "<Font Size = 1 Color = Blue Face = Verdana>System information</Font><BR>", at);
    at = Find(log, "Color = Black Face = Verdana>OS: ", at);
    at = Find(log, "Color = Black Face = Verdana>Memory: ", at);
    at = Find(log, "Color = Black Face = Verdana>Loading StartScreen.xml</Font>", at);
    at = Find(log, "Main menu on screen", at);
    at = Find(log, "<Font Size = 1 Color = DarkBlue Face = Verdana>Application shutdown!</Font><BR>", at);
    Find(log, "</Font> </P> </Body> </Html>", at);
    EXPECT_EQ(log.find("ERROR"), std::string::npos) << log;
    EXPECT_TRUE(std::filesystem::exists(home.File("install/GfxFileInfo.xml")))
        << "the caches are written into the install folder the program ran in";
    EXPECT_NE(TestSupport::ReadWholeFile(home.File("Tolmane/Quillar 3/GameInfo.xml")).find("<Players>"),
              std::string::npos)
        << "quitting writes the game state";
}

TEST(Program, AFatalSignalIsLoggedAndReportedUnderCrashdump)
{
    TestSupport::TempDir home;
    Program program(home.Path());
    ASSERT_TRUE(WaitForLog(home.Path(), "Main menu on screen"));
    program.Signal(SIGSEGV);
    // The crash report is written before the process ends: under a loaded
    // machine and the sanitizers that takes longer than a plain exit.
    EXPECT_EQ(program.WaitForExit(30s), 128 + SIGSEGV);

    const std::string log = LogOf(home.Path());
    EXPECT_NE(log.find("FATAL ERROR : </B></Font><Font Size = 1 Color = Black Face = Verdana>Access violation!"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find(">Exception code : 11<"), std::string::npos);
    std::vector<std::string> reports;
    for (const auto& entry : std::filesystem::directory_iterator(home.File("Tolmane/Quillar 3/CRASHDUMP")))
        reports.push_back(TestSupport::ReadWholeFile(entry.path().string()));
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].find("Signal: 11 (SIGSEGV)"), std::string::npos) << reports[0];
    EXPECT_NE(reports[0].find("Main menu on screen"), std::string::npos) << "the log's last lines";
}

// A start that cannot go on ends the program with exit code 1 and a message
// (stderr, and a box where a display exists) that names the file; it never
// waits on an empty screen.
TEST(Program, AMissingStartFileEndsWithAMessageNamingIt)
{
    const struct {
        const char* removed;
        const char* named;
    } cases[] = {
        {"bin/Settings.xml", "/install/bin/Settings.xml\" is missing or empty"},
        {"start.lua", "\"start.lua\" cannot be read"},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.removed);
        TestSupport::TempDir home;
        Program program(home.Path(), each.removed, false);
        const int exitCode = program.WaitForExit(60s);
        const std::string errors = TestSupport::ReadWholeFile(home.File("stderr.txt"));
        EXPECT_EQ(exitCode, 1) << errors;
        EXPECT_NE(errors.find("Error!: "), std::string::npos) << errors;
        EXPECT_NE(errors.find(each.named), std::string::npos) << errors;
    }
}

TEST(Program, ASecondCopyEndsAtOnceWhileTheFirstRuns)
{
    TestSupport::TempDir home;
    Program first(home.Path());
    ASSERT_TRUE(WaitForLog(home.Path(), "Main menu on screen"));
    std::string logBefore = LogOf(home.Path());

    Program second(home.Path());
    EXPECT_EQ(second.WaitForExit(10s), 0);
    std::string logAfter = LogOf(home.Path());
    EXPECT_EQ(logAfter.compare(0, logBefore.size(), logBefore), 0)
        << "the second copy must not start: opening the log would empty it";
    EXPECT_EQ(logAfter.find("<Title>", 1), std::string::npos) << "one head only";
    EXPECT_NE(TestSupport::ReadWholeFile(home.File("stderr.txt")).find("Quillar 3 is already running"),
              std::string::npos)
        << "the second copy says why it ends";

    // Its end (the leak check and its report included) is not what is timed
    // here: on a loaded machine it may get little of a core.
    first.Signal(SIGTERM);
    EXPECT_TRUE(EndedCleanly(first.WaitForExit(120s), home.Path()));
}

}  // namespace
