/*
 * Checks that the texture list survives a trip through its XML file and copes with bad input. The
 * tests share one program-wide list, filled by adding entries or by reading the file from the
 * current folder, and lookups search that list. Writing puts its entries on disk, and a later read
 * replaces what memory held, so the fixture begins with a read in an empty folder.
 */
#include "render/image/TextureInfoList.h"
#include "support/FileSizeLimit.h"
#include "support/LogCapture.h"
#include "support/ScopedEnvironment.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

using Render::FindTextureInfo;
using Render::TextureInfo;

namespace {

// The list file lives in the working folder: each test gets a fresh one.
class TextureInfoListTest : public ::testing::Test {
protected:
    // The body runs after the members below are built, so this read happens in the fresh folder.
    // Finding no file, it drops whatever the test before left in the shared list.
    TextureInfoListTest() { Render::ReadTextureInfoList(); }

    void WriteList(const std::string& text) { TestSupport::WriteWholeFile(dir.File("GfxFileInfo.xml"), text); }
    std::string ListText() const { return TestSupport::ReadWholeFile(dir.File("GfxFileInfo.xml")); }

    // The order matters: the folder switch takes its path from dir, and being destroyed first it
    // ends before dir does.
    TestSupport::TempDir dir;
    TestSupport::ScopedCurrentFolder folder{dir.Path()};
    LogCapture log;
};

TEST_F(TextureInfoListTest, StartsEmptyWithoutAFile)
{
    EXPECT_EQ(FindTextureInfo("textures/a.png"), nullptr);
}

TEST_F(TextureInfoListTest, RoundTripsInNameOrder)
{
    // Added b before a, yet the file lists a first. Only the entry without alpha gets an
    // alphaChannel attribute, and the name holding double quotes is put in single ones.
    Render::AddTextureInfo(TextureInfo{"textures/b.png", 64, 32, false});
    Render::AddTextureInfo(TextureInfo{"textures/a & \"quoted\".png", 1024, 768, true});
    Render::WriteTextureInfoList();
    EXPECT_EQ(ListText(), "<root>\n"
                          "    <File fileName='textures/a &amp; &quot;quoted&quot;.png' width=\"1024\" "
                          "height=\"768\" />\n"
                          "    <File fileName=\"textures/b.png\" width=\"64\" height=\"32\" alphaChannel=\"false\" />\n"
                          "</root>\n");

    Render::ReadTextureInfoList();
    const TextureInfo* a = FindTextureInfo("textures/a & \"quoted\".png");
    const TextureInfo* b = FindTextureInfo("textures/b.png");
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->width, 1024);
    EXPECT_EQ(a->height, 768);
    EXPECT_TRUE(a->alphaChannel);
    EXPECT_EQ(b->width, 64);
    EXPECT_FALSE(b->alphaChannel);
}

TEST_F(TextureInfoListTest, AnyAlphaChannelAttributeMeansNoAlpha)
{
    // The reader asks whether alphaChannel is there and not what it says, so even "true" turns
    // alpha off.
    WriteList("<root><File fileName=\"x.png\" width=\"4\" height=\"5\" alphaChannel=\"true\"/>"
              "<Other fileName=\"y.png\" width=\"7x\" height=\"no\"/></root>");
    Render::ReadTextureInfoList();
    ASSERT_NE(FindTextureInfo("x.png"), nullptr);
    EXPECT_FALSE(FindTextureInfo("x.png")->alphaChannel);
    ASSERT_NE(FindTextureInfo("y.png"), nullptr);  // any element name counts; numbers read as "%d"
    EXPECT_EQ(FindTextureInfo("y.png")->width, 7);
    EXPECT_EQ(FindTextureInfo("y.png")->height, 0);
    EXPECT_TRUE(FindTextureInfo("y.png")->alphaChannel);
}

TEST_F(TextureInfoListTest, FirstEntryOfANameWins)
{
    WriteList("<root><File fileName=\"x.png\" width=\"4\" height=\"5\"/>"
              "<File fileName=\"x.png\" width=\"8\" height=\"9\"/></root>");
    Render::ReadTextureInfoList();
    EXPECT_EQ(FindTextureInfo("x.png")->width, 4);
    // Adding under a taken name hands back the entry already there, so the caller gets width 4 and
    // not 100.
    const TextureInfo& kept = Render::AddTextureInfo(TextureInfo{"x.png", 100, 100, false});
    EXPECT_EQ(kept.width, 4);
}

TEST_F(TextureInfoListTest, IncompleteEntriesAndBrokenFilesAreLoggedAndSkipped)
{
    // The first entry lacks a height and the second a name; z.png comes after them to show that
    // reading goes on.
    WriteList("<root><File fileName=\"x.png\" width=\"4\"/><File width=\"1\" height=\"2\"/>"
              "<File fileName=\"z.png\" width=\"1\" height=\"2\"/></root>");
    Render::ReadTextureInfoList();
    EXPECT_EQ(FindTextureInfo("x.png"), nullptr);
    EXPECT_NE(FindTextureInfo("z.png"), nullptr);
    EXPECT_NE(log.Text().find("GfxFileInfo.xml: an entry without fileName, width or height"), std::string::npos);

    // Cut off inside a tag, this does not parse, and z.png from the read before must go as well.
    WriteList("<root><File fileName=\"x.png\"");
    Render::ReadTextureInfoList();
    EXPECT_EQ(FindTextureInfo("z.png"), nullptr);
    EXPECT_NE(log.Text().find("the list stays empty"), std::string::npos);
}

TEST_F(TextureInfoListTest, AListThatCannotBeWrittenWholeKeepsTheOldFile)
{
    WriteList("<root><File fileName=\"old.png\" width=\"4\" height=\"5\"/></root>");
    const std::string old = ListText();
    // Twenty entries of about 70 characters come to some 1400, past the limit of 1000 set below.
    for (int i = 0; i < 20; ++i)
        Render::AddTextureInfo(TextureInfo{"textures/picture" + std::to_string(i) + ".png", 64, 32, true});
    {
        TestSupport::FileSizeLimit fullDisk(1000);
        Render::WriteTextureInfoList();
    }
    EXPECT_EQ(ListText(), old);
    EXPECT_NE(log.Text().find("Cannot write GfxFileInfo.xml"), std::string::npos);
}

}  // namespace
