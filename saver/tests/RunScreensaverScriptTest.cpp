/*
 * Runs the script under bash on a series of "system.ini" files and checks its exit code and what
 * it started. The screensaver is a small shell script that records its own path and arguments
 * beside itself, so one file shows both that it ran and how it was called.
 */
#include "support/ChildProcesses.h"
#include "support/ChildProgram.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

using TestSupport::ReadWholeFile;

// tools/run-screensaver.sh reads "system.ini" the way the game writes it:
// the first [boot] section and its first "SCRNSAVE.EXE", names in any case,
// spaces around them and the value dropped, comments skipped.
TEST(RunScreensaverScript, RunsTheScreensaverThatSystemIniNamesWithRun)
{
    const char* source = std::getenv("QUILLAR_SOURCE_DIR");
    ASSERT_TRUE(source) << "QUILLAR_SOURCE_DIR names the source tree";
    TestSupport::TempDir dir;
    // The space in the name makes the test fail if the script splits the path into words.
    const std::string saver = dir.File("my saver.scr");
    TestSupport::WriteExecutable(saver, "#!/bin/sh\nprintf '%s\\n' \"$0\" \"$@\" > \"$(dirname \"$0\")/ran.txt\"\n");
    // Entries that must be passed over name "/nowhere", so picking a wrong one cannot produce the
    // expected record.
    const struct {
        std::string ini;
        bool runs;
    } cases[] = {
        {"[boot]\nSCRNSAVE.EXE=" + saver + "\n", true},
        {"; set by the game\n[Other]\nSCRNSAVE.EXE=/nowhere\n[ Boot ]\n;SCRNSAVE.EXE=/nowhere\n  scrnsave.exe =  " +
             saver + "  \r\nSCRNSAVE.EXE=/nowhere\n[boot]\nSCRNSAVE.EXE=/nowhere\n",
         true},
        {"[boot]\nSCRNSAVE.EXE=\n", false},
        {"[Other]\nSCRNSAVE.EXE=" + saver + "\n", false},
        {"", false},
    };
    std::filesystem::create_directories(dir.File("config/Tolmane"));
    for (const auto& c : cases) {
        // A record left by an earlier case would look like a start in the cases that must run
        // nothing.
        std::filesystem::remove(dir.File("ran.txt"));
        TestSupport::WriteWholeFile(dir.File("config/Tolmane/system.ini"), c.ini);
        ChildProgram script("/bin/bash", {std::string(source) + "/tools/run-screensaver.sh"},
                            HeadlessEnvironment(dir.Path()), dir.File("stderr.txt"));
        EXPECT_EQ(script.WaitForExit(20000), c.runs ? 0 : 1) << c.ini;
        EXPECT_EQ(ReadWholeFile(dir.File("ran.txt")), c.runs ? saver + "\n/s\n" : "") << c.ini;
    }
}
