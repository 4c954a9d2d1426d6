/*
 * Checks how the live fish on a store tile is animated, by giving the tile a spy in place of a
 * real fish. Each tile comes from FishTile, and Update then runs frames that drive the spy, which
 * records its calls as text together with its last size and facing. Three situations are covered:
 * an idle fish, one excited by the pointer, and one locked by rank, which is posed once and then
 * held still. Exciting takes two steps: MouseMove only reports that it is wanted, and ExciteFish
 * carries it out.
 */
#include "SpyFish.h"
#include "StoreFixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr float kStorePi = 3.14159265358979f;

// A fish tile at (100, 100) whose list (600 wide, columns 150 apart) has its
// middle at x 300, unless placed elsewhere.
class FishPreviewTest : public StoreTest {
protected:
    // The spy member is replaced on each call, so after a second tile is made, spy refers to the
    // newer tile's fish. Checks on an earlier tile have to come before the next FishTile.
    std::shared_ptr<Bookmark::ContentButton> FishTile(int minRank = 0, const std::string& modelId = "goldfish",
                                                      const IPoint& at = IPoint(100, 100))
    {
        auto content = Content("3", minRank, "", 0, at);
        content->modelId = modelId;
        spy = std::make_shared<SpyFish>();
        content->fish = spy;
        // The nod, dart and sway paths each get one key at the origin, so they can be evaluated
        // without moving the fish.
        for (SplinePath<math::Vector3>* spline : {&content->nodSpline, &content->dartSpline, &content->swaySpline})
            spline->addKey(math::Vector3(0.0f, 0.0f, 0.0f));
        return content;
    }

    std::shared_ptr<SpyFish> spy;
};

TEST_F(FishPreviewTest, HoverClearsTheFogAndGrowsTheFishInAThirdOfASecondAndLeavingReverses)
{
    const auto content = FishTile();
    EXPECT_FLOAT_EQ(content->fogAlpha->GetValue(), 0.2f);
    EXPECT_FLOAT_EQ(content->fishSize->GetValue(), 0.9f);
    ASSERT_TRUE(content->MouseMove(IPoint(100, 100), "Fish", true)) << "the caller is asked to excite the fish";
    // The tile does not excite the fish from within MouseMove; this call plays the part of the
    // caller that received true.
    content->ExciteFish(math::Vector3(0.0f, 0.0f, 0.0f), IRect(0, 0, 600, 300));
    EXPECT_TRUE(content->excited);
    EXPECT_FALSE(spy->Calls("FaceBigSmile").empty());
    Update(*content, "Fish", 0.2f);
    EXPECT_GT(content->fogAlpha->GetValue(), 0.0f);
    // The two frames add up to 0.34 s, just over a third of a second. The fog has then gone from
    // 0.2 to 0 and the size from 0.9 to 1.
    Update(*content, "Fish", 0.14f);
    EXPECT_FLOAT_EQ(content->fogAlpha->GetValue(), 0.0f);
    EXPECT_FLOAT_EQ(content->fishSize->GetValue(), 1.0f);
    EXPECT_FLOAT_EQ(spy->size, 1.015f) << "the hovered tile's scale on top";

    content->MouseMove(IPoint(400, 400), "Fish", true);
    EXPECT_FALSE(content->excited) << "leaving the tile calms the fish";
    EXPECT_FALSE(spy->Calls("FaceSad").empty()) << "a short pout";
    Update(*content, "Fish", 0.34f);
    EXPECT_FLOAT_EQ(content->fogAlpha->GetValue(), 0.2f);
    EXPECT_FLOAT_EQ(content->fishSize->GetValue(), 0.9f);
    // The size is back to exactly 0.9, which shows that the extra hover factor of 1.015 has gone
    // as well.
    EXPECT_FLOAT_EQ(spy->size, 0.9f);
}

TEST_F(FishPreviewTest, ATurtleNeverGetsItsFinsUpdated)
{
    const auto live = FishTile(0, "turtle");
    // Idle frames and an excited one are both run, because either state could reach the fins by
    // its own route.
    for (int frame = 0; frame < 3; ++frame)
        Update(*live, "Fish");
    live->ExciteFish(math::Vector3(0.0f, 0.0f, 0.0f), IRect(0, 0, 600, 300));
    Update(*live, "Fish");
    EXPECT_FALSE(spy->Calls("UpdateTail").empty());
    EXPECT_TRUE(spy->Calls("UpdateFins").empty());

    const auto locked = FishTile(4, "turtle");
    Update(*locked, "Fish");
    EXPECT_EQ(spy->Calls("UpdateTail"), std::vector<std::string>{"UpdateTail(4)"});
    EXPECT_TRUE(spy->Calls("UpdateFins").empty());

    // A goldfish serves as the counterpart: the same single frame does update its fins, so the
    // empty results above come from the model.
    const auto fish = FishTile(0, "goldfish");
    Update(*fish, "Fish");
    EXPECT_EQ(spy->Calls("UpdateFins"), std::vector<std::string>{"UpdateFins(0.1)"});
}

TEST_F(FishPreviewTest, ALockedFishIsPosedOnceThenOnlyGetsItsModelTransformAtStepZero)
{
    const auto content = FishTile(4);
    Update(*content, "Fish");
    EXPECT_TRUE(content->lockedPoseSet);
    // Calls gathers the recorded calls by part of their name, so "Update" collects the whole
    // family in order. The first frame makes six calls to set the pose and then already the step
    // of 0 that later frames repeat.
    EXPECT_EQ(spy->Calls("Update"),
              (std::vector<std::string>{"UpdateFace(4)", "UpdateFins(4)", "UpdateTail(4)", "UpdateEyes(4)",
                                        "UpdateGlobalAnimations(4)", "UpdateModelTransform(4)",
                                        "UpdateModelTransform(0)"}));
    EXPECT_EQ(spy->Calls("FaceSad"), std::vector<std::string>{"FaceSad(1e+07)"}) << "a sad face held";
    EXPECT_FLOAT_EQ(spy->size, 0.9f) << "the fog size, never the hover scale";

    // Clearing the record leaves just the frames after the pose: three frames must give three
    // transforms and touch neither face nor eyes.
    spy->calls.clear();
    for (int frame = 0; frame < 3; ++frame)
        Update(*content, "Fish");
    EXPECT_EQ(spy->Calls("Update"), std::vector<std::string>(3, "UpdateModelTransform(0)"));
    EXPECT_TRUE(spy->Calls("Face").empty());
    EXPECT_TRUE(spy->Calls("Eyes").empty());
}

TEST_F(FishPreviewTest, AFishTurnsTowardsTheListMiddleUpToASixthOfPi)
{
    struct Case {
        int x;
        float angle;
    };
    // The middle is at x 300; a column is 150 wide.
    for (const Case& c : {Case{300, 0.0f}, Case{300 + 225, kStorePi / 6.0f}, Case{300 - 225, -kStorePi / 6.0f},
                          Case{300 + 600, kStorePi / 6.0f}}) {
        const auto content = FishTile(0, "goldfish", IPoint(c.x, 100));
        Update(*content, "Fish", 0.01f);
        // The expected facing starts from the tile's own sway direction, read after the frame,
        // made unit length and turned about the vertical axis. This way the check does not depend
        // on which direction the sway gave.
        math::Vector3 rest = content->swayDirection->GetValue();
        rest.Normalize();
        const math::Vector3 expected = rest.Transform(math::Matrix4::RotationY(c.angle));
        EXPECT_NEAR(spy->facing.x, expected.x, 1e-4f) << c.x;
        EXPECT_NEAR(spy->facing.y, expected.y, 1e-4f) << c.x;
        EXPECT_NEAR(spy->facing.z, expected.z, 1e-4f) << c.x;
    }
}

TEST_F(FishPreviewTest, AnExcitedFishTopsUpItsFinsOnlyWhenFewerThanTwoAreQueuedAndLooksOut)
{
    const auto content = FishTile();
    content->ExciteFish(math::Vector3(0.0f, 0.0f, 0.0f), IRect(0, 0, 600, 300));
    // ExciteFish makes calls of its own, so they are dropped here and the checks see just what the
    // frames add.
    spy->calls.clear();
    spy->finsQueue = 2;
    Update(*content, "Fish");
    EXPECT_TRUE(spy->Calls("AddFinsNormalMove").empty());
    EXPECT_EQ(spy->Calls("SetTailSpeed"), std::vector<std::string>{"SetTailSpeed(1)"});
    EXPECT_EQ(spy->Calls("EyesSetPoint"), std::vector<std::string>{"EyesSetPoint(-1500)"}) << "out of the screen";
    // One queued move is below the limit of two, so this frame adds five. The record was not
    // cleared in between, but the frame with two queued had added none.
    spy->finsQueue = 1;
    Update(*content, "Fish");
    EXPECT_EQ(spy->Calls("AddFinsNormalMove").size(), 5u);
}

}  // namespace
