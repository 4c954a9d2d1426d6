// End-to-end checks of the game program: started headless with its own
// per-user folder, stopped the way a desktop stops it.
#include "fixtures/ResourceFixture.h"
#include "support/BuiltPrograms.h"
#include "support/ChildProcesses.h"
#include "support/TempDir.h"
#include "support/VirtualDisplay.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <map>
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

// How a run starts: files of the install copy (relative to it) removed, or
// rewritten with other contents, before the start; the leak check (without
// it the exit code is always the program's own); the arguments; and the X
// display to show on (headless without one).
struct Start {
    std::vector<std::string> removed;
    std::map<std::string, std::string> rewritten;
    bool checkLeaks = true;
    std::vector<std::string> arguments;
    std::string display;
};

// The program runs in a copy of the install folder, since it writes its
// caches there when it ends. The copy shows no splashes (a personal settings
// file turns them off), so that the first screen comes at once. A later
// start in the same folder finds the copy as the first one left it.
class Program {
public:
    explicit Program(const std::string& dataHome, const Start& start = Start()) : installFolder(dataHome + "/install")
    {
        if (!std::filesystem::exists(installFolder))
            MakeInstallCopy(start);
        const std::string errors = dataHome + "/stderr.txt";
        std::vector<std::string> texts{TestSupport::GameProgram()};
        texts.insert(texts.end(), start.arguments.begin(), start.arguments.end());
        std::vector<char*> argv;
        for (std::string& text : texts)
            argv.push_back(text.data());
        argv.push_back(nullptr);
        pid = fork();
        if (pid == 0) {
            setenv("XDG_DATA_HOME", dataHome.c_str(), 1);
            if (start.display.empty()) {
                setenv("SDL_VIDEODRIVER", "offscreen", 1);
            } else {
                unsetenv("SDL_VIDEODRIVER");
                setenv("DISPLAY", start.display.c_str(), 1);
            }
            // The program itself must end without leaks (a sanitized build
            // reports them and exits non-zero); a report of leaks alone ends
            // it with its own code, so that the test can read which they are.
            setenv("ASAN_OPTIONS", start.checkLeaks ? "detect_leaks=1" : "detect_leaks=0", 1);
            const char* leakOptions = std::getenv("LSAN_OPTIONS");
            std::string options = std::string(leakOptions ? leakOptions : "") + ":exitcode=" + std::to_string(kLeaksOnly);
            setenv("LSAN_OPTIONS", options.c_str(), 1);
            int errorFile = open(errors.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
            if (errorFile >= 0)
                dup2(errorFile, STDERR_FILENO);
            if (chdir(installFolder.c_str()) != 0)
                _exit(126);
            execv(TestSupport::GameProgram(), argv.data());
            _exit(127);
        }
    }

    pid_t Pid() const { return pid; }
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
    void MakeInstallCopy(const Start& start)
    {
        std::error_code ignored;
        std::filesystem::copy(SourceDataFolder(), installFolder, std::filesystem::copy_options::recursive, ignored);
        std::string settings = TestSupport::ReadWholeFile(installFolder + "/bin/Settings.xml");
        settings.replace(settings.find("numOfSplashes=\"2\""), 17, "numOfSplashes=\"0\"");
        TestSupport::WriteWholeFile(installFolder + "/bin/Settings_pers.xml", settings);
        for (const std::string& file : start.removed)
            std::filesystem::remove(installFolder + "/" + file);
        for (const auto& [file, contents] : start.rewritten)
            TestSupport::WriteWholeFile(installFolder + "/" + file, contents);
    }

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
// waits on an empty screen. An empty start script or main-menu file is such
// a start, as a missing one is.
TEST(Program, AMissingOrEmptyStartFileEndsWithAMessageNamingIt)
{
    const struct {
        const char* file;
        bool removed;  // else emptied
        std::vector<std::string> said;  // on stderr, and in the log once it is open
    } cases[] = {
        {"bin/Settings.xml", true, {"/install/bin/Settings.xml\" is missing or empty"}},
        {"start.lua", true, {"\"start.lua\" cannot be read"}},
        {"start.lua", false, {"The start script \"start.lua\" is empty; the game cannot start."}},
        {"MainMenu.xml",
         false,
         {"MainMenu.xml: the file is empty",
          "The start scripts loaded no main menu (the layer \"MainMenu\"); the game cannot start."}},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(std::string(each.file) + (each.removed ? " removed" : " emptied"));
        TestSupport::TempDir home;
        Start start;
        if (each.removed)
            start.removed = {each.file};
        else
            start.rewritten[each.file] = "";
        start.checkLeaks = false;
        Program program(home.Path(), start);
        const int exitCode = program.WaitForExit(60s);
        const std::string errors = TestSupport::ReadWholeFile(home.File("stderr.txt"));
        EXPECT_EQ(exitCode, 1) << errors;
        EXPECT_NE(errors.find("Error!: "), std::string::npos) << errors;
        for (const std::string& said : each.said) {
            EXPECT_NE(errors.find(said), std::string::npos) << said << "\n" << errors;
            if (!each.removed)
                EXPECT_NE(LogOf(home.Path()).find(said), std::string::npos) << said;
        }
    }
}

// What the process holds open: where each of its descriptors leads.
std::vector<std::string> OpenFilesOf(pid_t pid)
{
    std::vector<std::string> targets;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/fd", error)) {
        std::error_code unreadable;
        targets.push_back(std::filesystem::read_symlink(entry.path(), unreadable).string());
    }
    return targets;
}

std::size_t Occurrences(const std::string& text, const std::string& part)
{
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}

bool EndsWith(const std::string& text, const std::string& end)
{
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// The descriptors that lead to the single-instance lock file or to the
// socket through which a second copy reaches the first (an abstract socket
// named after the lock, as /proc/net/unix lists it).
std::vector<std::string> InstanceHoldsOf(pid_t pid)
{
    const std::string name = "Quillar3-46E135D2-D384-4435-97E9-863F8C54FE8D";
    std::vector<std::string> holds;
    const std::string sockets = TestSupport::ReadWholeFile("/proc/net/unix");
    for (const std::string& target : OpenFilesOf(pid)) {
        if (EndsWith(target, "/" + name + ".lock")) {
            holds.push_back(target);
        } else if (target.rfind("socket:[", 0) == 0) {
            const std::string inode = target.substr(8, target.size() - 9);
            std::istringstream lines(sockets);
            for (std::string line; std::getline(lines, line);)
                if (line.find(" " + inode + " @" + name) != std::string::npos)
                    holds.push_back(target);
        }
    }
    return holds;
}

// A start-up box (a data file missing, a start script that does not
// compile), shown on a display: the process that shows it holds neither the
// single-instance lock nor its socket; SIGTERM ends the game within seconds
// and the box with it; a kill of the game ends its box too; and the next
// start reaches its box again instead of ending as "already running".
TEST(Program, AStartUpBoxEndsWithTheGameAndHoldsNoneOfItsLocks)
{
    if (!std::filesystem::exists(TestSupport::VirtualDisplay::kServer))
        GTEST_SKIP() << "no virtual X server (" << TestSupport::VirtualDisplay::kServer << ")";
    TestSupport::TempDir serverFolder;
    TestSupport::VirtualDisplay display(serverFolder.File("xvfb.txt"));
    ASSERT_FALSE(display.Name().empty()) << TestSupport::ReadWholeFile(serverFolder.File("xvfb.txt"));
    Start missingTable;
    missingTable.removed = {"fishes.xml"};
    Start brokenScript;
    brokenScript.arguments = {"-ISpyMode"};
    brokenScript.rewritten["ISpyLogic.lua"] = "function ShowMainMenu(\n";
    const struct {
        const char* what;
        Start start;
        const char* told;
    } cases[] = {
        {"match-3, a table missing", missingTable, "File not found: fishes.xml"},
        {"hidden-object, a start script that does not compile", brokenScript,
         "\"ISpyLogic.lua\" cannot be read or does not compile"},
    };
    for (auto each : cases) {
        SCOPED_TRACE(each.what);
        each.start.checkLeaks = false;
        each.start.display = display.Name();
        TestSupport::TempDir home;
        const std::string errors = home.File("stderr.txt");
        // The box of the given start: the game's one child, once the game
        // has said what the box says.
        auto waitForBox = [&](const Program& game, std::size_t told) {
            pid_t box = -1;
            TestSupport::WaitUntil(
                [&] {
                    const std::vector<pid_t> children = TestSupport::ChildrenOf(game.Pid());
                    box = children.size() == 1 ? children[0] : -1;
                    return box > 0 && Occurrences(TestSupport::ReadWholeFile(errors), each.told) == told;
                },
                120000);
            return box;
        };

        Program first(home.Path(), each.start);
        const pid_t box = waitForBox(first, 1);
        ASSERT_GT(box, 0) << TestSupport::ReadWholeFile(errors);
        std::this_thread::sleep_for(1s);
        ASSERT_TRUE(TestSupport::IsRunning(box)) << "the box stays until it is answered (X fonts: xfonts-base)";
        EXPECT_FALSE(InstanceHoldsOf(first.Pid()).empty()) << "the game holds its lock";
        EXPECT_EQ(InstanceHoldsOf(box), std::vector<std::string>{}) << "the box holds none of it";

        first.Signal(SIGTERM);
        EXPECT_NE(first.WaitForExit(20s), -1) << "SIGTERM ends the game while its box shows";
        EXPECT_TRUE(TestSupport::WaitUntil([box] { return !TestSupport::IsRunning(box); }, 10000))
            << "and its box";

        Program second(home.Path(), each.start);
        const pid_t secondBox = waitForBox(second, 2);
        EXPECT_GT(secondBox, 0) << TestSupport::ReadWholeFile(errors);
        EXPECT_EQ(TestSupport::ReadWholeFile(errors).find("already running"), std::string::npos);
        second.Signal(SIGKILL);
        EXPECT_NE(second.WaitForExit(20s), -1);
        EXPECT_TRUE(TestSupport::WaitUntil([secondBox] { return !TestSupport::IsRunning(secondBox); }, 10000))
            << "a killed game's box goes with it";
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
