// The fish's panels: fades, the mouth queue's turns and removals, mouth
// effects, the satiety bar's colours and the star trace's trails.
#include "FishObjectFixture.h"

#include "fish/FishPanel.h"
#include "fish/FishPanelsManager.h"
#include "fish/FishParticlePanels.h"
#include "fish/FishPath.h"
#include "fish/SatietyProgressBar.h"
#include "widgets/ProgressBarEx.h"

#include "core/math/Interpolation.h"
#include "core/messages/Message.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <vector>

namespace {

// The manager is built straight on a path, with no Fish object, so a test decides when time passes
// and sees what each step does to the panels. Panels made by hand in the tests are stepped through
// UpdatePanel, and those handed to the manager through Advance.
class FishPanelsTest : public FishObjectTest {
protected:
    void SetUp() override
    {
        // The base set-up has to run first: it adds the fish kind at index 0, which the path below
        // is made with, and loads the effects that the mouth and star trace tests name.
        FishObjectTest::SetUp();
        // The fish faces along +x, which is why the mouth effect test expects the "Right" form of
        // its effect.
        path = std::make_shared<FishPath>(0, math::Vector3(300.0f, 200.0f, 0.0f), math::Vector3(1.0f, 0.0f, 0.0f),
                                          false);
        manager = std::make_shared<FishPanelsManager>(path);
    }

    // The manager's steps of 0.1 s for that long.
    void Advance(float seconds)
    {
        // Adding a half before the cut to int rounds to the nearest whole step, so an inexact 0.1f
        // cannot lose one: 0.9 s gives 9.5 and so 9 steps, while 1.35 s gives 14.
        for (int steps = int(seconds / 0.1f + 0.5f); steps > 0; --steps)
            manager->Update(0.1f);
    }
    std::vector<int> QueueIds() const
    {
        // The ids come in queue order, front first, so comparing two lists checks both which
        // panels are left and their turns.
        std::vector<int> ids;
        for (const auto& panel : manager->GetMouthQueue())
            ids.push_back(panel->GetUniqueId());
        return ids;
    }
    // The queue must hold a panel here, as front() of an empty container is undefined.
    int FrontState() const { return manager->GetMouthQueue().front()->GetState(); }

    std::shared_ptr<FishPath> path;
    std::shared_ptr<FishPanelsManager> manager;
};

TEST_F(FishPanelsTest, APanelFadesInStaysFadesOutAndFadesOfNoTimeJump)
{
    // The numbers after the scale of 1 are a fade in of 0.5 s, a fade out of 1 s and a display
    // time of 2 s. After 0.3 s the progress is therefore 0.3 / 0.5 = 0.6, and 0.3 s more passes
    // the end of the fade.
    FishPanel panel(false, PathPoint(), math::Vector3(), true, 1.0f, 0.5f, 1.0f, 2.0f, "REMOVE_CONDITION_NEVER");
    panel.Show(0.0f);
    panel.UpdatePanel(0.3f, PathPoint());
    EXPECT_EQ(panel.GetState(), FishPanel::kAppearing);
    EXPECT_NEAR(panel.GetProgress(), 0.6f, 1e-5f);
    panel.UpdatePanel(0.3f, PathPoint());
    EXPECT_EQ(panel.GetState(), FishPanel::kShown);
    panel.UpdatePanel(2.1f, PathPoint());
    EXPECT_EQ(panel.GetState(), FishPanel::kDisappearing);
    // Half of the 1 s fade out leaves the opacity at 0.5, and a Show at this point has to carry on
    // from there, or the panel would visibly jump.
    panel.UpdatePanel(0.5f, PathPoint());
    panel.Show(0.0f);
    EXPECT_EQ(panel.GetState(), FishPanel::kAppearing) << "turns round";
    EXPECT_NEAR(panel.GetProgress(), 0.5f, 1e-5f) << "from its current opacity";

    // Both fades are 0 here and the display time is negative, which means no time limit.
    FishPanel jump(false, PathPoint(), math::Vector3(), true, 1.0f, 0.0f, 0.0f, -1.0f, "REMOVE_CONDITION_NONE");
    jump.Show(0.0f);
    jump.UpdatePanel(0.01f, PathPoint());
    EXPECT_EQ(jump.GetState(), FishPanel::kShown);
    jump.UpdatePanel(100.0f, PathPoint());
    EXPECT_EQ(jump.GetState(), FishPanel::kShown) << "no display time: shown until hidden";
    jump.Hide();
    // Hide needs an update to take effect. With a fade out of 0 that one update goes all the way
    // to hidden.
    jump.UpdatePanel(0.01f, PathPoint());
    EXPECT_EQ(jump.GetState(), FishPanel::kHidden);
    EXPECT_TRUE(jump.IsFinished());
}

TEST_F(FishPanelsTest, RemoveConditionsHideOnTheirMessagesOnly)
{
    // Each finishing condition is tied to a single message, so the second row pairs one with the
    // other's message. NEVER and NONE react to neither.
    const struct {
        const char* condition;
        const char* message;
        bool hides;
    } cases[] = {{"REMOVE_CONDITION_ACTION_FINISHED", "ActionFinished", true},
                 {"REMOVE_CONDITION_ACTION_FINISHED", "BehaviourFinished", false},
                 {"REMOVE_CONDITION_BEHAVIOUR_FINISHED", "BehaviourFinished", true},
                 {"REMOVE_CONDITION_NEVER", "ActionFinished", false},
                 {"REMOVE_CONDITION_NONE", "BehaviourFinished", false}};
    for (const auto& c : cases) {
        // No fade in means one update brings the panel to shown. The fade out of 0.5 s keeps a
        // hidden panel in kDisappearing long enough to be seen, where 0 would pass through it.
        FishPanel panel(false, PathPoint(), math::Vector3(), true, 1.0f, 0.0f, 0.5f, -1.0f, c.condition);
        panel.Show(0.0f);
        panel.UpdatePanel(0.1f, PathPoint());
        panel.AcceptMessage(Message(c.message));
        EXPECT_EQ(panel.GetState() == FishPanel::kDisappearing, c.hides) << c.condition << " " << c.message;
    }
}

TEST_F(FishPanelsTest, QueuedPausesShowInTurnEachAfterTheFrontIsGone)
{
    // Adding to an empty queue shows the panel at once, while the later two stay hidden until they
    // reach the front.
    manager->AddPauseToQueue(1.0f);
    manager->AddPauseToQueue(1.0f);
    manager->AddPauseToQueue(1.0f);
    const std::vector<int> ids = QueueIds();
    ASSERT_EQ(ids.size(), 3u);
    EXPECT_EQ(FrontState(), FishPanel::kAppearing);
    EXPECT_EQ((*std::next(manager->GetMouthQueue().begin()))->GetState(), FishPanel::kHidden);
    Advance(1.35f);  // shown for 1 s, then a step each to fade out and go
    EXPECT_EQ(QueueIds(), (std::vector<int>{ids[1], ids[2]}));
    EXPECT_NE(FrontState(), FishPanel::kHidden);
    // These 27 steps follow the 14 above, 41 in all, which is enough for three turns of 1 s with
    // their extra steps.
    Advance(2.7f);
    EXPECT_TRUE(manager->Empty()) << "empty once the last is removed";

    manager->SetShiftBaloon(3.0f);  // an empty queue: nothing happens
    manager->ClearMouthQueue(false);
    manager->ClearMouthQueue(true);
}

TEST_F(FishPanelsTest, AMouthEffectsDelayCountsOnlyWhenItIsTheFront)
{
    // The delay of 2 s applies because the queue is empty and the effect is its front from the
    // start, so it waits instead of appearing.
    const int first = manager->AddMouthParticleEffectToQueue("Hearts", false, true, "REMOVE_CONDITION_NONE", 2.0f);
    EXPECT_EQ(FrontState(), FishPanel::kWaiting);
    // The cast to a reference throws if the front is another kind of panel, which fails the test
    // without a null check.
    auto& front = dynamic_cast<Fish2DParticleEffect&>(*manager->GetMouthQueue().front());
    EXPECT_EQ(front.GetEffectName(), "HeartsRight") << "the fish faces right on screen";
    EXPECT_EQ(front.GetUniqueId(), first);
    // A panel's offset is relative to the fish, so the mouth's position has the fish's own
    // position taken off.
    EXPECT_TRUE(front.GetOffset().IsNearlyEqual(path->GetMouthPosition() - path->Pos(), 1e-3f));

    // Clearing with true empties the queue at once. Otherwise the waiting effect would still be
    // the front and the pause would stand behind it.
    manager->ClearMouthQueue(true);
    manager->AddPauseToQueue(0.5f);
    manager->AddMouthParticleEffectToQueue("Hearts", false, true, "REMOVE_CONDITION_NONE", 2.0f);
    // After 9 steps the 0.5 s pause is gone, yet less than the effect's 2 s has passed. A delay
    // counted from the moment of adding, or from reaching the front, would still show kWaiting.
    Advance(0.9f);
    ASSERT_EQ(manager->GetMouthQueue().size(), 1u);
    EXPECT_EQ(FrontState(), FishPanel::kAppearing) << "shown at once when it reaches the front";

    // BaseName takes off a "Left" or "Right" ending. It answers an empty string when nothing
    // stands before the ending or when there is no such ending.
    EXPECT_EQ(Fish2DParticleEffect::BaseName("HeartsLeft"), "Hearts");
    EXPECT_EQ(Fish2DParticleEffect::BaseName("StarTraceRight"), "StarTrace");
    EXPECT_EQ(Fish2DParticleEffect::BaseName("Left"), "");
    EXPECT_EQ(Fish2DParticleEffect::BaseName("Bubbles"), "");
}

TEST_F(FishPanelsTest, RemovingPanelsByIdFadesTheFrontDropsLaterOnesAndHidesOthers)
{
    // This panel is added outside the mouth queue, so it shows beside the queue's front and its
    // removal takes another way than that of queued panels.
    auto bar = std::make_shared<FishPanel>(true, PathPoint(), math::Vector3(), false, 1.0f, 0.0f, 0.5f, -1.0f,
                                           "REMOVE_CONDITION_NEVER");
    manager->AddPanel(bar);
    bar->Show(0.0f);
    manager->AddPauseToQueue(5.0f);
    manager->AddPauseToQueue(5.0f);
    manager->AddPauseToQueue(5.0f);
    // The pauses last 5 s, so after two steps the front is still on show and no panel has left by
    // itself.
    Advance(0.2f);
    const std::vector<int> ids = QueueIds();

    EXPECT_TRUE(manager->RemoveFishPanel(ids[2]));
    EXPECT_EQ(QueueIds(), (std::vector<int>{ids[0], ids[1]})) << "a later one goes at once";
    EXPECT_TRUE(manager->RemoveFishPanel(ids[0]));
    EXPECT_EQ(FrontState(), FishPanel::kDisappearing) << "the front fades out";
    EXPECT_EQ(QueueIds().size(), 2u);
    // Two steps are enough for the fading front to go and for the next pause to take its place.
    Advance(0.2f);
    EXPECT_EQ(QueueIds(), (std::vector<int>{ids[1]}));
    // The state is read with no update in between, so removal itself starts the 0.5 s fade.
    EXPECT_TRUE(manager->RemoveFishPanel(bar->GetUniqueId()));
    EXPECT_EQ(bar->GetState(), FishPanel::kDisappearing);
    // An id that belongs to no panel is answered with false.
    EXPECT_FALSE(manager->RemoveFishPanel(-7));
    EXPECT_GE(manager->AddThinkBallonToQueue("x", 1.0f, "REMOVE_CONDITION_NONE"), 0);
}

TEST_F(FishPanelsTest, TheSatietyBarsColourRunsFromRedThroughYellowToGreen)
{
    const Color red = Color::FromRGB(255, 0, 0), yellow = Color::FromRGB(255, 255, 0),
                green = Color::FromRGB(0, 189, 9);
    // Yellow lies at a quarter and green at a half. A satiety of 0.1 is 0.1 / 0.25 = 0.4 of the
    // way from red to yellow, 0.3 is 0.05 / 0.25 = 0.2 of the way from yellow to green, and from
    // 0.5 up the colour stays green.
    const struct {
        float satiety;
        Color colour;
    } cases[] = {{0.1f, math::LerpColor(red, yellow, 0.4f)},
                 {0.3f, math::LerpColor(yellow, green, 0.2f)},
                 {0.5f, green},
                 {0.9f, green},
                 {0.0f, red}};
    for (const auto& c : cases) {
        // A new bar is made for each case, because a change of satiety on a living bar is eased
        // and would give a colour in between.
        SatietyProgressBar bar(PathPoint(), nullptr, c.satiety, math::Vector3(), false, "Bubbles", 0.3f, 0.5f, 1.0f);
        bar.UpdatePanel(0.01f, PathPoint());
        EXPECT_EQ(bar.GetBarColour().ToARGB(), c.colour.ToARGB()) << c.satiety;
    }

    SatietyProgressBar bar(PathPoint(), nullptr, 0.4f, math::Vector3(), false, "Bubbles", 0.3f, 0.5f, 1.0f);
    bar.SetSatiety(0.9f);
    bar.UpdatePanel(0.15f, PathPoint());
    EXPECT_GT(bar.GetBar().GetProgress(), 0.4f);
    EXPECT_LT(bar.GetBar().GetProgress(), 0.9f) << "eased, not jumped";
    bar.ShowSatiety(0.0f, false);
    EXPECT_EQ(bar.GetState(), FishPanel::kWaiting) << "the name alone comes 0.7 s later";
    bar.ShowSatiety(0.0f, true);
    EXPECT_TRUE(bar.ShowsBar());
}

TEST_F(FishPanelsTest, AStarTraceShownTwiceHasTwoTrailsOnItsSide)
{
    // The number after the two effect names is the direction: 1 picks the right effect here, and 0
    // picks the left one further down.
    StarTrace right(PathPoint(), "StarTraceRight", "StarTraceLeft", 1.0f, 1.0f, 0.0f, 0.0f);
    right.Show(0.0f);
    right.Show(0.0f);
    ASSERT_EQ(right.GetTraces().size(), 2u);
    for (const auto& trail : right.GetTraces())
        EXPECT_EQ(trail->GetEffectName(), "StarTraceRight");
    for (int step = 0; step < 5; ++step)
        right.UpdatePanel(0.1f, PathPoint());
    EXPECT_EQ(right.GetTraces().size(), 2u) << "the glitter goes on until hidden";
    right.Hide();
    // The limit of 40 steps, or 4 s, ends the loop even if a trail never dies, and the check after
    // it then fails.
    for (int step = 0; step < 40 && !right.GetTraces().empty(); ++step)
        right.UpdatePanel(0.1f, PathPoint());
    EXPECT_TRUE(right.GetTraces().empty()) << "hidden, the trails die out and are dropped";

    StarTrace still(PathPoint(), "GhostRight", "GhostLeft", 0.0f, 1.0f, 0.0f, 0.0f);
    // Show adds a trail even for an unknown effect, so its name can be read before the next update
    // drops it.
    still.Show(0.0f);
    EXPECT_EQ(still.GetTraces().front()->GetEffectName(), "GhostLeft") << "direction 0 takes the left";
    still.UpdatePanel(0.1f, PathPoint());
    EXPECT_TRUE(still.GetTraces().empty()) << "an effect the library lacks has ended at once";
}

}  // namespace
