// A decoration's events, presses, editor messages and developer save.
#include "DecorFixture.h"

#include "decor/EffectBeauty.h"

#include "core/messages/Message.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The fixture replaces the script function BeautyMouseDown with one that counts its calls and
// keeps the type and id it was given, so a test can tell a press that reached the scripts from one
// that started an event.
class BeautyTest : public DecorTest {
protected:
    void SetUp() override
    {
        DecorTest::SetUp();
        Run("presses = 0\nfunction BeautyMouseDown(v) presses = presses + 1; pressedType = v:getString('type'); "
            "pressedId = v:getInt('uniqueId') end");
    }
    const EffectBeauty& Bubbles(const Beauty& decoration) const
    {
        // Both steps fail loudly: at(0) throws on an empty group, and the cast to a reference
        // throws if the piece is not an effect.
        return dynamic_cast<const EffectBeauty&>(*decoration.GetGroupPieces("bubbles").at(0));
    }
    XmlTestDocument document{kSampleDecoration};
    // Members are made in the order they are declared, so the document has to stand above the
    // decoration that reads its root.
    StandingBeauty shell{document.Root(), "beauty", "Shell", ""};
};

TEST_F(BeautyTest, TheFirstUpdateStartsAnIdleCombinationAndRestartsItsPieces)
{
    shell.Update(3.0f);
    shell.GetGroupPieces("bubbles")[0]->Update(5.0f);
    EXPECT_GT(Bubbles(shell).GetEffect()->time, 5.0f);
    StandingBeauty fresh(document.Root(), "beauty", "Shell", "");
    // The effect is run ahead before the first update, so that a restart can be told from an
    // effect that never ran.
    const_cast<BaseBeauty&>(*fresh.GetGroupPieces("bubbles")[0]).Update(5.0f);
    fresh.Update(0.0f);
    EXPECT_EQ(fresh.GetCurrentEvent(), "EVENT_NORMAL");
    EXPECT_FLOAT_EQ(fresh.GetCombinationTime(), 0.0f);
    // EVENT_NORMAL lists two combinations, "idle(2)" and "idle,open(3)", and either may come
    // first.
    EXPECT_GE(fresh.GetCombinationIndex(), 0);
    EXPECT_LT(fresh.GetCombinationIndex(), 2);
    // Every idle combination holds the shared effect: it started again.
    EXPECT_FLOAT_EQ(Bubbles(fresh).GetEffect()->time, 0.0001f);
}

// The combinations last 2 and 3 seconds, so 60 steps of a second hold about twenty changes or
// more. SetUp seeds the random numbers, which makes the run repeatable.
TEST_F(BeautyTest, IdleCombinationsChangeWhenTheirTimeEnds)
{
    shell.Update(0.0f);
    bool sawEach[2] = {false, false};
    for (int step = 0; step < 60; ++step) {
        shell.Update(1.0f);
        EXPECT_EQ(shell.GetCurrentEvent(), "EVENT_NORMAL");
        sawEach[shell.GetCombinationIndex()] = true;
    }
    EXPECT_TRUE(sawEach[0] && sawEach[1]);
}

TEST_F(BeautyTest, APressOnAMaskOverTransparentPixelsStartsItsEvent)
{
    shell.Update(0.0f);
    // Base point (90, 20): transparent, but on the "Opening" mask at (85, 10).
    EXPECT_TRUE(shell.MouseDown(IPoint(80, 16)));
    EXPECT_EQ(shell.GetCurrentEvent(), "Opening");
    // The press was used up by the event, so the scripts are not told of it.
    EXPECT_EQ(Number("presses"), 0.0);
    // While it shows, a press only answers the hit (and tells the scripts).
    EXPECT_TRUE(shell.MouseDown(IPoint(10, 10)));
    // Base point (85, 54) is transparent and lies above the mask, which covers y from 10 to 30. It
    // is no hit, so the count stays at 1.
    EXPECT_FALSE(shell.MouseDown(IPoint(75, 50)));
    EXPECT_EQ(shell.GetCurrentEvent(), "Opening");
    EXPECT_EQ(Number("presses"), 1.0);
    EXPECT_EQ(String("pressedType"), "beauty");
    EXPECT_EQ(Number("pressedId"), double(shell.GetUniqueId()));
    // Its combination lasts 4 s, then the decoration idles again.
    shell.Update(4.0f);
    EXPECT_EQ(shell.GetCurrentEvent(), "EVENT_NORMAL");
}

TEST_F(BeautyTest, APressOnThePictureStartsTheMouseDownEventUnlessAFishIsAwaited)
{
    shell.Update(0.0f);
    EXPECT_FALSE(shell.MouseDown(IPoint(75, 50)));
    EXPECT_EQ(shell.GetCurrentEvent(), "EVENT_NORMAL");
    shell.WaitForFish();
    // The same opaque point starts EVENT_MOUSE_DOWN even with a fish awaited, and again the
    // scripts are not called because an event took the press.
    EXPECT_TRUE(shell.MouseDown(IPoint(10, 10)));
    EXPECT_EQ(shell.GetCurrentEvent(), "EVENT_MOUSE_DOWN");
    EXPECT_EQ(Number("presses"), 0.0);
    // An event without combinations leaves the combination running as idle.
    shell.TriggerEvent("EVENT_MOUSE_MOVE");
    EXPECT_EQ(shell.GetCurrentEvent(), "EVENT_NORMAL");
    EXPECT_FLOAT_EQ(shell.GetCombinationTime(), 0.0f);
}

// The message goes to all decorations, so uniqueId picks the one meant and eName the event to
// start there.
TEST_F(BeautyTest, AFishArrivingStartsItsPointsEventOnlyOnItsOwnDecoration)
{
    shell.Update(0.0f);
    Message elsewhere("FishArrived");
    elsewhere.getVariables().setInt("uniqueId", shell.GetUniqueId() + 1);
    elsewhere.getVariables().setString("eName", "Feeding");
    shell.AcceptMessage(elsewhere);
    EXPECT_EQ(shell.GetCurrentEvent(), "EVENT_NORMAL");
    Message here("FishArrived");
    here.getVariables().setInt("uniqueId", shell.GetUniqueId());
    here.getVariables().setString("eName", "Feeding");
    shell.AcceptMessage(here);
    EXPECT_EQ(shell.GetCurrentEvent(), "Feeding");
}

// The editor's messages come one step at a time. Steps beyond a bound, unknown words and bad
// indices must leave the decoration as it was.
TEST_F(BeautyTest, TheEditorMovesTheBorderAndTheFishPointsWithinBounds)
{
    // Base 100 x 60 with bottomY 4: topY grows on "Decrease" up to 60 - 4 - 2.
    for (int i = 0; i < 70; ++i)
        shell.AcceptMessage(Message("UpBorder", "Decrease"));
    EXPECT_EQ(shell.GetBorder().topY, 54);
    // "Increase" enlarges the drawn part, so the left border shrinks from 10 to 9. "Sideways" is
    // neither direction and changes nothing.
    shell.AcceptMessage(Message("LeftBorder", "Increase"));
    shell.AcceptMessage(Message("LeftBorder", "Sideways"));
    EXPECT_EQ(shell.GetBorder().leftX, 9);

    // Two points from the description and four more would make six, but the count stops at five.
    for (int i = 0; i < 4; ++i)
        shell.AcceptMessage(Message("AddFishPoint"));
    EXPECT_EQ(shell.GetFishPointDescriptionsSize(), 5);
    Message move("MoveFishPoint");
    move.getVariables().setInt("index", 9);
    move.getVariables().setVector3("posShift", math::Vector3(1.0f, 2.0f, 3.0f));
    shell.AcceptMessage(move);
    EXPECT_NE(Logged().find("Beauty: MoveFishPoint for the fish point 9 of the decoration Shell, which has 5: ignored"),
              std::string::npos);
    move.getVariables().setInt("index", 0);
    shell.AcceptMessage(move);
    // The shift is added to the old position: z was 5 and moves by 3.
    EXPECT_FLOAT_EQ(shell.GetFishPoints()[0].GetPos().z, 8.0f);
    Message turn("RotateFishPoint");
    turn.getVariables().setInt("index", 1);
    turn.getVariables().setFPoint("angleShift", FPoint(90.0f, 0.0f));
    shell.AcceptMessage(turn);
    // (1, 0, 0) turned a quarter about the vertical axis.
    EXPECT_NEAR(shell.GetFishPoints()[1].GetDirection().x, 0.0f, 1e-5f);
    // The sign is left open: the test asks for a quarter turn, not for its sense.
    EXPECT_NEAR(std::fabs(shell.GetFishPoints()[1].GetDirection().z), 1.0f, 1e-5f);
}

TEST_F(BeautyTest, AddFishPointStopsAtFivePoints)
{
    for (int i = 0; i < 8; ++i)
        shell.AcceptMessage(Message("AddFishPoint"));
    EXPECT_EQ(shell.GetFishPointDescriptionsSize(), 5);
    // A new point is placed at half the drawn height, 56 / 2 = 28.
    EXPECT_FLOAT_EQ(shell.GetFishPoints()[4].GetPos().y, 28.0f);
    shell.AcceptMessage(Message("RemoveFishPoint"));
    EXPECT_EQ(shell.GetFishPointDescriptionsSize(), 4);
}

TEST_F(BeautyTest, TheDeveloperSaveBuildsTheSameDecorationAgain)
{
    shell.AcceptMessage(Message("AddFishPoint"));
    rapidxml::xml_document<char> copy;
    // The clone shares its names and values with the source document, as rapidxml does not copy
    // strings. The fixture's document outlives it, so they stay valid.
    rapidxml::xml_node<char>* element = copy.clone_node(document.Root());
    copy.append_node(element);
    shell.SaveDescription(element, copy);
    StandingBeauty rebuilt(element, "beauty", "Shell", "");

    EXPECT_EQ(rebuilt.GetBorder().bottomY, 4);
    EXPECT_EQ(rebuilt.GetBorder().rightX, 30);
    EXPECT_EQ(rebuilt.GetGroupPieces("bubbles").size(), 1u);
    EXPECT_EQ(rebuilt.GetStatePieces("idle").size(), 2u);
    ASSERT_EQ(rebuilt.GetFishPointDescriptionsSize(), 3);
    for (int i = 0; i < 3; ++i) {
        const Beauty::FishPointDescription& before = shell.GetFishPoints()[std::size_t(i)];
        const Beauty::FishPointDescription& after = rebuilt.GetFishPoints()[std::size_t(i)];
        // Positions may differ by up to a pixel after the way through the file, while directions
        // and event names must come back exactly.
        EXPECT_NEAR(after.GetPos().x, before.GetPos().x, 1.0f) << i;
        EXPECT_NEAR(after.GetPos().y, before.GetPos().y, 1.0f) << i;
        EXPECT_FLOAT_EQ(after.GetDirection().z, before.GetDirection().z) << i;
        EXPECT_EQ(after.GetEventName(), before.GetEventName()) << i;
    }
    // The groups are written before the states, which stay.
    EXPECT_STREQ(element->first_node("States")->first_node()->name(), "PerState");
    // A border the editor moved is written back.
    rebuilt.AcceptMessage(Message("DownBorder", "Decrease"));
    // Saving a second time into the same element must replace the old border, or the rebuilt
    // decoration would still read 4.
    rebuilt.SaveDescription(element, copy);
    EXPECT_EQ(StandingBeauty(element, "beauty", "Shell", "").GetBorder().bottomY, 5);
    EXPECT_EQ(Logged().find("error"), std::string::npos) << Logged();
}

// The combination of EVENT_NONE lasts one second, yet after five the event still shows: nothing is
// updated, so its time does not run out. Leaving it takes another event.
TEST_F(BeautyTest, NothingIsDrawnOrUpdatedWhileEventNoneShows)
{
    XmlTestDocument hiding(R"xml(<D><baseTex texId="DecorBase"/>
      <States><State t="s"><item t="static" texId="DecorBase"/></State></States>
      <Events><Event eName="EVENT_NORMAL" eComb="s(1)"/><Event eName="EVENT_NONE" eComb="s(1)"/></Events></D>)xml");
    StandingBeauty decoration(hiding.Root(), "plant", "D", "");
    decoration.Update(0.0f);
    decoration.TriggerEvent("EVENT_NONE");
    decoration.Update(5.0f);
    EXPECT_EQ(decoration.GetCurrentEvent(), "EVENT_NONE");
    // Earlier calls are dropped so that the empty list speaks for the two draws alone.
    device.device.ClearCalls();
    decoration.Draw();
    decoration.DrawBaseTexture();
    EXPECT_TRUE(device.device.calls.empty());
}

}  // namespace
