// The crash handler is tried in child processes that fault on purpose.
#include "app/CrashHandler.h"

#include "core/Log.h"
#include "platform/ThreadStart.h"
#include "support/TempDir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <csignal>
#include <pthread.h>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using ::testing::HasSubstr;

// How a child ended, as the parent saw it. The pid is kept after the child is gone, because report
// names are checked against it.
struct ChildEnd {
    pid_t pid = -1;
    int signal = 0;  // the signal that ended it, 0 when it exited
};

// Runs the body in a child whose reports go to the folder; the child logs a
// few lines first, then the body faults.
ChildEnd RunFaultingChild(const std::string& dataFolder, const std::string& minidumpType,
                          const std::function<void()>& body)
{
    ChildEnd end;
    // The child gets a copy of the parent's memory, so it can run the body directly, and its fault
    // leaves the test runner alive.
    end.pid = fork();
    if (end.pid == 0) {
        // Installed in the child only, so the test runner keeps its own signal handling.
        InstallCrashHandler();
        Core::htmlLog.Open(dataFolder + "log.htm", true);
        for (int i = 0; i < 200; ++i)
            Core::htmlLog.Write("Line " + std::to_string(i) + " before the fault");
        SetCrashReportPlace(dataFolder, dataFolder + "log.htm", minidumpType);
        body();
        // Reached only when the body returns. _exit skips the exit handlers and, above all, keeps
        // the child from going on with the remaining tests as a second runner.
        _exit(0);
    }
    int status = 0;
    // Waits for the child's end, so the log and the reports can be read afterwards.
    waitpid(end.pid, &status, 0);
    // WTERMSIG has a meaning only when a signal ended the child.
    end.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    return end;
}

std::vector<std::filesystem::path> Reports(const std::string& dataFolder)
{
    std::vector<std::filesystem::path> files;
    std::error_code ignored;
    // With the error code a missing folder gives an empty list instead of an exception.
    for (const auto& entry : std::filesystem::directory_iterator(dataFolder + "CRASHDUMP", ignored))
        files.push_back(entry.path());
    return files;
}

// A data folder whose path is longer than the 259 characters of old.
std::string DeepFolder(const TestSupport::TempDir& dir)
{
    std::string folder = dir.Path() + "/";
    // Six names of 60 characters, each with a slash, add 366 characters to the temporary path,
    // while each single name stays short enough for the file system.
    for (int i = 0; i < 6; ++i)
        folder += std::string(60, char('a' + i)) + "/";
    std::filesystem::create_directories(folder);
    return folder;
}

TEST(CrashHandler, ASegmentationFaultIsLoggedAndReportedUnderCrashdump)
{
    TestSupport::TempDir dir;
    const std::string folder = DeepFolder(dir);
    ASSERT_GT(folder.size(), 300u);
    // raise sends the signal without a bad memory access; the log is expected to give the address
    // as 00000000.
    ChildEnd end = RunFaultingChild(folder, "MiniDumpWithDataSegs", [] { raise(SIGSEGV); });
    EXPECT_EQ(end.signal, SIGSEGV) << "the process still ends by the fault";

    const std::string log = TestSupport::ReadWholeFile(folder + "log.htm");
    EXPECT_THAT(log, HasSubstr("<B><Font Size = 1 Color = Red Face = Verdana>FATAL ERROR : </B></Font>"
                               "<Font Size = 1 Color = Black Face = Verdana>Access violation!</Font><BR>"));
    // Each search starts where the last line was found, so the lines must come in this order. A
    // missing line leaves the place as it was, and the rest are still looked for.
    std::size_t at = log.find("FATAL ERROR");
    for (const char* line : {">Exception information<", ">Exception adress : 00000000<", ">Exception flags : ",
                             ">Exception code : 11<"}) {
        std::size_t next = log.find(line, at);
        EXPECT_NE(next, std::string::npos) << line << "\n" << log;
        at = next == std::string::npos ? at : next;
    }

    std::vector<std::filesystem::path> reports = Reports(folder);
    ASSERT_EQ(reports.size(), 1u);
    const std::string name = reports[0].filename().string();
    // "v1.0-<yyyymmdd>-<hhmmss>-<pid>-<tid>.dmp"
    const std::string pid = "-" + std::to_string(end.pid) + "-";
    // Guards the fixed positions below: the version takes 0 to 4, the date 5 to 12, a dash 13, the
    // time 14 to 19, and the pid with its dashes starts at 20. A shorter name would make the
    // indexing and substr fail.
    ASSERT_GT(name.size(), 21u + pid.size());
    EXPECT_EQ(name.substr(0, 5), "v1.0-") << name;
    EXPECT_EQ(name[13], '-') << name;
    EXPECT_EQ(name.substr(5, 8).find_first_not_of("0123456789"), std::string::npos) << name;
    EXPECT_EQ(name.substr(14, 6).find_first_not_of("0123456789"), std::string::npos) << name;
    EXPECT_EQ(name.substr(20, pid.size()), pid) << name;
    EXPECT_EQ(name.substr(name.size() - 4), ".dmp") << name;
    const std::string report = TestSupport::ReadWholeFile(reports[0].string());
    EXPECT_THAT(report, HasSubstr("Signal: 11 (SIGSEGV)"));
    EXPECT_THAT(report, HasSubstr("Kind: Access violation!"));
    EXPECT_THAT(report, HasSubstr("Backtrace:\n"));
    EXPECT_THAT(report, HasSubstr("Last lines of the log:\n"));
    EXPECT_THAT(report, HasSubstr("Line 199 before the fault</Font><BR>\n"));
    EXPECT_THAT(report, ::testing::Not(HasSubstr("Line 0 before"))) << "only the log's last lines";
}

TEST(CrashHandler, WithDumpsTurnedOffNoFolderIsMade)
{
    TestSupport::TempDir dir;
    const std::string folder = dir.Path() + "/";
    ChildEnd end = RunFaultingChild(folder, "MiniDumpNone", [] { raise(SIGBUS); });
    EXPECT_EQ(end.signal, SIGBUS);
    EXPECT_FALSE(std::filesystem::exists(folder + "CRASHDUMP"));
    const std::string log = TestSupport::ReadWholeFile(folder + "log.htm");
    EXPECT_THAT(log, HasSubstr("FATAL ERROR : </B></Font><Font Size = 1 Color = Black Face = Verdana>In page error!"));
    EXPECT_THAT(log, HasSubstr("ERROR : </B></Font><Font Size = 1 Color = Black Face = Verdana>Crash Dump was turned "
                               "off (ini-file setting minidumpType)</Font><BR>"));
}

TEST(CrashHandler, AnUncaughtErrorIsAnUnhandledException)
{
    TestSupport::TempDir dir;
    const std::string folder = dir.Path() + "/";
    ChildEnd end = RunFaultingChild(folder, "MiniDumpWithFullMemory", [] {
        std::function<void()> thrower = [] { throw std::runtime_error("cannot open file Missing.xml"); };
        // An exception that leaves a thread's function calls std::terminate, which aborts the
        // process; hence SIGABRT below. No handler further up the test's own stack can catch it
        // there.
        std::thread([&] { thrower(); }).join();
    });
    EXPECT_EQ(end.signal, SIGABRT);
    EXPECT_THAT(TestSupport::ReadWholeFile(folder + "log.htm"), HasSubstr(">Unhandled exception!<"));
    EXPECT_EQ(Reports(folder).size(), 1u);
}

// Unbounded recursion: each call keeps a page of its own on the stack.
int Recurse(int depth)
{
    // Volatile, so that the compiler cannot drop the array and shrink the frame.
    volatile char page[4096];
    page[0] = char(depth);
    // The addition after the call keeps it from being a tail call that could become a loop. The
    // depth limit is far out of reach: 64 pages already fill the 256 KB stack used below.
    return depth > 1 << 30 ? page[0] : Recurse(depth + 1) + page[0];
}

TEST(CrashHandler, AStackOverflowOnAnEngineThreadIsStillReported)
{
    TestSupport::TempDir dir;
    const std::string folder = dir.Path() + "/";
    ChildEnd end = RunFaultingChild(folder, "MiniDumpWithDataSegs", [] {
        // A thread as the engine starts them: the thread-start hook first.
        pthread_attr_t attributes;
        pthread_attr_init(&attributes);
        // A small stack overflows after a few dozen calls.
        pthread_attr_setstacksize(&attributes, 256 * 1024);
        pthread_t thread;
        pthread_create(
            &thread, &attributes,
            [](void*) -> void* {
                // Has to run on the new thread and before the recursion: a signal stack belongs to
                // one thread, and with the normal stack used up a handler has no other room to
                // run.
                Platform::RunThreadStartHook();
                Recurse(0);
                return nullptr;
            },
            nullptr);
        pthread_join(thread, nullptr);
    });
    EXPECT_EQ(end.signal, SIGSEGV);
    EXPECT_THAT(TestSupport::ReadWholeFile(folder + "log.htm"), HasSubstr("FATAL ERROR"))
        << "the handler ran on the thread's own signal stack";
    EXPECT_EQ(Reports(folder).size(), 1u);
}

// Calls the text function directly, without a child. The signal and its code choose the text: of
// the two SIGFPE codes tried, the integer division has its own text and the other gets the general
// one.
TEST(CrashHandler, KindTexts)
{
    int local = 0;
    EXPECT_STREQ(CrashKindText(SIGSEGV, SEGV_MAPERR, nullptr), "Access violation!");
    EXPECT_STREQ(CrashKindText(SIGSEGV, SEGV_ACCERR, &local), "Access violation!");
    EXPECT_STREQ(CrashKindText(SIGBUS, BUS_ADRERR, nullptr), "In page error!");
    EXPECT_STREQ(CrashKindText(SIGFPE, FPE_INTDIV, nullptr), "Divide by zero!");
    EXPECT_STREQ(CrashKindText(SIGFPE, FPE_FLTINV, nullptr), "Unhandled exception!");
    EXPECT_STREQ(CrashKindText(SIGILL, ILL_ILLOPC, nullptr), "Unhandled exception!");
    EXPECT_STREQ(CrashKindText(SIGABRT, SI_TKILL, nullptr), "Unhandled exception!");
}

}  // namespace
