// Frame animations: the sheet grid, play modes, cross-fades, picture
// sequences and atlas frames, over a texture source that only hands out
// textures of known sizes.
#include "fixtures/PictureWriters.h"
#include "fixtures/RecordingDevice.h"
#include "render/anim/Animation.h"
#include "render/anim/AnimationCopies.h"
#include "render/anim/Atlas.h"
#include "render/anim/TextureSource.h"
#include "render/PartialTexture.h"
#include "render/Texture.h"
#include "render/TextureMaker.h"
#include "support/FreshProcess.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <png.h>
#include <rapidxml/rapidxml.hpp>

#include <map>
#include <memory>
#include <vector>

namespace {

// Stands in for the real texture source. Each id gets one texture, made on its first request, and
// each key gets one atlas, so tests can compare pointers to prove sharing. The source owns both,
// and the raw pointers it returns are good only while it lives. Requests and declarations are
// recorded for tests to inspect.
class FakeSource : public Render::TextureSource {
public:
    Render::Texture* GetTexture(const std::string& id, bool) override
    {
        requested.push_back(id);
        // Indexing the map inserts an empty pointer for an unknown id, which is then filled in
        // place. A test that needs another size puts its own texture under the id before calling
        // Make, and this function then leaves it alone.
        std::unique_ptr<Render::Texture>& texture = textures[id];
        if (!texture) {
            texture = std::make_unique<Render::Texture>();
            texture->path = texture->name = id;
            // Image and surface are the same size, so nothing is padded and texture coordinates
            // are plain fractions: a 64 wide frame in a 256 wide sheet covers 0.25.
            texture->imageWidth = texture->surfaceWidth = sheetWidth;
            texture->imageHeight = texture->surfaceHeight = sheetHeight;
        }
        return texture.get();
    }
    void AddTexture(const std::string&, const std::string& id, const std::string& group, bool, bool) override
    {
        // Only the declaration is noted. The texture itself is made when GetTexture is asked for
        // the id.
        declared.push_back(group + ":" + id);
    }
    Render::Atlas* GetTextureHolder(const std::string& key, const std::string& path, const std::string& group,
                                    bool compress, int pixelType, bool dither) override
    {
        std::unique_ptr<Render::Atlas>& holder = holders[key];
        // The files are read only on the first request for a key; later calls return the same
        // atlas whatever their other arguments are.
        if (!holder)
            holder = Render::AtlasFromFiles(path + ".xml", path + ".png", group, compress, false, pixelType, dither,
                                            *this);
        return holder.get();
    }
    Render::TextureMaker& GetTextureMaker() override { return maker; }

    int sheetWidth = 256, sheetHeight = 256;
    std::map<std::string, std::unique_ptr<Render::Texture>> textures;
    std::map<std::string, std::unique_ptr<Render::Atlas>> holders;
    std::vector<std::string> requested, declared;

private:
    // Makes textures of the atlas pictures without decoding them.
    struct SizedMaker : Render::TextureMaker {
        // Sets sizes without opening a picture, so an atlas test needs the description file but no
        // PNG beside it.
        void UploadTexture(Render::Texture* texture) override
        {
            texture->imageWidth = texture->surfaceWidth = 256;
            texture->imageHeight = texture->surfaceHeight = 256;
        }
    } maker;
};

class AnimationTest : public ::testing::Test {
protected:
    // rapidxml parses in place and its nodes point into the text, so both are members and outlive
    // the call. Each call overwrites them, so an element from an earlier call must not be used
    // again.
    std::unique_ptr<Render::Animation> Make(std::string xml)
    {
        text.assign(xml.begin(), xml.end());
        // The parser takes no length and stops at the terminating zero.
        text.push_back('\0');
        document.parse<0>(text.data());
        return std::make_unique<Render::Animation>(document.first_node(), &source);
    }

    // The frames shown by successive updates of one frame's time each.
    static std::vector<int> Frames(Render::Animation& animation, int count)
    {
        // The frame shown before any update is the first entry, so the result has count entries
        // from count - 1 timed steps.
        std::vector<int> shown{animation.currentFrame};
        animation.Update(0.0f);  // the first update after the start only starts the clock
        for (int i = 1; i < count; ++i) {
            animation.Update(animation.frameDuration);
            shown.push_back(animation.currentFrame);
        }
        return shown;
    }

    // Declared before the source and so destroyed after it: the device still exists while the
    // textures go.
    RecordingDevice device;
    FakeSource source;
    std::vector<char> text;
    // Declared after the text its nodes point into, so it is destroyed first.
    rapidxml::xml_document<> document;
    LogCapture log;
};

TEST_F(AnimationTest, SheetFramesLieInAGridReadFromTheTop)
{
    // A 256 x 256 sheet holds 4 columns and 4 rows of 64. Frame 5 is 1 x 4 + 1, so x runs from 1/4
    // to 2/4. Rows count from the top but y coordinates from the bottom, so row 1 spans 1 - 2/4 =
    // 0.5 to 1 - 1/4 = 0.75.
    auto animation = Make(R"(<animation id="a" texture="sheet"><frames width="64" height="64" count="16"/></animation>)");
    EXPECT_EQ(animation->sheet, source.textures["sheet"].get());
    animation->SetCurrentFrame(5);  // column 1 of row 1
    EXPECT_FLOAT_EQ(animation->currentUV.xStart, 0.25f);
    EXPECT_FLOAT_EQ(animation->currentUV.xEnd, 0.5f);
    EXPECT_FLOAT_EQ(animation->currentUV.yStart, 0.5f);
    EXPECT_FLOAT_EQ(animation->currentUV.yEnd, 0.75f);
    EXPECT_EQ(animation->lastFrame, 15) << "a sheet plays all its frames unless told otherwise";
}

TEST_F(AnimationTest, RowsOfAPaddedSheetCountFromThePicturesTop)
{
    auto& padded = source.textures["padded"];
    // Placed in the map before Make, so GetTexture finds it instead of making an unpadded 256 x
    // 256 one.
    padded = std::make_unique<Render::Texture>();
    padded->imageWidth = padded->surfaceWidth = 256;
    padded->imageHeight = 192;  // enlarged to a surface of 256: empty rows above the picture
    padded->surfaceHeight = 256;
    auto animation = Make(R"(<animation texture="padded"><frames width="64" height="64" count="12"/></animation>)");
    // The picture's top is at 192/256 = 0.75, not at 1. Row 0 therefore spans 0.75 down to 0.5,
    // and frame 4, the first of row 1, has its upper edge at 0.5. Dividing by the image height
    // instead would put row 0 at the surface's top.
    EXPECT_FLOAT_EQ(animation->currentUV.yEnd, 0.75f);
    EXPECT_FLOAT_EQ(animation->currentUV.yStart, 0.5f);
    animation->SetCurrentFrame(4);
    EXPECT_FLOAT_EQ(animation->currentUV.yEnd, 0.5f);
}

TEST_F(AnimationTest, PlayModesStepTurnRoundAndStopAsNamed)
{
    struct Case {
        const char* playback;
        const char* frames;
        // Has to equal the length of the expected list, as Frames returns exactly this many
        // entries, the starting frame included.
        int steps;
        std::vector<int> expected;
        bool playingAfter;
    };
    // A ping-pong turns without showing the end frame twice, as in 3, 4, 3. Unlooped, it goes
    // there and back once and rests on its first frame. The unlooped rows run past their end on
    // purpose, so that stopping shows up as a repeated frame.
    const Case cases[] = {
        {R"(fps="10" pingpong="true" loop="true")", R"(first="2" last="4")", 6, {2, 3, 4, 3, 2, 3}, true},
        {R"(fps="10")", R"(last="2")", 5, {0, 1, 2, 2, 2}, false},
        {R"(fps="10" loop="true")", R"(last="2")", 5, {0, 1, 2, 0, 1}, true},
        {R"(fps="10" forward="false")", R"(last="3")", 5, {3, 2, 1, 0, 0}, false},
        {R"(fps="10" pingpong="true")", R"(last="2")", 7, {0, 1, 2, 1, 0, 0, 0}, false},
    };
    for (const Case& c : cases) {
        auto animation = Make(std::string(R"(<animation texture="sheet"><frames width="64" height="64" count="16" )") +
                              c.frames + "/><playback " + c.playback + "/></animation>");
        EXPECT_EQ(Frames(*animation, c.steps), c.expected) << c.playback;
        // Reaching the end is not enough: an unlooped animation must also have cleared its playing
        // flag, while a looped one keeps it.
        EXPECT_EQ(animation->playing, c.playingAfter) << c.playback;
    }
}

TEST_F(AnimationTest, LoopingWrapsAndABigStepSkipsFrames)
{
    auto animation = Make(R"(<animation texture="sheet"><frames width="64" height="64" count="4"/>
      <playback fps="10" loop="true"/></animation>)");
    // Starting on the last of four frames makes a single step of 0.1 s at 10 frames a second wrap
    // to frame 0.
    animation->SetCurrentFrame(3);
    animation->Update(0.0f);
    animation->Update(0.1f);
    EXPECT_EQ(animation->currentFrame, 0);
    EXPECT_TRUE(animation->wrapped);
    // 0.25 s holds two whole frames of 0.1 s, so 0 becomes 2. The wrapped flag speaks of the
    // latest update only, and this one did not pass the end.
    animation->Update(0.25f);
    EXPECT_EQ(animation->currentFrame, 2) << "two frames in one step";
    EXPECT_FALSE(animation->wrapped);
}

TEST_F(AnimationTest, WithoutAFrameRateTheFrameStays)
{
    // There is no playback element, hence no frame rate to divide the time by. The animation still
    // counts as playing, but no amount of time moves it.
    auto animation = Make(R"(<animation texture="sheet"><frames width="64" height="64" count="4"/></animation>)");
    animation->Update(0.0f);
    animation->Update(10.0f);  // used to step for ever
    EXPECT_EQ(animation->currentFrame, 0);
    EXPECT_TRUE(animation->playing);
}

TEST_F(AnimationTest, RangeSettersAndPlayFollowTheirRules)
{
    auto animation = Make(R"(<animation texture="sheet"><frames width="64" height="64" count="10"/></animation>)");
    // Ten frames have the numbers 0 to 9, so -1 and 10 each lie just outside, and the range must
    // come out unchanged.
    animation->SetFirstFrame(-1);
    animation->SetLastFrame(10);
    EXPECT_EQ(animation->firstFrame, 0);
    EXPECT_EQ(animation->lastFrame, 9);
    // Mode 1 plays backwards without looping, and setting it already moves the animation to the
    // end of its range.
    animation->SetPlayMode(1);
    EXPECT_EQ(animation->currentFrame, 9);
    animation->Play(true);
    EXPECT_EQ(animation->currentFrame, 8) << "a backward play starts one before the last frame";
    EXPECT_EQ(animation->direction, -1);
    animation->SetLooped(true);
    // Looping adds 4 to the mode and keeps the direction: 1 + 4 = 5.
    EXPECT_EQ(animation->playMode, 5);
    animation->SetCurrentFrame(12);
    // The number wraps by the length of the range and is not cut off at its end: 12 - 10 = 2, not
    // 9.
    EXPECT_EQ(animation->currentFrame, 2) << "brought into the range";
}

TEST_F(AnimationTest, CrossFadeDrawsBothFramesPartlyFaded)
{
    auto animation = Make(R"(<animation texture="sheet" alphaBlend="2"><frames width="64" height="64" count="4"/>
      <playback fps="10" loop="true"/></animation>)");
    animation->Update(0.0f);
    // At 10 frames a second, 0.075 s is three quarters of a frame. With alphaBlend 2 the fade has
    // then reached its middle, so both quads carry an alpha of 128.
    animation->Update(0.075f);  // t = 0.75
    animation->DrawAt(IPoint(10, 20));
    ASSERT_EQ(device.quads.size(), 2u);
    // The alpha is the top byte of the packed colour.
    EXPECT_EQ(device.quads[0].colours[0] >> 24, 128u);
    EXPECT_EQ(device.quads[1].colours[0] >> 24, 128u);
    // 0.25 is the left edge of column 1, which is frame 1.
    EXPECT_FLOAT_EQ(device.quads[1].uv[0], 0.25f) << "the second quad shows the next frame";
    EXPECT_EQ(device.quads[0].corners[0], math::Vector3(10, 20, 0));

    // Without this the quads of the first draw would be counted again.
    device.quads.clear();
    // The unused part of the earlier step is carried over: 0.075 + 0.05 = 0.125 s, one whole frame
    // and a quarter of the next. That early in a frame there is no fade, so one opaque quad is
    // enough.
    animation->Update(0.05f);  // t = 0.25 of the next frame
    animation->Draw();
    ASSERT_EQ(device.quads.size(), 1u);
    EXPECT_EQ(device.quads[0].colours[0] >> 24, 255u);
}

TEST_F(AnimationTest, MirroredFramesSwapTheirSides)
{
    auto animation = Make(R"(<animation texture="sheet"><frames width="64" height="32" count="4"/></animation>)");
    animation->mirrored = true;
    // A frame 64 wide drawn at x = 100 covers 100 to 164. Mirroring exchanges the corners' x
    // values, so corner 0 lands on the right side, and the covered area stays the same.
    animation->DrawAt(IPoint(100, 0));
    ASSERT_EQ(device.quads.size(), 1u);
    EXPECT_EQ(device.quads[0].corners[0], math::Vector3(164, 0, 0));
    EXPECT_EQ(device.quads[0].corners[1], math::Vector3(100, 0, 0));
}

TEST_F(AnimationTest, PictureSequencesPlayInTheOrderOfTheirNumbers)
{
    TestSupport::TempDir dir;
    // Sorted as text, swim10 would come before swim2, so these names tell number order from letter
    // order. The picture other.png does not begin with the basename and must be left out, which
    // gives three frames.
    for (const char* name : {"swim10.png", "swim2.png", "swim1.png", "other.png"})
        PictureWriters::WritePng(dir.File(name), 4, 4, PNG_COLOR_TYPE_RGBA, 8, std::vector<uint8_t>(64, 255));
    auto animation = Make(R"(<animation id="s" group="Tank" path=")" + dir.Path() +
                          R"(" basename="swim"><playback fps="5"/></animation>)");
    ASSERT_EQ(animation->frameTextures.size(), 3u);
    EXPECT_EQ(animation->frameTextures[0]->path, dir.File("swim1.png"));
    EXPECT_EQ(animation->frameTextures[1]->path, dir.File("swim2.png"));
    EXPECT_EQ(animation->frameTextures[2]->path, dir.File("swim10.png"));
    EXPECT_EQ(source.declared.front(), "Tank:" + dir.File("swim1.png")) << "declared under the group";
    EXPECT_EQ(animation->lastFrame, 2);
    // The width comes from the texture the source made, 256, and not from the 4 x 4 file.
    EXPECT_EQ(animation->frameWidth, 256);

    // Clone returns a raw pointer that the caller owns.
    std::unique_ptr<Render::Animation> copy(animation->Clone());
    copy->SetCurrentFrame(2);
    EXPECT_EQ(animation->currentFrame, 0) << "a copy has its own frame";
    EXPECT_EQ(copy->frameTextures, animation->frameTextures) << "and shares the textures";
}

TEST_F(AnimationTest, AtlasAnimationsShowTheAtlasFramesInNameOrder)
{
    TestSupport::TempDir dir;
    // The second frame is only 16 wide but sits at innerX 8 of a 32 wide frame, so the animation's
    // frame size stays 32. The frames carry no names and keep the order of the file.
    TestSupport::WriteWholeFile(dir.File("fish.xml"), R"(<Frames frameWidth="32" frameHeight="32">
      <frame x="0" y="0" width="32" height="32" innerX="0" innerY="0"/>
      <frame x="32" y="0" width="16" height="32" innerX="8" innerY="0"/>
      <frame x="48" y="0" width="32" height="32" innerX="0" innerY="0"/></Frames>)");
    auto animation = Make(R"(<animation path=")" + dir.File("fish") + R"("><playback fps="10" loop="true"/></animation>)");
    ASSERT_NE(animation->atlas, nullptr);
    EXPECT_EQ(animation->frameCount, 3);
    EXPECT_EQ(animation->frameWidth, 32);
    EXPECT_EQ(animation->currentPiece, animation->atlas->GetFrameTexture(0));
    animation->Update(0.0f);
    animation->Update(0.1f);
    // One frame's time after the clock started, the piece at x = 32 is shown, the second in the
    // file.
    EXPECT_EQ(animation->currentPiece->x, 32);
    auto second = Make(R"(<animation path=")" + dir.File("fish") + R"("/>)");
    // Both elements lead to the same key, so the source hands back the atlas it already holds.
    EXPECT_EQ(second->atlas, animation->atlas) << "one atlas per path";
}

TEST_F(AnimationTest, AnElementWithoutFramesIsLoggedAndDrawsNothing)
{
    // With no frames and no path there is nothing to show. The constructor logs this with the id
    // instead of throwing, and the object must still bear being updated and drawn.
    auto animation = Make(R"(<animation id="empty"/>)");
    animation->Update(1.0f);
    animation->Draw();
    EXPECT_TRUE(device.quads.empty());
    EXPECT_NE(log.Text().find("Animation empty has neither"), std::string::npos);
}

TEST_F(AnimationTest, ALongStepAdvancesByWholeCyclesAsFrameByFrameWould)
{
    // 1024 frames a second (a step of exactly 1/1024 s) for 10 s: 10240 frames.
    const char* playbacks[] = {
        R"(fps="1024" loop="true")",
        R"(fps="1024" pingpong="true" loop="true")",
        R"(fps="1024" forward="false" loop="true")",
        R"(fps="1024" pingpong="true")",
        R"(fps="1024")",
    };
    // The frame-by-frame run serves as the reference, so no expected values are written down.
    // 1/1024 is exact in binary, so 10240 steps add up to exactly 10 s; with a step such as 0.001
    // rounding could leave the two runs a frame apart. Looping over frames 2 to 6 takes 5 steps a
    // cycle, and the ping-pong takes 8.
    for (const char* playback : playbacks) {
        const std::string xml = std::string(R"(<animation texture="sheet"><frames width="64" height="64" count="16" )") +
                                R"(first="2" last="6"/><playback )" + playback + "/></animation>";
        auto byFrames = Make(xml);
        byFrames->Update(0.0f);
        for (int i = 0; i < 10240; ++i)
            byFrames->Update(1.0f / 1024.0f);
        auto atOnce = Make(xml);
        atOnce->Update(0.0f);
        atOnce->Update(10.0f);
        EXPECT_EQ(atOnce->currentFrame, byFrames->currentFrame) << playback;
        EXPECT_EQ(atOnce->direction, byFrames->direction) << playback;
        EXPECT_EQ(atOnce->playing, byFrames->playing) << playback;
    }
}

TEST_F(AnimationTest, AFrameRateOfTenBillionReturnsAtOnce)
{
    // Each update of 0.1 s covers about 1e9 frames, far too many to step through singly within the
    // limit. Whole cycles have to be taken out by arithmetic.
    TestSupport::ExpectReturnsWithin(1, [this] {
        auto animation = Make(R"(<animation texture="sheet"><frames width="64" height="64" count="16"/>
          <playback fps="1e10" pingpong="true" loop="true"/></animation>)");
        animation->Update(0.0f);
        for (int i = 0; i < 10; ++i)
            animation->Update(0.1f);
        // Only the range is checked: a float cannot hold a frame count this large to the single
        // frame, so the exact frame would depend on rounding.
        EXPECT_TRUE(animation->playing);
        EXPECT_GE(animation->currentFrame, 0);
        EXPECT_LE(animation->currentFrame, 15);
    });
}

// A kept copy goes out again once its holders have let it go, as a fresh
// copy of its prototype; a held one is never handed out twice.
TEST_F(AnimationTest, AKeptCopyNobodyHoldsBecomesAFreshCopyOfItsPrototype)
{
    auto prototype = Make(R"(<animation id="chip" texture="sheet"><frames width="64" height="64" count="16"/>)"
                          R"(<playback fps="10"/></animation>)");
    // At most one copy is kept for reuse.
    Render::AnimationCopies copies(1);
    std::shared_ptr<Render::Animation> first = copies.Copy(*prototype);
    // A bare address, so that remembering it does not count as holding the copy.
    const Render::Animation* firstMemory = first.get();
    const std::shared_ptr<Render::Animation> second = copies.Copy(*prototype);
    EXPECT_NE(second.get(), firstMemory) << "the first is still held";
    // Mode, frame, clock and mirroring are all moved away from the prototype's, so that any state
    // left over after reuse would show.
    first->SetPlayMode(4);
    first->SetCurrentFrame(7);
    first->Update(1.0f);
    first->mirrored = true;
    first.reset();

    const std::shared_ptr<Render::Animation> third = copies.Copy(*prototype);
    // The checks below mean something only if the same object came back, so a different one ends
    // the test here.
    ASSERT_EQ(third.get(), firstMemory);
    EXPECT_EQ(third->currentFrame, prototype->currentFrame);
    EXPECT_EQ(third->playMode, prototype->playMode);
    EXPECT_FLOAT_EQ(third->frameTime, prototype->frameTime);
    EXPECT_FLOAT_EQ(third->frameDuration, prototype->frameDuration);
    EXPECT_FALSE(third->mirrored);
    EXPECT_EQ(third->sheet, prototype->sheet);
    // The one kept copy is held as third, so this call has to make another that the store does not
    // keep.
    EXPECT_NE(copies.Copy(*prototype).get(), second.get()) << "beyond the most kept, a copy is not kept";

    // Cleared, a kept copy is its holder's alone.
    copies.Clear();
    // While the copy was kept, the store's own reference counted too. After Clear only the test's
    // remains, and the object itself lives on.
    EXPECT_EQ(third.use_count(), 1);
}

}  // namespace
