/*
 * Checks a caption that shows a bomb counter, changes size when the counter rises and drifts while
 * it lives. In the first test the captions belong to effect layers, which offer a counter message
 * to them in order until one takes it. Drawing is judged by the calls a recording device has
 * stored, not by pixels.
 */
#include "match3fx/BoomTextEffect.h"

#include "Match3FxTestSupport.h"

#include "core/messages/Message.h"
#include "match3fx/Match3EffectLayers.h"

#include <gtest/gtest.h>

namespace {

using Match3FxTest::RecordingDeviceScope;

class BoomTextTest : public ::testing::Test {
protected:
    void SetUp() override { Match3FxTest::DeclareMatch3Resources(); }
    RecordingDeviceScope scope;
};

TEST_F(BoomTextTest, TheFirstCaptionTakesAHigherCounterAndRestartsFromTheMiddle)
{
    Match3EffectLayers layers;
    auto* first = new BoomTextEffect(100, 200, 1.0f, 1);
    auto* second = new BoomTextEffect(300, 200, 1.0f, 1);
    layers.Add(2, first);
    layers.Add(2, second);
    EXPECT_EQ(first->GetText(), "Boom x1");
    EXPECT_FLOAT_EQ(first->GetScaleFactor(), 0.8f);
    // Three quarters of the one-second life leaves both captions alive; the layers delete a
    // finished effect during Update, which would leave these raw pointers dangling.
    layers.Update(0.75f);

    EXPECT_TRUE(layers.AcceptMessage(Message("SetBombCounter", 2)));
    EXPECT_EQ(first->GetText(), "Boom x2");
    EXPECT_FLOAT_EQ(first->GetTime(), 0.5f);
    EXPECT_NEAR(first->GetScaleFactor(), 1.133f, 1e-3f);
    EXPECT_EQ(second->GetText(), "Boom x1");  // never asked
    EXPECT_FLOAT_EQ(second->GetTime(), 0.75f);

    // A counter not above the shown one is consumed and changes nothing.
    EXPECT_TRUE(first->AcceptMessage(Message("SetBombCounter", 2)));
    EXPECT_TRUE(first->AcceptMessage(Message("SetBombCounter", 1)));
    EXPECT_FLOAT_EQ(first->GetTime(), 0.5f);
    EXPECT_EQ(first->GetText(), "Boom x2");
    EXPECT_FALSE(first->AcceptMessage(Message("GiveMoney")));

    for (int counter : {3, 7}) {
        first->AcceptMessage(Message("SetBombCounter", counter));
        EXPECT_NEAR(first->GetScaleFactor(), 1.3f, 1e-6f) << counter;
    }
    // The larger scale comes from a counter that rises: a caption created at 5 still starts at
    // 0.8.
    BoomTextEffect five(0, 0, 1.0f, 5);
    EXPECT_FLOAT_EQ(five.GetScaleFactor(), 0.8f);
}

TEST_F(BoomTextTest, DriftsHalfACellAndIsNotDrawnOnceOver)
{
    BoomTextEffect caption(100, 200, 2.0f, 1);
    caption.Update(1.0f);
    caption.Draw();
    const std::vector<std::string> moves = scope.Calls({"Translate"});
    ASSERT_FALSE(moves.empty());
    // Half of the two-second life gives half of the 30 px drift: 200 + 15 = 215.
    EXPECT_EQ(moves[0], "Translate([100 215 0])");  // the printer places its text inside

    BoomTextEffect instant(0, 0, 0.0f, 1);
    EXPECT_TRUE(instant.IsFinished());
    scope.device.ClearCalls();
    instant.Draw();
    EXPECT_TRUE(scope.device.calls.empty());
}

}  // namespace
