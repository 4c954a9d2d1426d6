/*
 * Each test builds one BoardMove, turns it into a motion with MakeBoardMotion and steps that
 * motion by hand with small time slices, so no board or field is needed. Update advances the
 * motion and returns true once it is over; position and scale are read between the steps. The
 * fixture pins the global gravity for the length of a test, because the expected heights are
 * worked out from it.
 */
#include "match3board/BoardMotion.h"
#include "match3board/CellContent.h"
#include "match3board/Match3Tuning.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Sets the gravity for one test and puts the old one back.
class BoardMotionTest : public ::testing::Test {
protected:
    // The initializer copies the global before the body overwrites it; the destructor relies on
    // that copy.
    BoardMotionTest() : gravity(Match3Gravity) { Match3Gravity = 60.0f; }
    ~BoardMotionTest() override { Match3Gravity = gravity; }

    float gravity;
};

// The board's own motion (used without the field's Transporters) falls
// towards smaller y: the field's y grows upwards.
TEST_F(BoardMotionTest, TheLandingHopRisesFirstAndAFallEndsExactlyOnItsCell)
{
    BoardMove hop;
    hop.from = FPoint(0.0f, -0.001f);
    hop.kind = 1;
    // A negative start speed points up, against the fall. With gravity 60 the top is 30 * 30 / (2
    // * 60) = 7.5, and the 0.5 tolerance leaves room for the 0.01 s steps.
    hop.startSpeed = -30.0f;
    auto motion = MakeBoardMotion(hop);
    float highest = 0.0f;
    bool finished = false;
    for (int frame = 0; frame < 300 && !finished; ++frame) {
        finished = motion->Update(0.01f);
        ASSERT_GE(motion->GetPosition().y, -0.001f) << frame;
        highest = std::max(highest, motion->GetPosition().y);
    }
    EXPECT_TRUE(finished);
    EXPECT_NEAR(highest, 7.5f, 0.5f);  // v² / 2g
    EXPECT_FLOAT_EQ(motion->GetPosition().y, 0.0f);

    BoardMove fall;
    fall.from = FPoint(0.0f, 120.0f);
    fall.to = FPoint(0.0f, 60.0f);
    fall.kind = 1;
    fall.startSpeed = 100.0f;
    motion = MakeBoardMotion(fall);
    float last = 120.0f;
    // The step that lands ends the loop before the comparison, so only positions still in flight
    // must keep sinking.
    for (int frame = 0; frame < 300 && !motion->Update(0.01f); ++frame) {
        EXPECT_LT(motion->GetPosition().y, last);
        last = motion->GetPosition().y;
    }
    EXPECT_FLOAT_EQ(motion->GetPosition().y, 60.0f);
}

TEST_F(BoardMotionTest, AStayGlidesItsScaleOverItsDurationAfterItsDelay)
{
    // After 0.2 s the delay has just run out, 0.3 s later half of the 0.6 s glide is done, and at
    // 0.8 s it ends.
    auto motion = MakeBoardMotion(BoardMove::Stay(FPoint(60.0f, 0.0f), 0.0f, 1.0f, 0.6f, 0.2f));
    motion->Update(0.2f);
    EXPECT_FLOAT_EQ(motion->GetScale(), 0.0f);
    motion->Update(0.3f);
    EXPECT_NEAR(motion->GetScale(), 0.5f, 1e-5f);
    EXPECT_TRUE(motion->Update(0.3f));
    EXPECT_FLOAT_EQ(motion->GetScale(), 1.0f);
}

}  // namespace
