/*
 * Runs CalcObjectComplexes on small scenes and checks the difficulty file it writes. The fixture
 * puts two pictures into a temporary folder and makes it the current one, so relative scene and
 * output paths resolve there. Complexities() writes a scene from the given sprites, runs the
 * calculation and returns the resulting text, which the tests search for single entries. One test
 * does the same with the scenes under data/ and compares whole files.
 */
#include "hiddenobject/ObjectComplexity.h"

#include "fixtures/PictureWriters.h"
#include "fixtures/RecordingDeviceScope.h"
#include "support/LogCapture.h"
#include "support/ScopedEnvironment.h"
#include "support/TempDir.h"

#include <gmock/gmock.h>
#include <png.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

using ::testing::HasSubstr;

class ComplexityTest : public ::testing::Test {
protected:
    ComplexityTest()
    {
        Picture("small.png", 40, 40);
        Picture("big.png", 120, 100);
        std::filesystem::create_directories(folder.File("ISpy/Levels"));
    }

    void Picture(const std::string& name, int width, int height)
    {
        // Four bytes per pixel, each 0xFF, make the picture opaque to its corners, so it covers
        // its full rectangle.
        std::vector<std::uint8_t> pixels(std::size_t(width * height * 4), 0xFF);
        PictureWriters::WritePng(folder.File(name), width, height, PNG_COLOR_TYPE_RGBA, 8, pixels);
    }
    // The level's difficulty file after writing it from these sprites.
    std::string Complexities(const std::string& sprites)
    {
        TestSupport::WriteWholeFile(folder.File("ISpy/Levels/a.xml"),
                                    "<Resources><Textures2D><texture2D id='small' path='small.png'/>"
                                    "<texture2D id='big' path='big.png'/></Textures2D></Resources>"
                                    "<Items>" + sprites + "</Items>");
        CalcObjectComplexes("ISpy/Levels/a.xml");
        return TestSupport::ReadWholeFile(folder.File("ISpy/Levels/complex/a_complex.xml"));
    }

    RecordingDeviceScope recording;
    // Declared before the current-folder guard, which takes its path: members are destroyed in
    // reverse order, so the guard goes before the folder does.
    TestSupport::TempDir folder;
    TestSupport::ScopedCurrentFolder current{folder.Path()};
    LogCapture log;
};

TEST_F(ComplexityTest, VisibilityAndSizeGiveTheDifficulty)
{
    // The 40x40 'covered' at (500, 300) lies wholly within 'cover', which spans x 480 to 600 and y
    // 280 to 380 and comes later in the scene. Hidden, it gets 0.1, while the same picture in the
    // open gets 0.42.
    const std::string file = Complexities(
        "<Sprite id='covered' texture='small' x='500' y='300'/>"
        "<Sprite id='cover' texture='big' x='480' y='280'/>"
        "<Sprite id='free' texture='small' x='10' y='10'/>");
    // From the last object to the first.
    EXPECT_THAT(file, HasSubstr("<Sprite complex=\"0.42\" name=\"free\" />\n"
                                "    <Sprite complex=\"1\" name=\"cover\" />\n"
                                "    <Sprite complex=\"0.1\" name=\"covered\" />"));
    EXPECT_THAT(log.Text(), HasSubstr("file: ISpy/Levels/a.xml"));
}

// A coin hides nothing, and an object over it hides it; half an object off
// the screen halves its ratio.
TEST_F(ComplexityTest, CoinsPassThroughAndTheScreenEdgeCuts)
{
    // 'below' lies exactly under the coin yet scores the 0.42 of an uncovered small picture.
    // 'edge' spans x 1004 to 1044, so 20 of its 40 columns are off the screen and 0.42 becomes
    // 0.21.
    const std::string file = Complexities(
        "<Sprite id='below' texture='small' x='100' y='100'/>"
        "<Sprite id='coin' texture='small' x='100' y='100'><attributes type='Coin'/></Sprite>"
        "<Sprite id='edge' texture='small' x='1004' y='10'/>");
    EXPECT_THAT(file, HasSubstr("complex=\"0.42\" name=\"coin\""));
    EXPECT_THAT(file, HasSubstr("complex=\"0.42\" name=\"below\""));
    EXPECT_THAT(file, HasSubstr("complex=\"0.21\" name=\"edge\""));
}

TEST_F(ComplexityTest, IncompleteObjectsAreLoggedAndLeftOut)
{
    // The first sprite has no x, the second names a texture absent from the resources and the
    // third has no id; the last is complete and must still be written.
    const std::string file = Complexities(
        "<Sprite id='noX' texture='small' y='1'/>"
        "<Sprite id='unknown' texture='elsewhere' x='1' y='1'/>"
        "<Sprite texture='small' x='1' y='1'/>"
        "<Sprite id='kept' texture='small' x='1' y='1'/>");
    EXPECT_THAT(file, HasSubstr("name=\"kept\""));
    EXPECT_THAT(file, ::testing::Not(HasSubstr("noX")));
    EXPECT_THAT(file, ::testing::Not(HasSubstr("unknown")));
    EXPECT_THAT(log.Text(), HasSubstr("\"noX\""));
    EXPECT_THAT(log.Text(), HasSubstr("\"unknown\""));
}

// The difficulty files of the sample scenes are the ones the calculation
// writes from the scenes as they stand (a moved item changes them).
TEST_F(ComplexityTest, TheSampleScenesDifficultyFilesAreUpToDate)
{
    namespace fs = std::filesystem;
    const char* source = std::getenv("QUILLAR_SOURCE_DIR");
    const fs::path levels = fs::path(source ? source : ".") / "data/ISpy/Levels";
    fs::copy(levels / "textures", folder.File("ISpy/Levels/textures"));
    int scenes = 0;
    for (const fs::directory_entry& level : fs::directory_iterator(levels)) {
        // The iterator does not descend, so the files in the complex subfolder are not taken for
        // scenes.
        if (level.path().extension() != ".xml")
            continue;
        const std::string name = level.path().filename().string();
        fs::copy_file(level.path(), folder.File("ISpy/Levels/" + name));
        CalcObjectComplexes("ISpy/Levels/" + name);
        const std::string written = ComplexityFilePath("ISpy/Levels/" + name);
        EXPECT_EQ(TestSupport::ReadWholeFile(folder.File(written)),
                  TestSupport::ReadWholeFile((levels.parent_path().parent_path() / written).string()))
            << name;
        ++scenes;
    }
    // Without this count a folder holding no scene would pass; adding or removing a scene means
    // changing the number.
    EXPECT_EQ(scenes, 7);
}

TEST(ComplexityPathTest, FourCharactersAreCutAndTheFolderPrefixed)
{
    EXPECT_EQ(ComplexityFilePath("ISpy/Levels/a.xml"), "ISpy/Levels/complex/a_complex.xml");
    EXPECT_EQ(ComplexityFilePath("ISpy/Levels/level12.xml"), "ISpy/Levels/complex/level12_complex.xml");
    // The cut is by length, not at the dot: 'b.jpeg' without its last four characters is 'b.', so
    // the dot stays.
    EXPECT_EQ(ComplexityFilePath("x/b.jpeg"), "ISpy/Levels/complex/b._complex.xml");
    EXPECT_EQ(ComplexityFilePath("a.xml"), "");
    EXPECT_EQ(ComplexityFilePath("/"), "");
}

}  // namespace
