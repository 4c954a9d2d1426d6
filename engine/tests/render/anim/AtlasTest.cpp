// Atlas frame description files.
#include "fixtures/RecordingDevice.h"
#include "render/anim/Atlas.h"
#include "render/PartialTexture.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Load writes a description to a temporary folder, gives the atlas a picture whose size is set by
// hand, and reads the description; no picture file exists. The atlas belongs to the fixture, so a
// test that needs several descriptions makes a fresh atlas for each.
class AtlasTest : public ::testing::Test {
protected:
    Render::Atlas& Load(const std::string& text)
    {
        TestSupport::WriteWholeFile(dir.File("atlas.xml"), text);
        picture.imageWidth = 512;
        picture.imageHeight = 256;
        atlas.texture = &picture;
        atlas.LoadDescription(dir.File("atlas.xml"));
        return atlas;
    }

    RecordingDevice device;
    TestSupport::TempDir dir;
    LogCapture log;
    // Declared before the atlas, which only points at it, so that it is destroyed later.
    Render::Texture picture;
    Render::Atlas atlas;
};

TEST_F(AtlasTest, FramesAreFoundByNameWhateverTheLetterCase)
{
    // The first frame gives no frame size and takes the 50 x 40 of the root element; the second
    // overrides it with 10 x 12.
    Load(R"(<Frames frameWidth="50" frameHeight="40" atlasWidth="512" atlasHeight="256">
      <frame path="Fish/Swim.png" x="1" y="2" width="3" height="4" innerX="5" innerY="6"/>
      <frame path="coin.png" x="0" y="0" width="8" height="8" innerX="0" innerY="0" frameWidth="10" frameHeight="12"/>
    </Frames>)");
    EXPECT_TRUE(atlas.Contains("fish/swim"));
    EXPECT_TRUE(atlas.Contains("FISH/SWIM"));
    EXPECT_FALSE(atlas.Contains("fish/swim.png")) << "names carry no extension";
    EXPECT_EQ(atlas.atlasWidth, 512);
    // CreateTexture makes a new piece that the caller owns, while GetFrameTexture below returns
    // one that stays with the atlas.
    std::unique_ptr<Render::PartialTexture> swim(atlas.CreateTexture("Fish/Swim"));
    ASSERT_NE(swim, nullptr);
    EXPECT_EQ(swim->innerY, 6);
    EXPECT_EQ(swim->frameWidth, 50) << "the frames' default";
    std::unique_ptr<Render::PartialTexture> coin(atlas.CreateTexture("coin"));
    EXPECT_EQ(coin->frameHeight, 12) << "the frame's own";
    // An unknown name gives null, not an empty piece.
    EXPECT_EQ(atlas.CreateTexture("shell"), nullptr);
}

TEST_F(AtlasTest, UnnamedFramesKeepTheFileOrder)
{
    std::string frames = "<Frames frameWidth=\"8\" frameHeight=\"8\">";
    // Twelve frames, because numbers sorted as text would put 10 and 11 before 2. Each x is the
    // index times 8, so it tells which frame came back.
    for (int i = 0; i < 12; ++i)
        frames += "<frame x=\"" + std::to_string(i * 8) + "\" y=\"0\" width=\"8\" height=\"8\" innerX=\"0\" innerY=\"0\"/>";
    Load(frames + "</Frames>");
    ASSERT_EQ(atlas.GetFrameCount(), 12);
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(atlas.GetFrameTexture(i)->x, i * 8) << "frame " << i;
    EXPECT_EQ(atlas.GetFrameTexture(3), atlas.GetFrameTexture(3)) << "made once";
    // The valid indexes are 0 to 11; one past either end gives null.
    EXPECT_EQ(atlas.GetFrameTexture(12), nullptr);
    EXPECT_EQ(atlas.GetFrameTexture(-1), nullptr);
}

TEST_F(AtlasTest, BrokenDescriptionsAddNothingAndAreLogged)
{
    struct Case {
        const char* text;
        int frames;
        // A part of the expected message. The log is not emptied between cases, so each text has
        // to belong to its own case.
        const char* logged;
    };
    // A wrong root or broken XML loses the whole file, whereas a bad frame is dropped alone. In
    // the last case the x at the int maximum and the height at the minimum are both refused, and
    // the sound third frame remains, which gives a count of 1.
    const Case cases[] = {
        {"<Sheet><frame x=\"0\" y=\"0\" width=\"1\" height=\"1\" innerX=\"0\" innerY=\"0\"/></Sheet>", 0,
         "is not \"Frames\""},
        {"<Frames><frame x=\"0\" y=\"0\" width=\"1\"", 0, "atlas.xml: "},
        {"<Frames><frame x=\"0\" y=\"0\" width=\"1\" height=\"1\" innerX=\"0\"/>"
         "<frame x=\"0\" y=\"0\" width=\"1\" height=\"1\" innerX=\"0\" innerY=\"0\"/></Frames>",
         1, "a frame without \"innerY\" is left out"},
        // A piece adds and subtracts its numbers: one held at the int limit is refused.
        {"<Frames frameWidth=\"8\" frameHeight=\"8\"><frame x=\"2147483647\" y=\"0\" width=\"8\" height=\"8\" "
         "innerX=\"0\" innerY=\"0\"/><frame x=\"0\" y=\"0\" width=\"8\" height=\"-2147483648\" innerX=\"0\" "
         "innerY=\"0\"/><frame x=\"0\" y=\"0\" width=\"8\" height=\"8\" innerX=\"0\" innerY=\"0\"/></Frames>",
         1, "a frame of 8 x 8 at 2147483647, 0 lies beyond any picture and is left out"},
    };
    for (const Case& c : cases) {
        Render::Atlas fresh;
        TestSupport::WriteWholeFile(dir.File("atlas.xml"), c.text);
        fresh.LoadDescription(dir.File("atlas.xml"));
        EXPECT_EQ(fresh.GetFrameCount(), c.frames) << c.text;
        EXPECT_NE(log.Text().find(c.logged), std::string::npos) << c.text;
    }
    Render::Atlas missing;
    // A file that does not exist leaves the atlas empty and does not throw.
    missing.LoadDescription(dir.File("none.xml"));
    EXPECT_EQ(missing.GetFrameCount(), 0);
}

}  // namespace
