/*
 * Takes real locks in a temporary folder and checks that holders exclude one another and what
 * becomes of the lock file beside the guarded one. A ScopedFileLock takes its lock as it is made
 * and lets go at the end of its scope, so the inner braces decide when that happens. Failure shows
 * in IsHeld alone.
 */
#include "platform/FileUpdate.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

using Platform::ScopedFileLock;

namespace {

TEST(ScopedFileLock, ALockFileItMadeGoesWithItAndOneThatWasThereStays)
{
    TestSupport::TempDir dir;
    // The test does not make the settings folder, so the lock has to.
    const std::string file = dir.File("settings/system.ini");
    {
        ScopedFileLock lock(file);
        ASSERT_TRUE(lock.IsHeld());
        EXPECT_TRUE(std::filesystem::exists(file + ".lock"));
    }
    EXPECT_FALSE(std::filesystem::exists(file + ".lock"));

    // A lock file that merely lies there is not a held lock: it is taken all the same, with its
    // text untouched.
    TestSupport::WriteWholeFile(file + ".lock", "another program's");
    {
        ScopedFileLock lock(file);
        EXPECT_TRUE(lock.IsHeld());
    }
    EXPECT_EQ(TestSupport::ReadWholeFile(file + ".lock"), "another program's");
}

// Writers that wait for a lock whose file its maker removes as it lets go
// still follow one another: a count read, raised and written back under the
// lock loses no step.
TEST(ScopedFileLock, WritersFollowOneAnotherWhileLockFilesComeAndGo)
{
    TestSupport::TempDir dir;
    const std::string file = dir.File("count.txt");
    TestSupport::WriteWholeFile(file, "0");
    constexpr int kWriters = 4, kSteps = 200;
    std::vector<std::thread> writers;
    for (int w = 0; w < kWriters; ++w)
        writers.emplace_back([&file] {
            for (int i = 0; i < kSteps; ++i) {
                ScopedFileLock lock(file);
                ASSERT_TRUE(lock.IsHeld());
                const std::string text = TestSupport::ReadWholeFile(file);
                // An empty file, as seen between truncating and writing, leaves the -1 in place.
                int count = -1;
                std::istringstream(text) >> count;
                ASSERT_GE(count, 0) << "another writer's count half written: \"" << text << "\"";
                TestSupport::WriteWholeFile(file, std::to_string(count + 1));
            }
        });
    for (std::thread& writer : writers)
        writer.join();
    // Four writers of 200 steps give 800; each lost step would lower it.
    EXPECT_EQ(TestSupport::ReadWholeFile(file), std::to_string(kWriters * kSteps));
    EXPECT_FALSE(std::filesystem::exists(file + ".lock"));
}

TEST(ScopedFileLock, AFolderThatCannotBeMadeIsNoLock)
{
    TestSupport::TempDir dir;
    // A plain file stands where the folder would have to be.
    TestSupport::WriteWholeFile(dir.File("plain"), "");
    ScopedFileLock lock(dir.File("plain/registry.xml"));
    EXPECT_FALSE(lock.IsHeld());
}

}  // namespace
