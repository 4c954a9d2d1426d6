// Streaming animations: frame geometry, description rules, shared providers,
// and the frames of sheets and of JPEG pairs (loose and zipped).
#include "fixtures/PictureWriters.h"
#include "fixtures/RecordingDevice.h"
#include "render/anim/AnimationDataProvider.h"
#include "render/anim/StreamingAnimation.h"
#include "render/image/ImageData.h"
#include "support/FreshProcess.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <png.h>
#include <rapidxml/rapidxml.hpp>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>

namespace {

// Writes small sheets and JPEG folders to a temporary folder and builds animations on them. The
// path given to an animation is a bare stem: a sheet adds .xml and .png to it, loose JPEG frames
// lie in a folder ending in _anim, and zipped ones in a file ending in .anim.
class StreamingAnimationTest : public ::testing::Test {
protected:
    // The shared textures outlast the animations that used them. This body runs before the members
    // are destroyed, so they are dropped while the device still exists.
    ~StreamingAnimationTest() override { Render::StreamingAnimation::ForgetSharedTextures(); }

    std::unique_ptr<Render::StreamingAnimation> Make(const std::string& children, const std::string& name = "waves")
    {
        std::string xml = "<animation id=\"" + name + "\" path=\"" + dir.File(name) + "\">" + children + "</animation>";
        std::vector<char> text(xml.begin(), xml.end());
        text.push_back('\0');
        // Text and document end with this call, so an animation has to take everything it needs
        // from the element in its constructor.
        rapidxml::xml_document<> document;
        document.parse<0>(text.data());
        return std::make_unique<Render::StreamingAnimation>(document.first_node());
    }

    // Ten sheet frames of 8 x 8 in a row of a 128 x 16 picture; frame i is
    // filled with blue i x 10 and placed at innerX i in a 20 x 20 frame.
    void WriteSheet(const std::string& name = "waves", const std::string& fpsFactor = "2")
    {
        std::string xml = "<Frames count=\"10\" frameWidth=\"20\" frameHeight=\"20\" fpsFactor=\"" + fpsFactor + "\">";
        // Everything outside the ten frames stays fully transparent.
        std::vector<uint8_t> pixels(128 * 16 * 4, 0);
        for (int i = 0; i < 10; ++i) {
            xml += "<frame x=\"" + std::to_string(i * 8) + "\" y=\"0\" width=\"8\" height=\"8\" innerX=\"" +
                   std::to_string(i) + "\" innerY=\"2\"/>";
            for (int y = 0; y < 8; ++y)
                for (int x = 0; x < 8; ++x) {
                    // Four bytes a pixel in rows of 128: pixel (2, 1) of frame 3 is at (128 + 26)
                    // x 4 = 616.
                    uint8_t* p = &pixels[(std::size_t(y) * 128 + std::size_t(i * 8 + x)) * 4];
                    // The PNG's bytes are red, green, blue, alpha, so blue is the third here; in
                    // the box buffer it is the first.
                    p[2] = uint8_t(i * 10);
                    p[3] = 255;
                }
        }
        TestSupport::WriteWholeFile(dir.File(name + ".xml"), xml + "</Frames>");
        PictureWriters::WritePng(dir.File(name + ".png"), 128, 16, PNG_COLOR_TYPE_RGBA, 8, pixels);
    }

    // Two JPEG frames "f0" and "f1" of 8 x 4: red, opaque on the left half.
    void WriteJpegFrames(const std::string& folder)
    {
        std::vector<uint8_t> colour, alpha;
        // 32 pixels make 4 rows of 8, and i % 8 is the column. JPEG has no alpha channel, so each
        // frame is a colour picture ending in c and a grey one ending in a.
        for (int i = 0; i < 32; ++i) {
            colour.insert(colour.end(), {255, 0, 0});
            alpha.push_back(i % 8 < 4 ? 255 : 0);
        }
        for (const char* frame : {"f0", "f1"}) {
            PictureWriters::WriteJpeg(folder + "/" + frame + "c.jpg", 8, 4, 3, colour);
            PictureWriters::WriteJpeg(folder + "/" + frame + "a.jpg", 8, 4, 1, alpha);
        }
        TestSupport::WriteWholeFile(folder + "/index.xml", R"(<Frames count="2" frameWidth="16" frameHeight="16" fpsFactor="1.5">
          <frame name="f0" innerX="2" innerY="3" width="8" height="4"/>
          <frame name="f1" innerX="4" innerY="3" width="8" height="4"/></Frames>)");
    }

    RecordingDevice device;
    TestSupport::TempDir dir;
    LogCapture log;
};

TEST_F(StreamingAnimationTest, FramesAreTrimmedToTheirCommonBox)
{
    TestSupport::WriteWholeFile(dir.File("box.xml"), R"(<Frames count="3" frameWidth="64" frameHeight="100">
      <frame x="0" y="0" width="20" height="40" innerX="4" innerY="5"/>
      <frame x="0" y="0" width="30" height="40" innerX="10" innerY="15"/>
      <frame x="0" y="0" width="25" height="40" innerX="7" innerY="10"/></Frames>)");
    // The smallest innerX, 4, becomes the box's offset and is taken from each frame: 4, 10 and 7
    // become 0, 6 and 3. The rightmost edge is 10 + 30 = 40, so the box needs 36 and is rounded up
    // to 64.
    Render::SheetDataProvider provider(dir.File("box"));
    EXPECT_EQ(provider.offsetX, 4);
    ASSERT_EQ(provider.frames.size(), 3u);
    EXPECT_EQ(provider.frames[0].innerX, 0);
    EXPECT_EQ(provider.frames[1].innerX, 6);
    EXPECT_EQ(provider.frames[2].innerX, 3);
    EXPECT_EQ(provider.boxWidth, 64) << "30 + 10 - 4 rounded up";
    // innerY from the bottom: 100 - 40 - 5 = 55, 45 and 50; the box starts at 45.
    EXPECT_EQ(provider.offsetY, 45);
    // 55 - 45 = 10. This frame also has the highest top edge, 55 + 40 = 95, so the box needs 95 -
    // 45 = 50 rows before rounding.
    EXPECT_EQ(provider.frames[0].innerY, 10);
    EXPECT_EQ(provider.boxHeight, 64) << "40 + 55 - 45 rounded up";
}

// Frame sizes and places at the ends of the int range overflowed the box's
// sums; now they, and boxes larger than the pixel buffer, leave the
// animation without frames and with a log line.
TEST_F(StreamingAnimationTest, ExtremeFrameSizesLeaveNoFramesAndALogLine)
{
    // In turn: numbers at both ends of the int range, two small frames too far apart for one box,
    // a negative width, and a box whose numbers are in order but which would take 65536 x 65536 x
    // 4 bytes, about 17 GB.
    const char* const frames[] = {
        R"(frameWidth="64" frameHeight="-2147483648"><frame x="0" y="0" width="2147483647" height="2147483647" innerX="-2147483648" innerY="2147483647"/>)",
        R"(frameWidth="64" frameHeight="64"><frame x="0" y="0" width="8" height="8" innerX="-2147483648" innerY="0"/><frame x="0" y="0" width="8" height="8" innerX="2147483647" innerY="0"/>)",
        R"(frameWidth="64" frameHeight="64"><frame x="0" y="0" width="-5" height="8" innerX="0" innerY="0"/>)",
        R"(frameWidth="65536" frameHeight="65536"><frame x="0" y="0" width="65536" height="65536" innerX="0" innerY="0"/>)",
    };
    for (const char* text : frames) {
        SCOPED_TRACE(text);
        TestSupport::WriteWholeFile(dir.File("huge.xml"), std::string("<Frames count=\"1\" ") + text + "</Frames>");
        Render::SheetDataProvider provider(dir.File("huge"));
        EXPECT_TRUE(provider.frames.empty());
        EXPECT_EQ(provider.frameCount, 0);
        EXPECT_EQ(provider.boxWidth, 0);
        EXPECT_NE(log.Text().find("does not fit a frame box; no frames"), std::string::npos) << log.Text();
        // The same file through a whole animation: it must be built without throwing, and updating
        // and drawing it must cope with having no frames. It ends with each turn of the loop, so
        // the next turn reads the rewritten file.
        auto animation = Make("", "huge");
        EXPECT_EQ(animation->frameCount, 0);
        animation->Update(1.0f);
        animation->Draw(IPoint(0, 0));
    }
}

TEST_F(StreamingAnimationTest, DescriptionSetsRangeDirectionAndSpeed)
{
    WriteSheet();
    auto plain = Make("");
    EXPECT_EQ(plain->frameCount, 10);
    // Flag 4 is looping; 1, seen below, is playing backwards.
    EXPECT_EQ(plain->flags, 4) << "loops without a playback element";
    // Without a given rate it is 24 frames a second, and the sheet's fpsFactor of 2 doubles it:
    // 1/48 s a frame.
    EXPECT_FLOAT_EQ(plain->frameTime, 1.0f / 24.0f / 2.0f);

    // Both ends lie outside the ten frames and are brought back to 0 and 9. Playing backwards
    // without looping leaves flag 1 alone.
    auto ranged = Make(R"(<frames first="-1" last="1000"/><playback fps="10" forward="false" loop="false"/>)");
    EXPECT_EQ(ranged->firstFrame, 0);
    EXPECT_EQ(ranged->lastFrame, 9);
    EXPECT_EQ(ranged->currentFrame, 9) << "backwards from the last frame";
    EXPECT_EQ(ranged->direction, -1);
    EXPECT_EQ(ranged->flags, 1);
    EXPECT_FLOAT_EQ(ranged->frameTime, 0.1f / 2.0f);
}

TEST_F(StreamingAnimationTest, AnimationsOfOnePathShareTheirProviderWhileTheyLive)
{
    WriteSheet();
    auto first = Make("");
    auto second = Make("");
    EXPECT_EQ(first->provider, second->provider);
    EXPECT_EQ(first->texture, second->texture) << "one texture per box size";
    std::unique_ptr<Render::StreamingAnimation> copy(first->Clone());
    EXPECT_EQ(copy->provider, first->provider);
    // A weak pointer watches the provider without keeping it alive. The provider must go with the
    // last of its three holders, the clone included.
    std::weak_ptr<Render::Detail::AnimationDataProvider> shared = first->provider;
    copy.reset();
    first.reset();
    second.reset();
    EXPECT_TRUE(shared.expired()) << "the cache does not keep a provider alive";
    // After the provider has gone, the same path must load again instead of yielding the expired
    // entry.
    auto third = Make("");
    ASSERT_NE(third->provider, nullptr);
    EXPECT_EQ(third->frameCount, 10);
}

TEST_F(StreamingAnimationTest, SheetFramesAreCopiedIntoTheirPlaceInTheBox)
{
    WriteSheet();
    auto animation = Make("");
    ASSERT_EQ(animation->boxWidth, 32);  // 8 + 9 - 0 rounded up
    animation->SetFrame(3);
    animation->GetProvider()->CopyFrameToBuffer(3);
    // One buffer serves all providers and holds whichever frame was copied last, so it has to be
    // read before another copy.
    const uint8_t* box = Render::SharedPixelBuffer();
    const int width = animation->boxWidth;
    // Rows are as wide as the box, not the frame: pixel (3, 1) is at (32 + 3) x 4 = 140.
    auto pixel = [&](int x, int y) { return box + (std::size_t(y) * width + std::size_t(x)) * 4; };
    // Frame 3 was filled with 3 x 10 = 30. All frames share the same innerY, so after trimming
    // they start at row 0 of the box.
    EXPECT_EQ(pixel(3, 0)[0], 30) << "blue of frame 3 at its innerX";
    EXPECT_EQ(pixel(3, 0)[3], 255);
    EXPECT_EQ(pixel(2, 0)[3], 0) << "left of the frame the box is clear";
    // Frame 3 covers columns 3 to 10, so 2 and 11 are the first clear ones on either side.
    EXPECT_EQ(pixel(11, 0)[3], 0);
    // This test counts from the corner of the whole 20 x 20 frame, so the box's offset is added.
    // Column 5 and row 7 are inside the 8 x 8 picture, column 1 is left of it.
    EXPECT_TRUE(animation->IsPixelOpaque(animation->offset.x + 5, animation->offset.y + 7));
    EXPECT_FALSE(animation->IsPixelOpaque(animation->offset.x + 1, animation->offset.y));
}

// A frame whose place in the sheet is held at the int limit overflowed when
// its size was added (an optimised build could copy from far outside the
// sheet): it is refused with a log line, the box stays clear and none of its
// pixels is opaque.
TEST_F(StreamingAnimationTest, AFramePlacedAtTheIntLimitIsRefusedWithALogLine)
{
    WriteSheet();  // a picture of 128 x 16
    // Adding the width or height of 8 passes the int limit in each case, in the last one for both:
    // 2147483644 is only 3 below it.
    for (const char* place : {R"(x="2147483647" y="0")", R"(x="0" y="2147483647")", R"(x="2147483644" y="2147483644")"}) {
        SCOPED_TRACE(place);
        TestSupport::WriteWholeFile(dir.File("edge.xml"), std::string(R"(<Frames count="1" frameWidth="20" frameHeight="20"><frame )") +
                                                              place + R"( width="8" height="8" innerX="0" innerY="0"/></Frames>)");
        std::filesystem::copy_file(dir.File("waves.png"), dir.File("edge.png"), std::filesystem::copy_options::overwrite_existing);
        Render::SheetDataProvider provider(dir.File("edge"));
        // The description itself is accepted, as the box depends on the inner place and size and
        // not on x and y. The frame is refused when it is copied.
        ASSERT_EQ(provider.frames.size(), 1u);
        const std::size_t boxBytes = std::size_t(provider.boxWidth) * std::size_t(provider.boxHeight) * 4;
        // Filled with a value other than zero, so that a clear box can only be the work of
        // CopyFrameToBuffer.
        std::fill_n(Render::SharedPixelBuffer(), boxBytes, std::uint8_t(0xAB));
        provider.CopyFrameToBuffer(0);
        EXPECT_EQ(std::count(Render::SharedPixelBuffer(), Render::SharedPixelBuffer() + boxBytes, 0), std::ptrdiff_t(boxBytes));
        EXPECT_FALSE(provider.IsPixelOpaque(0, 1, 1));
        EXPECT_NE(log.Text().find(dir.File("edge") + ".xml: frame 0 lies outside the sheet"), std::string::npos) << log.Text();
    }
}

TEST_F(StreamingAnimationTest, PlaybackStepsTheFramesAndDrawsTheBoxAtTheOffset)
{
    WriteSheet();
    // The range is frames 8 and 9 only, so the second step already loops.
    auto animation = Make(R"(<frames first="8"/><playback fps="5"/>)");  // frameTime 0.1 with fpsFactor 2
    EXPECT_EQ(animation->currentFrame, 8);
    // Here the first update counts in full; there is no extra one to start the clock as with
    // Render::Animation.
    animation->Update(0.1f);
    EXPECT_EQ(animation->currentFrame, 9);
    animation->Update(0.1f);
    EXPECT_EQ(animation->currentFrame, 8) << "looping back to the first frame of the range";
    animation->Draw(IPoint(100, 200));
    ASSERT_EQ(device.quads.size(), 1u);
    EXPECT_EQ(device.quads[0].corners[0], math::Vector3(100 + animation->offset.x, 200 + animation->offset.y, 0));
    // The quad covers the whole box, its clear margin included, and not just the frame's own 8
    // columns.
    EXPECT_EQ(device.quads[0].corners[3].x, 100 + animation->offset.x + animation->boxWidth);
}

TEST_F(StreamingAnimationTest, JpegFramesDecodeColourAndAlphaLooseAndZipped)
{
    std::filesystem::create_directories(dir.File("fish_anim"));
    WriteJpegFrames(dir.File("fish_anim"));
    std::filesystem::create_directories(dir.File("zipped"));
    WriteJpegFrames(dir.File("zipped"));
    // Zipping from inside the folder gives the entries bare names without a leading folder. The
    // test needs a shell and the zip program.
    ASSERT_EQ(std::system(("cd '" + dir.File("zipped") + "' && zip -q ../eel.anim *").c_str()), 0);

    for (const char* name : {"fish", "eel"}) {
        auto animation = Make("", name);
        // The cast proves that both the loose folder and the zip are served by the JPEG provider.
        auto* provider = dynamic_cast<Render::AnimDataProvider*>(animation->GetProvider());
        ASSERT_NE(provider, nullptr) << name;
        EXPECT_FLOAT_EQ(provider->fpsFactor, 1.5f);
        EXPECT_EQ(provider->offsetX, 2);
        EXPECT_EQ(provider->boxWidth, 16) << "8 + 4 - 2 rounded up";
        animation->Upload();
        provider->DecodeFrame(1);
        ASSERT_EQ(provider->decoded.size(), 8u * 4u * 4u);
        // JPEG is lossy, so the bytes are compared with a tolerance. Decoded pixels are stored as
        // blue, green, red, alpha.
        EXPECT_NEAR(provider->decoded[2], 255, 8) << "red is the third byte";
        EXPECT_NEAR(provider->decoded[0], 0, 8);
        EXPECT_NEAR(provider->decoded[3], 255, 8) << "alpha from the grey picture";
        // Pixel 7 is the last of the first row, in the half that the grey picture makes clear.
        EXPECT_NEAR(provider->decoded[7 * 4 + 3], 0, 8);
        // Positions count from the box's corner. Frame 1 starts at 4 - 2 = 2, so x = 2 is its
        // first, opaque column and x = 9 its last, clear one.
        EXPECT_TRUE(provider->IsPixelOpaque(1, 2, 1));
        EXPECT_FALSE(provider->IsPixelOpaque(1, 9, 1));
        provider->CopyFrameToBuffer(0);
        EXPECT_NEAR(Render::SharedPixelBuffer()[3], 255, 8) << "frame 0 starts at the box's corner";
        animation->Release();
        // Release unloads the provider's data but does not destroy it: the animation still holds
        // it, so the pointer stays good.
        EXPECT_FALSE(provider->loaded);
    }
}

TEST_F(StreamingAnimationTest, DamagedJpegFramesAndIndexesFailCleanly)
{
    std::filesystem::create_directories(dir.File("fish_anim"));
    WriteJpegFrames(dir.File("fish_anim"));
    {
        // The inner block closes the stream, so the shortened file is on disk before anything
        // decodes it.
        std::ofstream truncate(dir.File("fish_anim/f1c.jpg"), std::ios::binary | std::ios::trunc);
        truncate << "\xFF\xD8\xFF";
    }
    auto animation = Make("", "fish");
    auto* provider = animation->GetProvider();
    // One damaged picture must not spoil the others, so frame 0 still decodes.
    EXPECT_NO_THROW(provider->DecodeFrame(0));
    try {
        provider->DecodeFrame(1);
        ADD_FAILURE() << "a truncated JPEG decodes";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "jpeg decoding failed");
    }
    // The same failure reached by drawing must end in the log and not leave Draw as an exception,
    // as DecodeFrame lets it.
    animation->SetFrame(1);
    animation->Draw(IPoint(0, 0));  // logged, nothing drawn, no crash
    EXPECT_NE(log.Text().find("jpeg decoding failed"), std::string::npos);

    TestSupport::WriteWholeFile(dir.File("fish_anim/index.xml"), R"(<Frames count="1" frameWidth="8" frameHeight="4">
      <frame name="f0" innerX="0" innerY="0" width="8" height="4"/></Frames>)");
    // The old animation has to go first. While it lives, a new one of the same path would share
    // its provider and never read the rewritten index.
    animation.reset();
    // JPEG indexes must give fpsFactor, whereas a sheet description loads without it, as box.xml
    // does above.
    EXPECT_THROW(Make("", "fish"), std::runtime_error) << "fpsFactor is required";
}

TEST_F(StreamingAnimationTest, WithoutFilesThereAreNoFrames)
{
    auto animation = Make("", "absent");
    // A path with no files gives a null provider and not an error, so code that calls GetProvider
    // has to expect null.
    EXPECT_EQ(animation->GetProvider(), nullptr);
    EXPECT_EQ(animation->frameCount, 0);
    animation->Update(1.0f);
    animation->Draw(IPoint(0, 0));
    EXPECT_TRUE(device.quads.empty());
}

TEST_F(StreamingAnimationTest, ALongStepAdvancesByWholeCyclesAsFrameByFrameWould)
{
    // 2048 x 0.5 = 1024, and a step of 1/1024 s is exact in binary, so neither run gathers
    // rounding errors.
    WriteSheet("waves", "0.5");  // with fps 2048: exactly 1024 frames a second
    const char* children[] = {
        R"(<frames first="2" last="7"/><playback fps="2048"/>)",
        R"(<frames first="2" last="7"/><playback fps="2048" pingpong="true"/>)",
        R"(<frames first="2" last="7"/><playback fps="2048" forward="false"/>)",
        R"(<frames first="2" last="7"/><playback fps="2048" loop="false"/>)",
    };
    for (const char* child : children) {
        auto byFrames = Make(child);
        // The 3 extra steps keep the runs from ending where they began. Frames 2 to 7 loop in 6
        // steps and 10243 leaves 1 over, so the first case ends on frame 3; the ping-pong takes 10
        // steps and has 3 over, which gives frame 5.
        for (int i = 0; i < 10240 + 3; ++i)
            byFrames->Update(1.0f / 1024.0f);
        auto atOnce = Make(child);
        atOnce->Update(10.0f + 3.0f / 1024.0f);
        EXPECT_EQ(atOnce->currentFrame, byFrames->currentFrame) << child;
        EXPECT_EQ(atOnce->direction, byFrames->direction) << child;
        EXPECT_EQ(atOnce->playing, byFrames->playing) << child;
    }
}

TEST_F(StreamingAnimationTest, AnFpsFactorOfATrillionReturnsAtOnce)
{
    // At 24 frames a second this makes 2.4e12 frames for each update of 0.1 s, more than an int
    // holds, so the count can be neither stepped through nor kept in one.
    WriteSheet("waves", "1e12");
    TestSupport::ExpectReturnsWithin(1, [this] {
        auto animation = Make(R"(<playback fps="24" pingpong="true"/>)");
        for (int i = 0; i < 10; ++i)
            animation->Update(0.1f);
        EXPECT_TRUE(animation->playing);
        // Which frame is reached depends on rounding at this size, so only the range of the ten
        // frames is checked.
        EXPECT_GE(animation->currentFrame, 0);
        EXPECT_LE(animation->currentFrame, 9);
    });
}

}  // namespace
