// The experience bar's rank rules and its rank star: the rank rises after
// the star's flight along the full bar, falls a step per emptied bar,
// catches up silently for another player, and never loops on a rank table
// without spans; the star's rising "+N" texts and its input.
#include "HudPanelFixture.h"

#include "fixtures/HeldKey.h"
#include "resources/ResourceManager.h"
#include "state/Achievement.h"
#include "support/TempDir.h"
#include "tank/XpStar.h"
#include "tankscreen/ExperienceProgressPanel.h"
#include "tankscreen/ExperienceStarPanel.h"
#include "widgets/FlyText.h"
#include "widgets/ProgressBarEx.h"
#include "widgets/TextPrinter.h"

#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <cstdlib>
#include <future>
#include <thread>

namespace {

// The panel stands at 760, 710, and the tests use 780, 722 as a point on its pictures. The two
// popup names are those that the tests expect back in the queued Init messages.
const char* const kBarElement =
    "<panel x='760' y='710'><progressBar x='0' y='0'>"
    "<bottom textureId='ExperienceBarBottom' x='0' y='0'/>"
    "<progress textureId='ExperienceBarFill' x='6' y='6' w1='7' w2='174' w3='7'/></progressBar>"
    "<experienceText textId='TankExpPanel_Total' x='100' y='13'/>"
    "<popup name='ExperiencePopup'/><popup name='RankUpPopup'/></panel>";
// The picture starts 26 pixels left of and below the panel's place at 742, 722. That place is
// therefore inside the star, while 717, 746 falls in a transparent corner.
const char* const kStarElement =
    "<panel x='742' y='722'><star x='-26' y='-26'/><rank textId='TankExpStar_Rank' x='0' y='0'/></panel>";

// Records its sounds.
template <class PanelClass>
class Heard : public PanelClass {
public:
    using PanelClass::PanelClass;
    // Counts exact matches of the id over the object's whole life; nothing resets the list, so a
    // test compares running totals.
    int Played(const std::string& id) const
    {
        int n = 0;
        for (const std::string& sample : samples)
            n += sample == id;
        return n;
    }
    std::vector<std::string> samples;

protected:
    // The base is not called, so nothing is heard, and the requests stay in the order they were
    // made.
    void PlaySound(const std::string& id) override { samples.push_back(id); }
};

// Gives the panels a small rank table, a top layer that a test can change and the real pictures. A
// bar from MakeBar is entered in screenPanels, so messages that another panel sends to the screen
// reach it too.
class ExperiencePanelsTest : public HudPanelTest {
protected:
    void SetUp() override
    {
        HudPanelTest::SetUp();
        // The entry at index r is the experience that ends rank r: rank 1 runs from 0 to 100, rank
        // 2 from 100 to 300 and rank 3 from 300 to 700. The expected numbers in the tests below
        // follow from this table.
        GameInfoTestAccess::Ranks() = {{0, 0}, {100, 0}, {300, 0}, {700, 0}};
        // The hooks are copied, changed in one place and set again, so those of the base fixture
        // survive. The lambda reads topLayer at each call, which lets a test cover the tank in the
        // middle of an animation.
        GameInfo::ScreenHooks hooks = gameInfo.GetScreenHooks();
        hooks.mainLayerName = [this] { return topLayer; };
        gameInfo.SetScreenHooks(hooks);
        // Real pictures are needed because the hit tests look at transparent pixels. Without the
        // environment variable the data is looked for under the working directory.
        const char* source = std::getenv("QUILLAR_SOURCE_DIR");
        const std::string textures = std::string(source ? source : ".") + "/data/textures/";
        // The list is written at run time because its base path depends on the source directory.
        // The star and the bar's bottom ask for the mask that hit tests use; the fill and the
        // small star do without.
        TestSupport::WriteWholeFile(dir.Path() + "/ExpTestResources.xml",
                                    "<Resources><Textures basePath='" + textures + "'>"
                                    "<texture id='ExperiencePanelStar' path='ExperiencePanelStar.png' biteMask='true'/>"
                                    "<texture id='ExperienceBarBottom' path='ExperienceBarBottom.png' biteMask='true'/>"
                                    "<texture id='ExperienceBarFill' path='ExperienceBarFill.png'/>"
                                    "<texture id='SpongePanelSmallXpStar' path='SpongePanelSmallXpStar.png'/>"
                                    "</Textures></Resources>");
        Core::resourceManager.LoadResourceFile(dir.Path() + "/ExpTestResources.xml");
    }
    void TearDown() override
    {
        // The table is reached through a static accessor and outlives the fixture, so it is
        // emptied for the tests that follow, before the base undoes its own part.
        GameInfoTestAccess::Ranks().clear();
        HudPanelTest::TearDown();
    }

    // Has to run before MakeBar in most tests, because the bar takes its starting rank and fill
    // from these two variables; setting them later counts as a change.
    static void SetPlayer(int rank, int experience)
    {
        gameInfo.setLocalInt("Rank", rank);
        gameInfo.setLocalInt("Experience", experience);
    }
    static int Rank() { return gameInfo.getLocalInt("Rank", 0); }
    static int Experience() { return gameInfo.getLocalInt("Experience", 0); }

    // A loaded bar, shown, that the "screen" hands its messages to.
    std::unique_ptr<Heard<ExperienceProgressPanel>> MakeBar()
    {
        auto bar = std::make_unique<Heard<ExperienceProgressPanel>>(0, nullptr);
        Load(*bar, kBarElement);
        // Two frames bring a freshly loaded panel to kShown, which the next check confirms before
        // a test relies on it.
        Frames(*bar, 2);
        EXPECT_EQ(bar->GetState(), Panel::kShown);
        // The list holds a plain pointer while the caller owns the bar, so a test that makes
        // several bars has to clear the list before the old one is destroyed.
        screenPanels.push_back(bar.get());
        return bar;
    }
    // Frames of the screen: every frame's content, then the update.
    static void Frames(Panel& panel, int count)
    {
        for (int i = 0; i < count; ++i) {
            panel.UpdateContent(kFrame);
            panel.Update(kFrame);
        }
    }
    // Frames until the rank changes or the limit; the frames taken.
    static int FramesUntilRankChanges(Panel& panel, int limit)
    {
        const int before = Rank();
        for (int i = 1; i <= limit; ++i) {
            Frames(panel, 1);
            if (Rank() != before)
                return i;
        }
        // A change in the very first frame gives 1, so -1 can only mean that the limit ran out.
        return -1;
    }
    // Taking the messages empties the queue, including those for other layers, so one step can be
    // asked about one layer only.
    std::vector<Message> QueuedPopups(const std::string& layer)
    {
        std::vector<Message> popups;
        for (const Message& message : TakeQueuedMessages())
            if (message.is(layer, "Init"))
                popups.push_back(message);
        return popups;
    }

    TestSupport::TempDir dir;
    std::string topLayer = "TankLayer";
};

TEST_F(ExperiencePanelsTest, ExperienceAtTheNextRanksNeedRaisesTheRankAfterTheStarsHalfSecondFlight)
{
    SetPlayer(1, 50);
    auto bar = MakeBar();
    // Drops what loading has sent, so the counts below belong to the rank change.
    TakeSent();
    // Exactly the need of rank 1: reaching it is enough, and 100 - 100 leaves the "0" in
    // temp:ExpNeeded.
    gameInfo.setLocalInt("Experience", 100);
    Frames(*bar, 1);
    EXPECT_EQ(bar->GetLevelState(), ExperienceProgressPanel::kRankUpPending);
    EXPECT_EQ(gameInfo.getScopedString("temp:ExpNeeded", ""), "0");
    // The limit of 200 frames turns a flight that does not start into a failed time check instead
    // of an endless loop. The count then covers just the filling of the bar.
    int frames = 0;
    while (bar->GetRankUpPhase() != ExperienceProgressPanel::kFlight && frames++ < 200)
        Frames(*bar, 1);
    EXPECT_NEAR(frames * kFrame, 0.5f, 0.05f) << "the bar fills first";
    // The second half second is measured from the start of the flight; the rank changes when the
    // star arrives, not when the experience is reached.
    EXPECT_NEAR(FramesUntilRankChanges(*bar, 200) * kFrame, 0.5f, 0.03f) << "then the star flies";
    EXPECT_EQ(Rank(), 2);
    EXPECT_EQ(bar->GetLevelState(), ExperienceProgressPanel::kWaitingForPopup);
    EXPECT_EQ(bar->GetRankUpPhase(), ExperienceProgressPanel::kAtBarEnd);
    EXPECT_EQ(CountSent("OnIncreaseRank"), 1);
    const std::vector<Message> popups = QueuedPopups("RankUpPopupLayer");
    ASSERT_EQ(popups.size(), 1u);
    VariableSet variables = popups[0].getVariables();
    EXPECT_EQ(variables.getString("name"), "RankUpPopup");
    EXPECT_EQ(variables.getString("callingLayerName"), "TankLayer");
    EXPECT_EQ(variables.getString("callingWidgetName"), "TankWidget");
    const IPoint centre = variables.getPoint("scaleCenter");
    EXPECT_EQ(centre.x, 780);
    EXPECT_EQ(centre.y, 710);

    Frames(*bar, 100);
    EXPECT_EQ(Rank(), 2) << "the bar waits for the popup";
    // While it waits, the star stands 20 pixels beyond the filled part of the bar.
    EXPECT_FLOAT_EQ(bar->GetStarOffset().x, bar->GetBarWidth() * bar->GetBar()->GetProgress() + 20.0f);
    // Two messages end the wait, each with its own task: Close lets the bar follow the experience
    // again, and OnPopRankUpLayer sends the star back to its place.
    bar->AcceptMessage(Message("Close", "RankUpPopup"));
    EXPECT_EQ(bar->GetLevelState(), ExperienceProgressPanel::kFollowing);
    bar->AcceptMessage(Message("OnPopRankUpLayer"));
    EXPECT_EQ(bar->GetRankUpPhase(), ExperienceProgressPanel::kReturning);
    // Checked only if the achievement exists in this setup; the rest of the test does not depend
    // on it.
    if (std::shared_ptr<Achievement> achievement = GetPlayerAchievement(23)) {
        EXPECT_EQ(achievement->GetProgress(), 2) << "the highest rank reached";
    }
    // A little over twice the flight's time, enough for the star to return and the phase to become
    // idle.
    Frames(*bar, 105);
    EXPECT_EQ(bar->GetRankUpPhase(), ExperienceProgressPanel::kIdle);
    EXPECT_EQ(bar->GetStarOffset().x, 0.0f);
}

TEST_F(ExperiencePanelsTest, OnePointShortOfTheNeedChangesNothing)
{
    SetPlayer(1, 50);
    auto bar = MakeBar();
    TakeSent();
    // 100 - 99 leaves 1, the value expected in temp:ExpNeeded. The 300 frames are far more than
    // filling and flight would take, so a rank change would show.
    gameInfo.setLocalInt("Experience", 99);
    Frames(*bar, 300);
    EXPECT_EQ(Rank(), 1);
    EXPECT_EQ(bar->GetLevelState(), ExperienceProgressPanel::kFollowing);
    EXPECT_EQ(bar->GetRankUpPhase(), ExperienceProgressPanel::kIdle);
    EXPECT_TRUE(TakeSent().empty());
    EXPECT_TRUE(QueuedPopups("RankUpPopupLayer").empty());
    EXPECT_EQ(gameInfo.getScopedString("temp:ExpNeeded", ""), "1");
    EXPECT_EQ(gameInfo.getScopedString("temp:NextLevel", ""), "2");
}

TEST_F(ExperiencePanelsTest, ALossPastTheTotalLeavesZeroAndLowersTheRankOneStepPerBarAnimation)
{
    SetPlayer(3, 400);
    auto bar = MakeBar();
    TakeSent();
    // 400 - 1000 would be -600, but the stored experience stops at 0.
    bar->AcceptMessage(Message("AddExperience", -1000));
    EXPECT_EQ(Experience(), 0);
    // Rank 3 begins at 300 and rank 2 at 100, so 0 is too little for both, and each step waits for
    // its own emptying of the bar. Rank 1 begins at 0, which ends the fall. Both steps send
    // OnIncreaseRank, but a fall opens no popup.
    const int first = FramesUntilRankChanges(*bar, 300);
    EXPECT_EQ(Rank(), 2);
    EXPECT_NEAR(first * kFrame, 0.5f, 0.05f) << "the bar empties before the rank falls";
    EXPECT_NE(FramesUntilRankChanges(*bar, 300), -1);
    EXPECT_EQ(Rank(), 1);
    EXPECT_EQ(FramesUntilRankChanges(*bar, 300), -1) << "rank 1 spans experience 0";
    EXPECT_EQ(CountSent("OnIncreaseRank"), 2);
    EXPECT_TRUE(QueuedPopups("RankUpPopupLayer").empty());
}

TEST_F(ExperiencePanelsTest, ARankChangeWaitsWhileAnotherLayerIsOnTop)
{
    SetPlayer(1, 50);
    auto bar = MakeBar();
    // 120 is past the need of 100, so only the layer on top can hold the rank back.
    gameInfo.setLocalInt("Experience", 120);
    topLayer = "PopupGroupLayer";
    Frames(*bar, 300);
    EXPECT_EQ(bar->GetRankUpPhase(), ExperienceProgressPanel::kIdle) << "the flight does not start";
    topLayer = "TankLayer";
    while (bar->GetRankUpPhase() != ExperienceProgressPanel::kFlight)
        Frames(*bar, 1);
    // Covered again during the flight. The top layer is asked twice, once before the star starts
    // and once at its arrival, and the rank has to wait at the second point too.
    topLayer = "PopupGroupLayer";
    Frames(*bar, 200);
    EXPECT_EQ(Rank(), 1) << "the star waits at the bar's end";
    EXPECT_EQ(bar->GetRankUpPhase(), ExperienceProgressPanel::kFlight);
    topLayer = "TankLayer";
    // The flight's time ran out while the layer was covered, so one uncovered frame is enough to
    // raise the rank.
    Frames(*bar, 1);
    EXPECT_EQ(Rank(), 2);
}

TEST_F(ExperiencePanelsTest, AnotherPlayerThreeRanksAheadIsRaisedAtOnceWithoutPopups)
{
    SetPlayer(1, 50);
    auto bar = MakeBar();
    TakeSent();
    SetPlayer(1, 800);  // need(3) = 700, need(4) = 1100
    // This message marks a different player, so the ranks are caught up inside the call without a
    // frame: 800 passes 100, 300 and 700 but not 1100. Without it the new experience would count
    // as a gain and bring a flight and a popup.
    bar->AcceptMessage(Message("OnPlayerSet"));
    EXPECT_EQ(Rank(), 4);
    EXPECT_TRUE(TakeSent().empty());
    Frames(*bar, 200);
    EXPECT_EQ(Rank(), 4);
    EXPECT_TRUE(QueuedPopups("RankUpPopupLayer").empty());
}

// Past its end the rank table grows; an empty table, or a rank whose next
// rank has no span, keeps the rank; a need that reaches the int limit ends
// the catching up.
TEST_F(ExperiencePanelsTest, RankTablesWithoutSpansNeitherLoopNorRaiseTheRank)
{
    // Marks a case whose final rank is not checked; it matters there that the climb ends.
    constexpr int kAnyRank = -1;
    // In the third table rank 1 ends at 100 and rank 2 would run from 100 to 100. Rank 1 is
    // therefore kept at 5000 experience, although the later need of 200 is passed as well.
    const struct Case {
        std::vector<RankEntry> ranks;
        int rank, experience, expectedRank;
    } cases[] = {
        {{}, 0, 0, 0},
        {{}, 3, 5000, 3},
        {{{0, 0}, {100, 0}, {100, 0}, {200, 0}}, 1, 5000, 1},
        {{{0, 0}, {100, 0}}, 1, INT_MAX, kAnyRank},
    };
    for (const Case& c : cases) {
        GameInfoTestAccess::Ranks() = c.ranks;
        SetPlayer(c.rank, c.experience);
        // Shared with the thread, so the promise stays alive even if the test gives up waiting and
        // leaves.
        auto built = std::make_shared<std::promise<void>>();
        std::future<void> done = built->get_future();
        // The panel is first built on a thread of its own, because an endless loop in the
        // constructor would otherwise hang the whole run. It is detached since joining such a
        // thread would hang as well.
        std::thread([built] {
            ExperienceProgressPanel panel(0, nullptr);
            built->set_value();
        }).detach();
        ASSERT_EQ(done.wait_for(std::chrono::seconds(5)), std::future_status::ready)
            << c.ranks.size() << " ranks: the panel is not built";
        // Building a panel may already have caught the rank up, so the case's start is set again
        // for the bar under test.
        SetPlayer(c.rank, c.experience);
        auto bar = MakeBar();
        Frames(*bar, 300);
        if (c.expectedRank != kAnyRank) {
            EXPECT_EQ(Rank(), c.expectedRank) << c.ranks.size() << " ranks";
        }
        // A need that overflowed would turn negative and show as a negative fraction or as a minus
        // sign in the text.
        EXPECT_GE(bar->GetExperienceFraction(), 0.0f);
        EXPECT_EQ(gameInfo.getScopedString("temp:ExpNeeded", "").find('-'), std::string::npos);
        // The bar dies at the end of this pass, and its pointer must not stay in the list for the
        // next one.
        screenPanels.clear();
    }
}

TEST_F(ExperiencePanelsTest, AClickOnTheBarOpensTheExperiencePopupWithTheExperienceStillNeeded)
{
    SetPlayer(2, 120);
    auto bar = MakeBar();
    TakeSent();
    // Both lists are emptied, so the single message and the single popup below come from the
    // click.
    TakeQueuedMessages();
    Mouse(780, 722);
    EXPECT_TRUE(Press(*bar));
    EXPECT_EQ(bar->Played("ExpPanelDown"), 1);
    EXPECT_EQ(CountSent("ActivateCursorMode"), 1);
    const std::vector<Message> popups = QueuedPopups("ExperiencePanelPopupLayer");
    ASSERT_EQ(popups.size(), 1u);
    VariableSet variables = popups[0].getVariables();
    EXPECT_EQ(variables.getString("name"), "ExperiencePopup");
    // Rank 2 ends at 300, and 300 - 120 = 180.
    EXPECT_EQ(variables.getString("ExperienceNeeded"), "180");
    Mouse(700, 600);
    EXPECT_FALSE(Press(*bar)) << "off the bar's pictures";
}

TEST_F(ExperiencePanelsTest, DeveloperKeysMoveToTheMiddleOfTheNextOrPreviousRankAndTheWheelBy100s)
{
    gameInfo.setGlobalBool("devMode", true);
    SetPlayer(1, 50);
    auto bar = MakeBar();
    // Key 45 steps down and 43 up, and each sets the experience to the middle of the new rank:
    // (100 + 300) / 2 = 200 for rank 2, (0 + 100) / 2 = 50 for rank 1. At rank 1 the step down
    // does nothing.
    bar->AcceptMessage(Message("KeyPress", "45"));
    EXPECT_EQ(Rank(), 1) << "not below rank 1";
    EXPECT_EQ(Experience(), 50);
    bar->AcceptMessage(Message("KeyPress", "43"));
    EXPECT_EQ(Rank(), 2);
    EXPECT_EQ(Experience(), 200);
    bar->AcceptMessage(Message("KeyPress", "45"));
    EXPECT_EQ(Rank(), 1);
    EXPECT_EQ(Experience(), 50);
    {
        HeldKey e(SDL_SCANCODE_E, SDLK_e);  // E held: the wheel adds 100 a step
        bar->MouseWheel(2);
        EXPECT_EQ(Experience(), 250);
        // From 250 three steps down would give -50; the experience stops at 0.
        bar->MouseWheel(-3);
        EXPECT_EQ(Experience(), 0);
    }
    // The key was released at the end of the block above, so the same wheel now has no effect.
    bar->MouseWheel(1);
    EXPECT_EQ(Experience(), 0) << "without E the wheel changes nothing";
    // The flag is a global variable, so it is switched off again for the tests that follow.
    gameInfo.setGlobalBool("devMode", false);
}

TEST_F(ExperiencePanelsTest, ABarElementWithoutChildrenStillMakesAnEmptyBar)
{
    SetPlayer(1, 50);
    ExperienceProgressPanel bar(0, nullptr);
    // The bar object has to exist even without pictures, as the frames run on it. With nothing
    // drawn, the point that hits the full bar hits nothing here.
    Load(bar, "<panel x='760' y='710'/>");
    Frames(bar, 3);
    EXPECT_NE(bar.GetBar(), nullptr);
    EXPECT_EQ(bar.GetPopupName(), "");
    EXPECT_FALSE(bar.HitTest(IPoint(780, 722)));
}

TEST_F(ExperiencePanelsTest, ARisingTextOf25HasTheIconAndThreeCharactersThatEnd50PixelsHigher)
{
    // The star panel is given no bar; its rising texts have to work without one.
    ExperienceStarPanel star(1, nullptr);
    Load(star, kStarElement);
    Message text("AddExperienceText");
    text.getVariables().setFPoint("Position", FPoint(400.0f, 300.0f));
    text.getVariables().setInt("Exp", 25);
    star.AcceptMessage(text);
    ASSERT_EQ(star.GetTexts().size(), 1u);
    const auto& letters = star.GetTexts()[0]->GetLetters();
    // One letter for the icon, then one for each character of "+25", so each can move on its own
    // curves.
    ASSERT_EQ(letters.size(), 4u);
    EXPECT_NE(letters[0]->icon, nullptr);
    EXPECT_EQ(letters[0]->printer, nullptr);
    const char* const characters[] = {"+", "2", "5"};
    for (int i = 1; i < 4; ++i) {
        ASSERT_NE(letters[std::size_t(i)]->printer, nullptr);
        EXPECT_EQ(letters[std::size_t(i)]->printer->text, characters[i - 1]);
    }
    // g = 1, 0.5, 0, 0.5: opaque from 0.2 + 0.15 g to 0.8 - 0.15 g.
    const float g[] = {1.0f, 0.5f, 0.0f, 0.5f};
    // With g = 1 the icon is opaque from 0.35 to 0.65 of its time, with g = 0 the "2" from 0.2 to
    // 0.8. The letters next to it lie between, from 0.275 to 0.725, so the row appears from the
    // "2" outwards and fades towards it.
    for (std::size_t i = 0; i < 4; ++i) {
        const FlyText::Letter& letter = *letters[i];
        EXPECT_NEAR(letter.alphaCurve.getGlobalFrame(0.2f + 0.15f * g[i]), 1.0f, 1e-4f) << i;
        EXPECT_NEAR(letter.alphaCurve.getGlobalFrame(0.8f - 0.15f * g[i]), 1.0f, 1e-4f) << i;
        EXPECT_NEAR(letter.scaleCurve.getGlobalFrame(0.2f + 0.15f * g[i]), 1.3f, 1e-4f) << i;
        EXPECT_FLOAT_EQ(letter.positionCurve.getGlobalFrame(0.0f).y, 300.0f) << i;
        EXPECT_FLOAT_EQ(letter.positionCurve.getGlobalFrame(1.0f).y, 350.0f) << i;
        EXPECT_FLOAT_EQ(letter.duration, 1.7f);
    }
    EXPECT_LT(letters[0]->positionCurve.getGlobalFrame(0.0f).x, 400.0f) << "the row is centred on the point";
    // Just short of the 1.7 seconds a letter lasts; the next 0.02 makes 1.71 and removes the text.
    star.UpdateTexts(1.69f);
    EXPECT_EQ(star.GetTexts().size(), 1u);
    star.UpdateTexts(0.02f);
    EXPECT_TRUE(star.GetTexts().empty());

    star.AcceptMessage(Message("AddExperienceText"));
    EXPECT_TRUE(star.GetTexts().empty()) << "without position and amount";
}

TEST_F(ExperiencePanelsTest, AClickOnTheStarOpensThePopupThroughTheScreenButIsNotTaken)
{
    SetPlayer(1, 50);
    auto bar = MakeBar();
    // The unique_ptr owns the bar, so this shared pointer gets a deleter that does nothing;
    // otherwise the bar would be deleted twice. The later star tests that need a bar do the same.
    Heard<ExperienceStarPanel> star(1, std::shared_ptr<ExperienceProgressPanel>(bar.get(), [](auto*) {}));
    Load(star, kStarElement);
    Frames(star, 2);
    TakeSent();
    TakeQueuedMessages();
    Mouse(742, 722);
    star.MouseMove(Core::inputSystem.GetMousePos());
    EXPECT_TRUE(star.IsHovered());
    EXPECT_FALSE(Press(star));
    EXPECT_FALSE(star.IsHovered());
    EXPECT_FLOAT_EQ(star.GetHoverGlow(), 0.05f);
    // The star does not call the bar itself: its message goes to the screen, which passes it to
    // the bar in screenPanels, and the bar queues the popup. The press still returns false, so it
    // stays free for others.
    EXPECT_EQ(CountSent("ExperienceProgressPanelClick"), 1);
    EXPECT_EQ(QueuedPopups("ExperiencePanelPopupLayer").size(), 1u) << "the bar opened it";
    Mouse(742 - 25, 722 + 24);
    EXPECT_FALSE(star.HitTest(Core::inputSystem.GetMousePos())) << "a transparent corner of the picture";
}

TEST_F(ExperiencePanelsTest, HoveringTheStarOrTheBarSoundsOnceUntilTheGlowHasFaded)
{
    SetPlayer(1, 50);
    auto bar = MakeBar();
    Heard<ExperienceStarPanel> star(1, std::shared_ptr<ExperienceProgressPanel>(bar.get(), [](auto*) {}));
    Load(star, kStarElement);
    // This point is on the bar, as the click test shows, so the hover reaches the star panel
    // through the bar it was given.
    star.MouseMove(IPoint(780, 722));
    for (int i = 0; i < 100; ++i) {
        star.MouseMove(IPoint(800, 722));
        Frames(star, 1);
    }
    EXPECT_EQ(star.Played("ExpPanelMove"), 1);
    EXPECT_FLOAT_EQ(star.GetHoverGlow(), 1.0f);
    star.MouseMove(IPoint(500, 300));
    // 20 frames away leave part of the glow, and coming back in that time is no new hover. The 40
    // frames further down let it reach zero, which allows the sound again.
    Frames(star, 20);
    star.MouseMove(IPoint(800, 722));
    Frames(star, 5);
    EXPECT_EQ(star.Played("ExpPanelMove"), 1) << "the glow had not faded";
    star.MouseMove(IPoint(500, 300));
    Frames(star, 40);
    star.MouseMove(IPoint(800, 722));
    Frames(star, 1);
    EXPECT_EQ(star.Played("ExpPanelMove"), 2);
}

TEST_F(ExperiencePanelsTest, AnArrivingStarSwellsTheRankStarAndBurstsWhereItIsDrawn)
{
    ExperienceStarPanel star(1, nullptr);
    Load(star, kStarElement);
    Frames(star, 2);
    star.AcceptMessage(Message("XpStarArrived"));
    EXPECT_FLOAT_EQ(star.GetPulseVelocity(), 2.0f);
    EXPECT_NE(star.GetEffects().FindLatest("XpStarEnd"), nullptr);
    // The pulse rises and falls within these 50 frames, so its peak has to be caught along the
    // way; the last value alone would be 0.
    float highest = 0.0f;
    for (int i = 0; i < 50; ++i) {
        Frames(star, 1);
        highest = std::max(highest, star.GetPulse());
    }
    EXPECT_GT(highest, 0.5f);
    EXPECT_EQ(star.GetPulse(), 0.0f) << "shrunk back";
    EXPECT_EQ(star.GetStarOffset().x, 0.0f) << "no bar: the star keeps its place";
}

TEST_F(ExperiencePanelsTest, TheStarsInTheTankReadTheBarThroughTheScreensHook)
{
    EXPECT_FALSE(XpStar::GetBarView().onScreen) << "no screen: the stars hold";
    XpStar::SetBarHook([] {
        ExperienceBarView view;
        view.onScreen = true;
        view.starOffset = FPoint(40.0f, 0.0f);
        return view;
    });
    EXPECT_TRUE(XpStar::GetBarView().onScreen);
    EXPECT_EQ(XpStar::GetBarView().starOffset.x, 40.0f);
    // The hook is static and would outlive the test, so it is removed for the next one.
    XpStar::SetBarHook(nullptr);
}

}  // namespace
