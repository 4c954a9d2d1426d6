/*
 * Writes small PNG pictures into a temporary folder, loads XML declarations that name them, and
 * checks which pictures, frames and effects the resource manager then holds. The fixture makes the
 * temporary folder the current one, so relative paths in the XML lead there. Pictures and sheet
 * blocks are filled with one flat shade, and the device notes a shade at every upload, so the
 * recorded list shows which pixels went up and in what order.
 */
#include "gui/GuiTestSupport.h"
#include "core/Xml.h"
#include "fixtures/PictureWriters.h"
#include "gui/movie/MovieResources.h"
#include "render/Texture.h"
#include "render/image/ImageData.h"
#include "support/LogCapture.h"
#include "support/ScopedEnvironment.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <png.h>

#include <filesystem>

namespace {

// Notes the first byte of the shared pixel buffer at every upload: the
// bottom-left pixel of the picture being uploaded.
class UploadWatcher : public ScreenDevice {
public:
    void Upload(Render::Texture* texture) override
    {
        // The buffer is shared between pictures, so the shade has to be noted during the upload;
        // later the next picture may have replaced it.
        firstBytes.push_back(Render::SharedPixelBuffer()[0]);
        ScreenDevice::Upload(texture);
    }
    std::vector<int> firstBytes;
};

class MovieResourcesTest : public ::testing::Test {
protected:
    void SetUp() override { folder = std::make_unique<TestSupport::ScopedCurrentFolder>(dir.Path()); }

    void Load(const std::string& resources)
    {
        // The wrapper gives the fragments a single root, so one call can pass several
        // declarations. Repeated calls add to the same manager.
        Xml::TiXmlDocument document;
        document.Parse(("<Resources>" + resources + "</Resources>").c_str());
        manager.LoadResources(document.RootElement(), "test.xml");
    }

    // A grey picture of one shade.
    void WritePicture(const std::string& name, int shade, int width = 4, int height = 4)
    {
        // The name may contain a folder, as in anim/f1.png, which must exist before the file is
        // written.
        std::filesystem::create_directories(std::filesystem::path(dir.File(name)).parent_path());
        std::vector<uint8_t> pixels(size_t(width) * height * 4, uint8_t(shade));
        // The fill gave alpha the shade too, so every fourth byte is set back to opaque.
        for (size_t i = 3; i < pixels.size(); i += 4)
            pixels[i] = 255;
        PictureWriters::WritePng(dir.File(name), width, height, PNG_COLOR_TYPE_RGBA, 8, pixels);
    }

    // The order matters: members are destroyed from last to first, so the manager goes before the
    // device, and the folder guard before the directory it was made for.
    TestSupport::TempDir dir;
    std::unique_ptr<TestSupport::ScopedCurrentFolder> folder;
    UploadWatcher device;
    MoviePlayer::ResourceManager manager;
};

TEST_F(MovieResourcesTest, ASheetIsCutLeftToRightAndTopToBottomFromTheFirstToTheLastFrame)
{
    // 256 x 128 in blocks of 64: block b (row-major from the top left) has shade 20 (b + 1).
    std::vector<uint8_t> pixels(256 * 128 * 4);
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 256; ++x) {
            // Integer division finds the block: x 130, y 70 gives 1 * 4 + 2 = 6, which has shade
            // 140.
            const int block = (y / 64) * 4 + x / 64;
            uint8_t* p = &pixels[(size_t(y) * 256 + x) * 4];
            p[0] = p[1] = p[2] = uint8_t(20 * (block + 1));
            p[3] = 255;
        }
    PictureWriters::WritePng(dir.File("sheet.png"), 256, 128, PNG_COLOR_TYPE_RGBA, 8, pixels);
    // Both ends count, so first 2 and last 5 make four frames; the differing count of 9 has no
    // effect.
    Load("<Animation id=\"a\" path=\"sheet.png\" width=\"64\" height=\"64\" first=\"2\" last=\"5\" count=\"9\"/>");
    MoviePlayerAnimationResource* animation = manager.GetAnimation("a");
    ASSERT_NE(animation, nullptr);
    ASSERT_EQ(animation->frames.size(), 4u);
    for (const auto& frame : animation->frames) {
        EXPECT_EQ(frame->imageWidth, 64);
        EXPECT_EQ(frame->imageHeight, 64);
        EXPECT_TRUE(frame->uploaded);
    }
    // Block 3 ends the top row and block 4 starts the next, so these shades also cover the change
    // of row.
    EXPECT_EQ(device.firstBytes, (std::vector<int>{60, 80, 100, 120}));
}

TEST_F(MovieResourcesTest, SheetsWithoutAFrameSizeOrWithFramesOutsideGiveWhatFitsAndALogLine)
{
    // 128 x 64 holds two blocks of 64, numbered 0 and 1, so of the frames 1 to 4 only frame 1
    // fits.
    WritePicture("sheet.png", 50, 128, 64);
    LogCapture log;
    Load("<Animation id=\"zero\" path=\"sheet.png\" width=\"0\" height=\"64\" first=\"0\" last=\"3\"/>"
         "<Animation id=\"over\" path=\"sheet.png\" width=\"64\" height=\"64\" first=\"1\" last=\"4\"/>");
    // The animation is still registered, just without frames, so the lookup gives no null here.
    EXPECT_TRUE(manager.GetAnimation("zero")->frames.empty());
    EXPECT_EQ(manager.GetAnimation("over")->frames.size(), 1u);
    EXPECT_NE(log.Text().find("animation \"zero\""), std::string::npos);
    EXPECT_NE(log.Text().find("frame 2 of animation \"over\""), std::string::npos);
}

TEST_F(MovieResourcesTest, FrameFilesAreLoadedByTheirNumbers)
{
    for (int n = 1; n <= 15; n += 2)
        WritePicture("anim/f" + std::to_string(n) + ".png", 10 * n);
    // Eight files from 1 in steps of 2 end at 1 + 7 * 2 = 15. Each shade is ten times the file
    // number, which ties the uploads to the names.
    Load("<FrameAnimation id=\"f\" path=\"anim/\" prefix=\"f\" extension=\"png\" count=\"8\" start=\"1\" step=\"2\"/>");
    MoviePlayerAnimationResource* animation = manager.GetAnimation("f");
    ASSERT_NE(animation, nullptr);
    ASSERT_EQ(animation->frames.size(), 8u);
    EXPECT_EQ(animation->frames.front()->path, "anim/f1.png");
    EXPECT_EQ(animation->frames.back()->path, "anim/f15.png");
    EXPECT_EQ(device.firstBytes, (std::vector<int>{10, 30, 50, 70, 90, 110, 130, 150}));
}

TEST_F(MovieResourcesTest, TheFirstDeclarationOfAnIdWinsPerTable)
{
    WritePicture("one.png", 10);
    WritePicture("two.png", 20);
    Load("<texture id=\"bg\" path=\"one.png\"/><Effect id=\"bg\" name=\"e\"/>");
    Load("<texture id=\"bg\" path=\"two.png\"/>");
    ASSERT_NE(manager.GetPicture("bg"), nullptr);
    EXPECT_EQ(manager.GetPicture("bg")->path, "one.png");
    // A single upload shows that the repeated declaration did not send two.png to the device
    // either.
    EXPECT_EQ(device.firstBytes.size(), 1u);
    EXPECT_EQ(manager.GetEffect("bg").name, "e");  // a picture and an effect may share an id
    EXPECT_TRUE(manager.GetEffect("undeclared").systems.empty());

    manager.ReleaseAll();
    // The capture starts after the release, so the message found below comes from the failed
    // lookup.
    LogCapture log;
    EXPECT_EQ(manager.GetPicture("bg"), nullptr);
    EXPECT_NE(log.Text().find("bg"), std::string::npos);
}

}  // namespace
