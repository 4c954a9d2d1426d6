// The speech and think balloons: sides, edges, sizes, the next-click hint,
// the cloud's motion, and their place in the fish's mouth queue.
#include "FishObjectFixture.h"

#include "aquarium/FlatDecoration.h"
#include "aquarium/ThreeD.h"
#include "fish/FishPanelsManager.h"
#include "fish/FishPath.h"
#include "fish/SpeechBalloon.h"
#include "fish/ThinkBalloons.h"

#include "core/math/Random.h"
#include "core/messages/Message.h"
#include "fixtures/PictureWriters.h"

#include <gtest/gtest.h>

#include <png.h>

#include <cstdint>
#include <vector>

namespace {

// One generated texture: the id serves both as file name and as texture id. The expected widths,
// times and offsets in the tests follow from these sizes, so changing one changes the numbers
// below.
struct Picture {
    const char* id;
    int width;
    int height;
};
// Corners 10 x 10, borders 10 thick, a pointer 20 wide, a square big balloon.
const Picture kPictures[] = {
    {"SpeakingBalloonRUCorner", 10, 10}, {"SpeakingBalloonRDCorner", 10, 10}, {"SpeakingBalloonLUCorner", 10, 10},
    {"SpeakingBalloonLDCorner", 10, 10}, {"SpeakingBalloonRBorder", 10, 4},   {"SpeakingBalloonUBorder", 4, 10},
    {"SpeakingBalloonLBorder", 10, 4},   {"SpeakingBalloonDBorder", 4, 10},   {"SpeakingBalloonBody", 4, 4},
    {"SpeakingBalloonPointerBottom", 20, 16}, {"SpeakingBalloonPointerTop", 20, 10}, {"NextClickMouse", 16, 16},
    {"NextClickButton", 16, 16},         {"BalloonWide", 60, 30},             {"BalloonNarrow", 8, 8},
    {"TestBalloon", 100, 100},           {"ThinkingBalloonLittleRound", 10, 10},
    {"ThinkingBalloonBigRound", 20, 20}, {"BalloonDecor", 80, 40}};

// A flat decoration of a fixed drawn size.
class SizedDecoration : public FlatDecoration {
public:
    // The size is whatever the test passes in, including 0 x 0 for a decoration without a picture.
    // Drawing does nothing, since only the size matters to the balloon's scale.
    SizedDecoration(float width, float height) : width(width), height(height) {}
    float GetWidth() const override { return width; }
    float GetHeight() const override { return height; }
    void Draw2D() override {}
    std::string GetId() const override { return "Sized"; }

private:
    float width;
    float height;
};

class BalloonsTest : public FishObjectTest {
protected:
    void SetUp() override
    {
        FishObjectTest::SetUp();
        for (const Picture& picture : kPictures) {
            // Four bytes of 255 for each pixel make every picture opaque white; a 10 x 4 border
            // takes 160 bytes.
            const std::vector<std::uint8_t> pixels(std::size_t(picture.width * picture.height * 4), 255);
            const std::string path = dir.File(std::string(picture.id) + ".png");
            PictureWriters::WritePng(path, picture.width, picture.height, PNG_COLOR_TYPE_RGBA, 8, pixels);
            // Registration has to come before any balloon is made, because the balloons ask for
            // their pictures by these ids.
            Core::resourceManager.AddTexture(path, picture.id, "BalloonsTest", true, true);
        }
        ActivePlayer();
        Core::SeedRand(3);
    }
    // The height is fixed at 300. The sign of directionX is the way the fish faces, and its size
    // matters as well, because a very small turn is not taken as one.
    static PathPoint Anchor(float x, float z, float directionX)
    {
        PathPoint point;
        point.position = math::Vector3(x, 300.0f, z);
        point.direction = math::Vector3(directionX, 0.0f, 0.0f);
        return point;
    }
    static std::shared_ptr<SpeechBalloon> Speech(const PathPoint& anchor, const std::string& picture = "BalloonWide")
    {
        // The default picture is 60 x 30, and the side time, pointer range and strip width
        // expected below rest on that 60.
        return std::make_shared<SpeechBalloon>(anchor, math::Vector3(), "CONTENT_TYPE_PICTURE", picture, 5.0f,
                                               FPoint(), "REMOVE_CONDITION_NONE");
    }
    // The screen x of the balloon's left and right outer edges, its own move included.
    static std::pair<float, float> Edges(const SpeechBalloon& balloon)
    {
        const float s = balloon.GetAppearScale() * balloon.GetPerspectiveScale();
        const math::Vector3 origin = balloon.GetAnchor().position + balloon.GetOffset();
        // Larger pointer positions place the body further left of the anchor. At z = 0 the tip
        // shift is -17.5, so with the pointer at 60 and no correction left is -42.5 and right is
        // -42.5 + 80 = 37.5, before scaling.
        const float left = -(balloon.GetTipShift() + balloon.GetPointerPos()) + balloon.GetEdgeCorrection();
        const float right = left + 10.0f + balloon.GetContentWidth() + 10.0f;
        // The offsets are scaled first and then projected from the anchor's depth, so the results
        // are real screen pixels that can be compared with the margins.
        return {BalloonPanel::ScreenX(origin + math::Vector3(left * s, 0.0f, 0.0f)),
                BalloonPanel::ScreenX(origin + math::Vector3(right * s, 0.0f, 0.0f))};
    }
};

// sideTime = content width / (2 x pointer width) = 60 / 40 s.
TEST_F(BalloonsTest, ATurningFishFlipsTheSideOnlyPastAFifthOfAPixelAndThePointerSlidesOver)
{
    auto balloon = Speech(Anchor(512.0f, 0.0f, 1.0f));
    EXPECT_EQ(balloon->GetSide(), 0);
    EXPECT_FLOAT_EQ(balloon->GetSideTime(), 1.5f);
    EXPECT_FLOAT_EQ(balloon->GetPointerPos(), balloon->GetPointerMin());
    balloon->UpdatePanel(0.1f, Anchor(512.0f, 0.0f, -0.1f));
    EXPECT_EQ(balloon->GetSide(), 0) << "a tenth of a pixel is not a turn";
    // A step of zero time already changes the side, while the pointer's slide needs time to
    // follow.
    balloon->UpdatePanel(0.0f, Anchor(512.0f, 0.0f, -1.0f));
    EXPECT_EQ(balloon->GetSide(), 1);
    // 0.75 s of the 1.5 s side time is half the slide, so the pointer stands midway between its
    // limits. The same step again completes it.
    balloon->UpdatePanel(0.75f, Anchor(512.0f, 0.0f, -1.0f));
    EXPECT_NEAR(balloon->GetSideFactor(), 0.5f, 1e-5f);
    EXPECT_NEAR(balloon->GetPointerPos(), 0.5f * (balloon->GetPointerMin() + balloon->GetPointerMax()), 1e-3f);
    balloon->UpdatePanel(0.75f, Anchor(512.0f, 0.0f, -1.0f));
    EXPECT_FLOAT_EQ(balloon->GetSideFactor(), 1.0f);
    EXPECT_FLOAT_EQ(balloon->GetPointerPos(), balloon->GetPointerMax());
    EXPECT_FLOAT_EQ(balloon->GetPointerMax(), 10.0f + 60.0f - 10.0f);
}

// Near the left edge the pointer moves first; once its range is used up the
// whole balloon moves right. Either way the left edge stays 15 pixels in;
// on the right 10 pixels short of the back buffer's width.
TEST_F(BalloonsTest, NearTheScreenEdgesFirstThePointerThenTheBalloonMoves)
{
    // No single anchor has to show both reactions. Over the whole loop each of them must turn up
    // at least once.
    bool pointerOnly = false, wholeBalloon = false;
    for (float x : {150.0f, 140.0f, 100.0f, 40.0f, 0.0f}) {
        auto balloon = Speech(Anchor(x, 0.0f, -1.0f));
        EXPECT_GE(Edges(*balloon).first, 15.0f - 0.01f) << x;
        // The first reaction: the pointer has been pulled back from its maximum while the balloon
        // as a whole is not corrected.
        pointerOnly = pointerOnly || (balloon->GetEdgeCorrection() == 0.0f &&
                                      balloon->GetPointerPos() < balloon->GetPointerMax() - 0.01f);
        // A positive correction pushes the balloon right. It may appear only once the pointer has
        // reached its minimum, and then the left edge sits exactly on the 15 pixel margin.
        if (balloon->GetEdgeCorrection() > 0.0f) {
            wholeBalloon = true;
            EXPECT_FLOAT_EQ(balloon->GetPointerPos(), balloon->GetPointerMin()) << x;
            EXPECT_NEAR(Edges(*balloon).first, 15.0f, 0.01f) << x;
        }
    }
    EXPECT_TRUE(pointerOnly);
    EXPECT_TRUE(wholeBalloon);
    for (float x : {1000.0f, 1024.0f, 1100.0f}) {
        auto balloon = Speech(Anchor(x, 0.0f, 1.0f));
        // The back buffer is 1024 wide, so the limit is 1024 - 10 = 1014. Corrections on this side
        // push left and are never positive.
        EXPECT_LE(Edges(*balloon).second, 1014.0f + 0.01f) << x;
        EXPECT_LE(balloon->GetEdgeCorrection(), 0.0f);
    }
}

TEST_F(BalloonsTest, NarrowContentIsWidenedToThePointerAndCentred)
{
    auto balloon = Speech(Anchor(512.0f, 0.0f, 1.0f), "BalloonNarrow");
    EXPECT_FLOAT_EQ(balloon->GetContentWidth(), 20.0f);
    EXPECT_FLOAT_EQ(balloon->GetContentHeight(), 8.0f);
    // The 8 pixel picture in a width of 20 leaves 12 over, and half of that on each side gives 6.
    EXPECT_FLOAT_EQ(balloon->GetContentOffset().x, 6.0f);
    // A content type the balloon does not know still yields a valid balloon: the pointer's width
    // of 20 as the minimum, and no height.
    auto unknown = std::make_shared<SpeechBalloon>(Anchor(512.0f, 0.0f, 1.0f), math::Vector3(), "CONTENT_TYPE_SONG",
                                                   "x", 1.0f, FPoint(), "REMOVE_CONDITION_NONE");
    EXPECT_FLOAT_EQ(unknown->GetContentWidth(), 20.0f);
    EXPECT_FLOAT_EQ(unknown->GetContentHeight(), 0.0f);
}

TEST_F(BalloonsTest, OnlyTextAndPictureBalloonsSaySo)
{
    // The question is answered from the type name alone, with no balloon needed.
    EXPECT_TRUE(SpeechBalloon::ContentPlaysSound("CONTENT_TYPE_TEXT"));
    EXPECT_TRUE(SpeechBalloon::ContentPlaysSound("CONTENT_TYPE_PICTURE"));
    EXPECT_FALSE(SpeechBalloon::ContentPlaysSound("CONTENT_TYPE_PARTICLE_EFFECT"));
    EXPECT_FALSE(SpeechBalloon::ContentPlaysSound("CONTENT_TYPE_ANIMATION"));
}

// The first two hints of a player wait 5 s, the later ones 10 s; the mouse
// fades in over 0.2 s, and the body grows by 4 x shift meanwhile.
TEST_F(BalloonsTest, TheNextClickHintWaitsFiveSecondsTwiceThenTen)
{
    const float waits[] = {-5.0f, -5.0f, -10.0f};
    for (float wait : waits) {
        // Each pass makes a new balloon, so the change from 5 to 10 seconds can only come from a
        // count kept outside the balloon.
        auto balloon = Speech(Anchor(512.0f, 0.0f, 1.0f));
        balloon->AcceptMessage(Message("AddNextClick"));
        EXPECT_TRUE(balloon->IsNextClickActive());
        EXPECT_FLOAT_EQ(balloon->GetNextClickTimer(), wait);
    }
    // Three hints were added but the count stays at 2: it stops once the short waits are used up.
    EXPECT_EQ(gameInfo.getLocalInt("countNextClick", 0), 2);
    auto balloon = Speech(Anchor(512.0f, 0.0f, 1.0f));
    balloon->AcceptMessage(Message("AddNextClick"));
    // This fourth hint also waits 10 s, and 100 steps of 0.1 s bring its timer from -10 up to 0.
    for (int i = 0; i < 100; ++i)
        balloon->UpdatePanel(0.1f, Anchor(512.0f, 0.0f, 1.0f));
    EXPECT_NEAR(balloon->GetNextClickTimer(), 0.0f, 1e-3f);
    balloon->UpdatePanel(0.1f, Anchor(512.0f, 0.0f, 1.0f));
    // Past zero the timer holds the share of the fade instead of seconds: 0.1 / 0.2 = 0.5.
    EXPECT_NEAR(balloon->GetNextClickTimer(), 0.5f, 1e-3f);
}

TEST_F(BalloonsTest, TheTipsRangeGrowsWithDepthWithinLimits)
{
    // The factor is z / 350 held between 0.7 and 2. So 245 and 700 lie exactly on the limits,
    // while -500 and 900 lie beyond them and are clamped. The tip shift is -25 times the factor,
    // for example -50 at z = 700.
    const struct {
        float z, factor;
    } cases[] = {{-500.0f, 0.7f}, {245.0f, 0.7f}, {350.0f, 1.0f}, {700.0f, 2.0f}, {900.0f, 2.0f}};
    for (const auto& c : cases) {
        auto balloon = Speech(Anchor(512.0f, c.z, 1.0f));
        EXPECT_FLOAT_EQ(balloon->GetDepthFactor(), c.factor) << c.z;
        EXPECT_FLOAT_EQ(balloon->GetTipShift(), -25.0f * c.factor) << c.z;
    }
}

// The strip is the balloon's own: made at once, drawn again every update,
// freed with the balloon.
TEST_F(BalloonsTest, TheStripIsRenderedEveryUpdateAndFreedWithTheBalloon)
{
    auto balloon = Speech(Anchor(512.0f, 0.0f, 1.0f));
    EXPECT_EQ(device.Calls({"CreateRenderTarget"}).size(), 1u);
    // The target is as wide as the content, 60, and as high as the border, 10. Finding the text at
    // position 0 checks the start of the recorded call and leaves its remaining arguments open.
    EXPECT_EQ(device.Calls({"CreateRenderTarget"}).front().find("CreateRenderTarget(60, 10"), 0u);
    // The renders so far are counted first, so the check holds however many the constructor made.
    const std::size_t renders = device.Calls({"BeginRenderToTarget"}).size();
    balloon->UpdatePanel(0.1f, Anchor(512.0f, 0.0f, 1.0f));
    EXPECT_EQ(device.Calls({"BeginRenderToTarget"}).size(), renders + 1);
    // This is the only reference, so the balloon is destroyed here and its render target has to go
    // with it.
    balloon.reset();
    EXPECT_EQ(device.Calls({"DeleteRenderTarget"}).size(), 1u);
}

TEST_F(BalloonsTest, ThinkBalloonsSwayOutOfStepAndTheCloudArcsOverWhenTheFishTurns)
{
    // Both balloons get the same arguments, so a difference in phase cannot come from the input.
    ThinkBalloonByTexture first("BalloonNarrow", Anchor(512.0f, 0.0f, 1.0f), math::Vector3(), 5.0f, "");
    ThinkBalloonByTexture second("BalloonNarrow", Anchor(512.0f, 0.0f, 1.0f), math::Vector3(), 5.0f, "");
    EXPECT_NE(first.GetPhase(), second.GetPhase());
    EXPECT_FLOAT_EQ(first.CloudStart().x, 20.0f);
    EXPECT_FLOAT_EQ(first.CloudStart().y, 20.0f);
    // The turn takes 1 s and carries the start from (20, 20) to (-20, 20). Halfway it passes over
    // the top at (0, 40) instead of sliding straight across.
    first.UpdatePanel(0.5f, Anchor(512.0f, 0.0f, -1.0f));
    EXPECT_NEAR(first.CloudStart().x, 0.0f, 1e-4f);
    EXPECT_NEAR(first.CloudStart().y, 40.0f, 1e-4f);
    first.UpdatePanel(0.5f, Anchor(512.0f, 0.0f, -1.0f));
    EXPECT_NEAR(first.CloudStart().x, -20.0f, 1e-4f);
    EXPECT_NEAR(first.CloudStart().y, 20.0f, 1e-4f);
    // SetShiftBaloon moves the end of the curve by the shift.
    const float before = first.BalloonCentre().x;
    // No update runs in between, so the new centre must show as soon as the shift is set.
    first.SetShift(3.0f);
    EXPECT_GT(first.BalloonCentre().x, before);
}

TEST_F(BalloonsTest, ADecorationTwiceAsWideAsHighFillsThreeQuartersOfASquareBalloon)
{
    auto mover = std::make_shared<SizedDecoration>(80.0f, 40.0f);
    ThinkBalloonAboutDecor balloon(mover, Anchor(512.0f, 0.0f, 1.0f), math::Vector3(), 5.0f, "");
    // The half size is doubled to the full width of the balloon, and the decoration's drawn width
    // must be three quarters of it.
    EXPECT_FLOAT_EQ(balloon.DecorationScale() * mover->GetWidth(), 0.75f * 2.0f * balloon.GetMainHalfSize().x);
    // A decoration without a picture gives an empty balloon.
    ThinkBalloonAboutDecor empty(std::make_shared<SizedDecoration>(0.0f, 0.0f),
                                 Anchor(512.0f, 0.0f, 1.0f), math::Vector3(), 5.0f, "");
    // A size of zero has to give a scale of 0 and not a division by zero, and drawing the content
    // must then still work.
    EXPECT_FLOAT_EQ(empty.DecorationScale(), 0.0f);
    empty.DrawContent();
}

TEST_F(BalloonsTest, TheFishsQueueTalksAndThinksThroughBalloons)
{
    auto path = std::make_shared<FishPath>(0, math::Vector3(300.0f, 200.0f, 0.0f), math::Vector3(1.0f, 0.0f, 0.0f),
                                           false);
    FishPanelsManager manager(path);
    // A result of zero or more means that the item was accepted into the queue.
    EXPECT_GE(manager.AddMouthSpeechBalloonToQueue("CONTENT_TYPE_PICTURE", "BalloonWide", 1.0f,
                                                   "REMOVE_CONDITION_NONE", IPoint()),
              0);
    // The first item is taken up at once, without an update.
    EXPECT_TRUE(manager.IsSpeaking());
    EXPECT_GE(manager.AddThinkBallonToQueue("BalloonNarrow", 1.0f, "REMOVE_CONDITION_NONE"), 0);
    // No decoration table: an empty balloon.
    EXPECT_GE(manager.AddToQueueThinkBalloonAboutDecor("Nowhere", 1.0f, "REMOVE_CONDITION_NONE"), 0);
    // 2.5 s of small steps bring the queue from the speech balloon to a think balloon. Two of
    // those are waiting, and the check accepts either.
    for (int i = 0; i < 25; ++i)
        manager.Update(0.1f);
    EXPECT_TRUE(manager.IsThinking());
    manager.DrawQueueFront();
}

}  // namespace
