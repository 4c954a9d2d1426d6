/*
 * Checks how IniFile reads and writes entries, mostly by comparing the exact bytes left in a
 * temporary file. Reads look an entry up by section and name and fall back to the caller's
 * default. A write changes one line and has to leave the others alone, be refused when it cannot
 * do so, and survive a second thread writing at once.
 */
#include "app/IniFile.h"
#include "core/Log.h"
#include "support/TempDir.h"
#include "support/UnreadableFile.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>
#include <thread>
#include <vector>

using Platform::IniFile;
using TestSupport::ReadWholeFile;
using TestSupport::WriteWholeFile;

namespace {

class IniFileTest : public ::testing::Test {
protected:
    // The order matters: members are initialised as declared, so file needs dir, and ini needs
    // file.
    TestSupport::TempDir dir;
    std::string file = dir.File("system.ini");
    IniFile ini{file};
};

TEST_F(IniFileTest, MissingEntriesGiveTheDefault)
{
    EXPECT_EQ(ini.ReadString("boot", "SCRNSAVE.EXE", "none"), "none");
    WriteWholeFile(dir.File("other.ini"), "[other]\nSCRNSAVE.EXE=x\n");
    EXPECT_EQ(IniFile(dir.File("other.ini")).ReadString("boot", "SCRNSAVE.EXE", ""), "");
}

TEST_F(IniFileTest, WritingCreatesTheFileAndReplacesAnEntryInPlace)
{
    ASSERT_TRUE(ini.WriteString("boot", "SCRNSAVE.EXE", "/a/b.scr"));
    EXPECT_EQ(ReadWholeFile(file), "[boot]\nSCRNSAVE.EXE=/a/b.scr\n");
    // Section and name match whatever their case. The header keeps its old spelling, while the
    // entry's line is rewritten with the name as passed here.
    ASSERT_TRUE(ini.WriteString("BOOT", "scrnsave.exe", "/c/d.scr"));
    EXPECT_EQ(ReadWholeFile(file), "[boot]\nscrnsave.exe=/c/d.scr\n");
    EXPECT_EQ(ini.ReadString("Boot", "SCRNSAVE.EXE", ""), "/c/d.scr");
    // An empty value is still an entry, so the read returns it and not the default.
    ASSERT_TRUE(ini.WriteString("boot", "SCRNSAVE.EXE", ""));
    EXPECT_EQ(ini.ReadString("boot", "SCRNSAVE.EXE", "default"), "");
}

TEST_F(IniFileTest, OtherLinesAndSectionsAreKept)
{
    const std::string original =
        "; system settings\r\n"
        "[drivers]\r\n"
        "wave=mmdrv.dll\r\n"
        "\r\n"
        "[boot]\r\n"
        "shell = explorer.exe \r\n"
        "\r\n"
        "[mci]\r\n"
        "cdaudio=x\r\n";
    WriteWholeFile(file, original);
    EXPECT_EQ(ini.ReadString("boot", "shell", ""), "explorer.exe");
    ASSERT_TRUE(ini.WriteString("boot", "SCRNSAVE.EXE", "/s.scr"));
    // The new entry goes below the last entry of its section, ahead of the blank line. It ends
    // with a bare line feed, while the old lines keep their carriage returns.
    EXPECT_EQ(ReadWholeFile(file),
              "; system settings\r\n[drivers]\r\nwave=mmdrv.dll\r\n\r\n[boot]\r\nshell = explorer.exe \r\n"
              "SCRNSAVE.EXE=/s.scr\n\r\n[mci]\r\ncdaudio=x\r\n");
    EXPECT_EQ(ini.ReadString("mci", "cdaudio", ""), "x");
    EXPECT_EQ(ini.ReadString("drivers", "cdaudio", "-"), "-");
}

TEST_F(IniFileTest, ASectionHeaderOnTheLastLineIsNotAddedAgain)
{
    // The header has no line break after it, so the write must add one first, or the entry would
    // join the header's line.
    WriteWholeFile(file, "[other]\na=1\n[boot]");
    ASSERT_TRUE(ini.WriteString("boot", "SCRNSAVE.EXE", "/s.scr"));
    EXPECT_EQ(ReadWholeFile(file), "[other]\na=1\n[boot]\nSCRNSAVE.EXE=/s.scr\n");
}

TEST_F(IniFileTest, CommentsAreNoEntries)
{
    WriteWholeFile(file, "[boot]\n;SCRNSAVE.EXE=/old.scr\n");
    EXPECT_EQ(ini.ReadString("boot", "SCRNSAVE.EXE", "none"), "none");
}

TEST_F(IniFileTest, LineBreaksInNamesOrValuesAreRefused)
{
    EXPECT_FALSE(ini.WriteString("boot", "SCRNSAVE.EXE", "/a.scr\n[evil]\nx=1"));
    EXPECT_FALSE(ini.WriteString("boot\r", "SCRNSAVE.EXE", "/a.scr"));
    EXPECT_EQ(ini.ReadString("evil", "x", "none"), "none");
}

TEST_F(IniFileTest, AFileThatCannotBeReadIsNeverReplaced)
{
    WriteWholeFile(file, "[boot]\nSCRNSAVE.EXE=/kept.scr\n[other]\nx=1\n");
    // The log lies beside the file, writable by the ordinary user too.
    Core::htmlLog.Open(dir.File("log.htm"), true);
    ::chmod(dir.File("log.htm").c_str(), 0666);
    TestSupport::UnreadableFile unreadable(file);
    EXPECT_EQ(ini.ReadString("boot", "SCRNSAVE.EXE", "none"), "none");
    // Taking the failed read for an empty file would write back the new entry alone and lose the
    // [other] section.
    EXPECT_FALSE(ini.WriteString("boot", "SCRNSAVE.EXE", "/new.scr"));
    EXPECT_EQ(unreadable.Contents(), "[boot]\nSCRNSAVE.EXE=/kept.scr\n[other]\nx=1\n");
    EXPECT_NE(ReadWholeFile(dir.File("log.htm")).find("system.ini cannot be read"), std::string::npos);
}

TEST_F(IniFileTest, ConcurrentWritersLoseNoEntry)
{
    constexpr int kWriters = 2, kKeys = 100;
    std::vector<std::thread> writers;
    for (int w = 0; w < kWriters; ++w)
        writers.emplace_back([this, w] {
            // Each thread has an object of its own, so a lock kept inside one IniFile could not
            // hold the two writers apart.
            IniFile own(file);
            for (int i = 0; i < kKeys; ++i)
                own.WriteString("s", "w" + std::to_string(w) + "_" + std::to_string(i), std::to_string(i));
        });
    for (std::thread& writer : writers)
        writer.join();
    int kept = 0;
    for (int w = 0; w < kWriters; ++w)
        for (int i = 0; i < kKeys; ++i)
            kept += ini.ReadString("s", "w" + std::to_string(w) + "_" + std::to_string(i), "") == std::to_string(i);
    // 2 writers with 100 names each must leave 200 entries. A writer putting back an outdated copy
    // of the file would lower the count.
    EXPECT_EQ(kept, kWriters * kKeys);
}

}  // namespace
