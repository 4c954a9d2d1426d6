#include "platform/AtomicFile.h"
#include "platform/ErrorLog.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

using TestSupport::ReadWholeFile;
using TestSupport::WriteWholeFile;

namespace {

std::set<std::string> NamesIn(const std::string& folder)
{
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

// Only the writer's own temporaries go, known by the mark in their names that
// no person would choose: a player's own copies beside the file (six letters
// after its name like the old temporaries, or any other), names of another
// length or with other characters, and folders stay.
TEST(RemoveStaleTemporaries, RemovesTheWritersOwnTemporariesAlone)
{
    TestSupport::TempDir dir;
    const std::string file = dir.File("GameInfo.xml");
    WriteWholeFile(file, "<root/>");
    for (const char* name :
         {"GameInfo.xml.~being-written~a1B2c3", "GameInfo.xml.~being-written~ZZZZZZ", "GameInfo.xml.backup",
          "GameInfo.xml.before", "GameInfo.xml.a1B2c3", "GameInfo.xml.damaged", "GameInfo.xml.bak",
          "GameInfo.xml.~being-written~ab-cd_", "Other.xml.~being-written~a1B2c3",
          "GameInfo.xml.~being-written~a1B2c3d"})
        WriteWholeFile(dir.File(name), "x");
    std::filesystem::create_directory(dir.File("GameInfo.xml.~being-written~folder"));

    EXPECT_EQ(Platform::RemoveStaleTemporaries(file), 2);
    EXPECT_EQ(NamesIn(dir.Path()),
              (std::set<std::string>{"GameInfo.xml", "GameInfo.xml.backup", "GameInfo.xml.before",
                                     "GameInfo.xml.a1B2c3", "GameInfo.xml.damaged", "GameInfo.xml.bak",
                                     "GameInfo.xml.~being-written~ab-cd_", "Other.xml.~being-written~a1B2c3",
                                     "GameInfo.xml.~being-written~a1B2c3d", "GameInfo.xml.~being-written~folder"}));
    EXPECT_EQ(ReadWholeFile(file), "<root/>");
    EXPECT_EQ(Platform::RemoveStaleTemporaries(dir.File("missing/GameInfo.xml")), 0);
}

// A writer killed at any moment of its saves leaves the file whole, old or
// new, and at most temporaries, which the next start removes.
TEST(RemoveStaleTemporaries, KillsDuringSavesLeaveAWholeFileAndNoTemporaryAfterTheCleanUp)
{
    TestSupport::TempDir dir;
    const std::string file = dir.File("GameInfo.xml");
    const std::string contents(14000, 'q');
    ASSERT_TRUE(Platform::WriteFileAtomically(file, contents));
    constexpr int kKills = 24;
    for (int kill = 0; kill < kKills; ++kill) {
        const pid_t writer = fork();
        ASSERT_GE(writer, 0);
        if (writer == 0) {
            for (;;)
                Platform::WriteFileAtomically(file, contents);
        }
        std::this_thread::sleep_for(std::chrono::microseconds(500 + 397 * kill % 3000));
        ::kill(writer, SIGKILL);
        ::waitpid(writer, nullptr, 0);
    }
    Platform::RemoveStaleTemporaries(file);
    EXPECT_EQ(NamesIn(dir.Path()), std::set<std::string>{"GameInfo.xml"});
    EXPECT_EQ(ReadWholeFile(file), contents);
}

// Players keep a save on another disk behind a symbolic link: a write goes
// to where the link points, through a temporary beside the target, and the
// link stays, whether it names its target relative or absolute, and for
// either writer.
TEST(WriteFileAtomically, AWriteThroughASymbolicLinkReplacesItsTargetAndKeepsTheLink)
{
    using Writer = bool (*)(const std::string&, const std::string&);
    for (Writer write : {Writer(Platform::WriteFileAtomically), Writer(Platform::ReplaceFileKeepingMode)}) {
        for (bool relative : {true, false}) {
            SCOPED_TRACE(relative ? "relative link" : "absolute link");
            TestSupport::TempDir dir;
            std::filesystem::create_directories(dir.File("synced"));
            std::filesystem::create_directories(dir.File("user"));
            const std::string target = dir.File("synced/GameInfo.xml");
            const std::string link = dir.File("user/GameInfo.xml");
            WriteWholeFile(target, "old");
            const std::filesystem::path pointsTo = relative ? "../synced/GameInfo.xml" : target;
            std::filesystem::create_symlink(pointsTo, link);
            ASSERT_TRUE(write(link, "new"));
            ASSERT_TRUE(std::filesystem::is_symlink(link));
            EXPECT_EQ(std::filesystem::read_symlink(link), pointsTo);
            EXPECT_EQ(ReadWholeFile(target), "new");
            EXPECT_EQ(NamesIn(dir.File("synced")), std::set<std::string>{"GameInfo.xml"});
            EXPECT_EQ(NamesIn(dir.File("user")), std::set<std::string>{"GameInfo.xml"});
        }
    }
}

// A link whose target is missing (the other disk is not mounted) is left as
// it is: nothing is written, and the failure names the file.
TEST(WriteFileAtomically, ALinkWhoseTargetIsMissingIsLeftAsItIsAndTold)
{
    TestSupport::TempDir dir;
    const std::string link = dir.File("GameInfo.xml");
    const std::string target = dir.File("unmounted/GameInfo.xml");
    std::filesystem::create_symlink(target, link);
    std::vector<std::string> errors;
    Platform::SetErrorLogHook([&errors](const std::string& text) { errors.push_back(text); });
    const bool written = Platform::WriteFileAtomically(link, "new");
    Platform::SetErrorLogHook(nullptr);
    EXPECT_FALSE(written);
    ASSERT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(std::filesystem::read_symlink(link), target);
    EXPECT_FALSE(std::filesystem::exists(dir.File("unmounted")));
    EXPECT_EQ(NamesIn(dir.Path()), std::set<std::string>{"GameInfo.xml"});
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find(link), std::string::npos) << errors[0];
}

// The clean-up at start finds a killed writer's temporaries where the
// writer made them: beside the file the link leads to.
TEST(RemoveStaleTemporaries, FollowsASymbolicLinkToItsTarget)
{
    TestSupport::TempDir dir;
    std::filesystem::create_directories(dir.File("synced"));
    const std::string target = dir.File("synced/GameInfo.xml");
    WriteWholeFile(target, "old");
    WriteWholeFile(dir.File("synced/GameInfo.xml.~being-written~a1B2c3"), "part");
    std::filesystem::create_symlink(target, dir.File("GameInfo.xml"));
    EXPECT_EQ(Platform::RemoveStaleTemporaries(dir.File("GameInfo.xml")), 1);
    EXPECT_EQ(NamesIn(dir.File("synced")), std::set<std::string>{"GameInfo.xml"});
}

}  // namespace
