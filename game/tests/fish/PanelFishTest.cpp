// The panel fish: its inner fish's rectangle, the turn towards the screen's
// side, the wobble, the turtle's still fins and the rank-up icons' maker.
#include "FishObjectFixture.h"

#include "fish/Fins.h"
#include "fish/FishPath.h"
#include "fish/GregariousGroup.h"
#include "fish/PanelFish.h"
#include "state/RankUpIcon.h"

#include "core/math/Random.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Creates panel fish from a kind index and checks what Create sets up and what Update then does
// with it. The kind has to be chosen before Create, since the inner fish and its school are made
// from it there; afterwards the tests reach into the record's public members. Kind 0 comes with
// the fixture, and AddTurtleKind adds a second one where a test needs it. The turn and the wobble
// are plain functions of their argument and need no record; the angle here is their reference, pi
// / 6 or about 0.52.
constexpr float kThirtyDegrees = 3.14159265f / 6.0f;

class PanelFishTest : public FishObjectTest {
protected:
    // A second kind whose model goes by "turtle".
    int AddTurtleKind()
    {
        MakeFakeFishModel(dir.Path(), EveryFishTrack(), "turtle.xml");
        // Ties the id "turtle" to the model file just written; both files must be there before the
        // resource manager loads this one.
        TestSupport::WriteWholeFile("TurtleResources.xml", "<Resources><ModelAnimations group=\"PanelFishTest\">"
                                                           "<animation id=\"turtle\" path=\"" + dir.Path() +
                                                               "/turtle.xml\"/></ModelAnimations></Resources>");
        Core::resourceManager.LoadResourceFile("TurtleResources.xml");
        FishDescription kind;
        kind.animationId = "turtle";
        kind.maxSatiety = 10.0f;
        kind.size = 1.0f;
        GameInfoTestAccess::Fishes().push_back(kind);
        // The new kind is the last in the list. A further call would append another kind, not find
        // this one.
        return int(GameInfoTestAccess::Fishes().size()) - 1;
    }
};

TEST_F(PanelFishTest, ItsFishSwimsInsideTheRectangleItsOwnerMayChange)
{
    Core::SeedRand(4);
    PanelFish panel;
    IRect* area = panel.Create();
    ASSERT_NE(area, nullptr);
    // The rectangle spans x 340 to 540 and y 234 to 534.
    EXPECT_EQ(area->x, 340);
    EXPECT_EQ(area->y, 234);
    EXPECT_EQ(area->width, 200);
    EXPECT_EQ(area->height, 300);
    EXPECT_TRUE(panel.fish->IsPanelFish());
    EXPECT_TRUE(panel.fish->GetPath()->UsesRandomArea());
    // Create hands out the rectangle that the fish's path reads, not a copy, so a change made here
    // reaches the path at once.
    area->width = 50;
    EXPECT_EQ(panel.fish->GetPath()->RandomArea().width, 50);
    // The constructor's resting facing.
    EXPECT_FLOAT_EQ(panel.facing.GetValue().z, -0.8f);
    // The downward tilt varies within a range, so its limits are checked and not one value.
    EXPECT_LE(panel.facing.GetValue().y, -0.2f);
    EXPECT_GT(panel.facing.GetValue().y, -0.4f);
    for (int i = 0; i < 20; ++i)
        panel.Update(0.05f, 0.0f, 0.0f);
}

TEST_F(PanelFishTest, ItsFishSwimsWithASchoolOfItsOwnKind)
{
    Core::SeedRand(4);
    PanelFish panel;
    // Must come before Create, which picks the fish and the school by this index.
    panel.kindIndex = AddTurtleKind();
    ASSERT_NE(panel.Create(), nullptr);
    ASSERT_NE(panel.group, nullptr);
    EXPECT_EQ(panel.group->GetKindIndex(), panel.kindIndex);
    EXPECT_EQ(panel.fish->GetGroup(), panel.group) << "the fish finds the record's school";
    PanelFish other;
    other.kindIndex = panel.kindIndex;
    other.Create();
    // Two records of the same kind still don't share a school.
    EXPECT_NE(other.group, panel.group) << "each record makes its own";
}

TEST_F(PanelFishTest, ItTurnsTowardsTheSideOfTheScreenUpToThirtyDegrees)
{
    // The turn grows with the distance from the middle at 512 and is full at 225 to either side;
    // 1000 lies beyond that and gets no more. Halfway, at 112.5, it is already 0.75 of the full
    // angle, so it eases out instead of growing evenly.
    const struct {
        float x, turn;
    } cases[] = {{512.0f, 0.0f}, {512.0f + 225.0f, kThirtyDegrees}, {1000.0f, kThirtyDegrees},
                 {512.0f - 225.0f, -kThirtyDegrees}, {512.0f + 112.5f, 0.75f * kThirtyDegrees}};
    for (const auto& c : cases)
        EXPECT_NEAR(PanelFish::SideTurn(c.x), c.turn, 1e-5f) << c.x;
}

TEST_F(PanelFishTest, AZeroWobblePhaseAddsNothing)
{
    const math::Vector3 still = PanelFish::Wobble(0.0f);
    EXPECT_FLOAT_EQ(still.Length(), 0.0f);
    // A phase other than 0 must give something, or a wobble that is always zero would pass too.
    EXPECT_GT(PanelFish::Wobble(1.0f).Length(), 0.0f);
}

TEST_F(PanelFishTest, ATurtlesFinsNeverUpdate)
{
    // The ordinary kind runs through the same steps as a counter-check that the queue does shrink
    // when fins update.
    for (const bool turtle : {true, false}) {
        PanelFish panel;
        panel.kindIndex = turtle ? AddTurtleKind() : 0;
        panel.Create();
        panel.fins->Set_STATE_NORMAL_MOVE(false, 4.0f, 0.0f);
        for (int i = 0; i < 2; ++i)
            panel.fins->Add_STATE_NORMAL_MOVE(false, 4.0f, 0.0f);
        // Counted after filling, so the comparison doesn't depend on what Create itself had
        // queued.
        const std::size_t queued = panel.fins->GetStatesQueueSize();
        for (int i = 0; i < 40; ++i)
            panel.Update(0.1f, 0.0f, 0.0f);
        if (turtle)
            EXPECT_EQ(panel.fins->GetStatesQueueSize(), queued);
        else
            EXPECT_LT(panel.fins->GetStatesQueueSize(), queued);
    }
}

TEST_F(PanelFishTest, AttentiveItKeepsItsFinsBusy)
{
    PanelFish panel;
    panel.Create();
    panel.attentive = true;
    for (int i = 0; i < 30; ++i) {
        panel.Update(0.1f, 0.0f, 0.0f);
        // Checked after every step, so the queue may not run low even for a moment between
        // refills.
        EXPECT_GE(panel.fins->GetStatesQueueSize(), 2u) << i;
    }
}

TEST_F(PanelFishTest, RankUpIconsOfAFishGetAPanelFish)
{
    // The makers are shared by all icons, so a copy is kept and put back at the end.
    const RankUpIcon::Makers kept = RankUpIcon::GetMakers();
    InstallPanelFishMaker();
    ASSERT_TRUE(RankUpIcon::GetMakers().fish);
    std::unique_ptr<RankUpIcon::FishView> view = RankUpIcon::GetMakers().fish(0);
    ASSERT_NE(view, nullptr);
    view->SetPosition(math::Vector3(128.0f, 128.0f, 0.0f));
    // From here the panel fish is used only through the view that the maker returned, as an icon
    // would use it.
    view->Update(0.1f, FPoint());
    view->DrawModel();
    RankUpIcon::SetMakers(kept);
}

}  // namespace
