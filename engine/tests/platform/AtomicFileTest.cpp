#include "platform/AtomicFile.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <set>
#include <string>
#include <thread>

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

}  // namespace
