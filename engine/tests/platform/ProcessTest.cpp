/*
 * Starts small shell scripts through StartProgram and checks what the child receives, how its end
 * is reported and what is logged when it cannot start. With UntilItEnds the result carries the
 * exit status; with NoWait it comes back while the child still runs. An exitStatus of -1 therefore
 * has two meanings, and started tells them apart.
 */
#include "platform/ErrorLog.h"
#include "platform/Process.h"
#include "support/ChildProcesses.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

using Platform::ProgramRun;
using Platform::ProgramWait;
using Platform::StartProgram;
using TestSupport::ReadWholeFile;

namespace {

// A program that writes where it runs and each argument it got, one a line,
// into "record.txt" of its current folder, then ends with the given code.
const char* const kRecorder =
    "#!/bin/sh\n"
    "pwd > record.txt\n"
    "for argument in \"$@\"; do printf '%s\\n' \"$argument\" >> record.txt; done\n"
    "exit 3\n";

class ProcessTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::filesystem::create_directory(dir.File("work folder"));
        // The script lies outside the work folder, so the place of record.txt proves the change of
        // folder.
        TestSupport::WriteExecutable(dir.File("recorder"), kRecorder);
        Platform::SetErrorLogHook([this](const std::string& line) { errors += line + "\n"; });
    }
    void TearDown() override { Platform::SetErrorLogHook(nullptr); }

    TestSupport::TempDir dir;
    std::string errors;
};

TEST_F(ProcessTest, RunsInTheFolderWithTheArgumentsAsTheyAreAndGivesTheExitCode)
{
    // Each of these would be split, run, dropped or stripped if a shell came between. The empty
    // one must still count as an argument and shows as an empty line in the record.
    const std::vector<std::string> arguments{"-screensaver", "two words", "$(touch hacked); rm -rf *", "", "\"q\""};
    ProgramRun run = StartProgram(dir.File("recorder"), arguments, dir.File("work folder"), ProgramWait::UntilItEnds);

    EXPECT_TRUE(run.started);
    EXPECT_EQ(run.exitStatus, 3);
    EXPECT_EQ(ReadWholeFile(dir.File("work folder/record.txt")),
              dir.File("work folder") + "\n-screensaver\ntwo words\n$(touch hacked); rm -rf *\n\n\"q\"\n");
    EXPECT_FALSE(std::filesystem::exists(dir.File("work folder/hacked")));
    EXPECT_TRUE(errors.empty()) << errors;
}

TEST_F(ProcessTest, TheChildStartsWithDefaultSignalsWhateverTheCallerBlocksOrIgnores)
{
    // The script signals itself and reaches exit 0 only if it survives. Ignored and blocked
    // signals pass on through fork and exec, so without a reset in the child the status would be
    // 0.
    TestSupport::WriteExecutable(dir.File("self-ending"), "#!/bin/sh\nkill -TERM $$\nexit 0\n");
    struct sigaction ignore {}, previous {};
    ignore.sa_handler = SIG_IGN;
    ::sigaction(SIGTERM, &ignore, &previous);
    sigset_t blocked, previousMask;
    sigemptyset(&blocked);
    sigaddset(&blocked, SIGTERM);
    ::pthread_sigmask(SIG_BLOCK, &blocked, &previousMask);

    ProgramRun run = StartProgram(dir.File("self-ending"), {}, "", ProgramWait::UntilItEnds);

    ::pthread_sigmask(SIG_SETMASK, &previousMask, nullptr);
    ::sigaction(SIGTERM, &previous, nullptr);
    EXPECT_TRUE(run.started);
    // Death by a signal is reported the way a shell does it: 128 + 15 = 143.
    EXPECT_EQ(run.exitStatus, 128 + SIGTERM);
}

TEST_F(ProcessTest, WhatCannotBeStartedIsLoggedWithItsName)
{
    TestSupport::WriteWholeFile(dir.File("not-executable"), kRecorder);
    // The third case has a sound program and a missing folder: that too counts as not started,
    // rather than running it somewhere else.
    struct Case {
        std::string program, folder;
    } cases[] = {
        {dir.File("missing"), ""},
        {dir.File("not-executable"), ""},
        {dir.File("recorder"), dir.File("no such folder")},
        {"recorder", dir.Path()},  // no search of PATH or of the folder
    };
    for (const Case& c : cases) {
        errors.clear();
        ProgramRun run = StartProgram(c.program, {"x"}, c.folder, ProgramWait::UntilItEnds);
        EXPECT_FALSE(run.started) << c.program;
        EXPECT_EQ(run.exitStatus, -1) << c.program;
        EXPECT_NE(errors.find("Cannot start \"" + c.program + "\""), std::string::npos) << errors;
    }
    // The last case names the folder that holds the recorder, so a run would have left its record
    // there.
    EXPECT_FALSE(std::filesystem::exists(dir.File("record.txt")));
}

TEST_F(ProcessTest, WithoutWaitingItReturnsAtOnceAndLeavesNoZombie)
{
    TestSupport::WriteExecutable(dir.File("slow"), "#!/bin/sh\nsleep 0.5\ntouch done\n");
    const auto before = std::chrono::steady_clock::now();
    ProgramRun run = StartProgram(dir.File("slow"), {}, dir.Path(), ProgramWait::NoWait);
    // The script sleeps for 500 ms, so a call that waited for it could not stay below 400.
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::milliseconds(400));
    EXPECT_TRUE(run.started);
    EXPECT_EQ(run.exitStatus, -1);
    EXPECT_FALSE(std::filesystem::exists(dir.File("done")));

    EXPECT_TRUE(TestSupport::WaitUntil([&] { return std::filesystem::exists(dir.File("done")); }, 10000));
    // The file appears before the script has ended. The test never waits for the child itself, so
    // it leaves the list only when the platform code has it reaped.
    EXPECT_TRUE(TestSupport::WaitUntil([] { return TestSupport::ChildrenOf(::getpid()).empty(); }, 10000));
}

}  // namespace
