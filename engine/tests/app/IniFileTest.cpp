#include "app/IniFile.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

using Platform::IniFile;
using TestSupport::ReadWholeFile;
using TestSupport::WriteWholeFile;

namespace {

class IniFileTest : public ::testing::Test {
protected:
    TestSupport::TempDir dir;
    std::string file = dir.File("system.ini");
    IniFile ini{file};
};

}  // namespace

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
    ASSERT_TRUE(ini.WriteString("BOOT", "scrnsave.exe", "/c/d.scr"));
    EXPECT_EQ(ReadWholeFile(file), "[boot]\nscrnsave.exe=/c/d.scr\n");
    EXPECT_EQ(ini.ReadString("Boot", "SCRNSAVE.EXE", ""), "/c/d.scr");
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
    EXPECT_EQ(ReadWholeFile(file),
              "; system settings\r\n[drivers]\r\nwave=mmdrv.dll\r\n\r\n[boot]\r\nshell = explorer.exe \r\n"
              "SCRNSAVE.EXE=/s.scr\n\r\n[mci]\r\ncdaudio=x\r\n");
    EXPECT_EQ(ini.ReadString("mci", "cdaudio", ""), "x");
    EXPECT_EQ(ini.ReadString("drivers", "cdaudio", "-"), "-");
}

TEST_F(IniFileTest, ASectionHeaderOnTheLastLineIsNotAddedAgain)
{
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
