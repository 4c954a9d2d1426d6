/*
 * Checks the hints of a hidden-object level, from the flight object alone up to the button the
 * player presses. A hint request carries a start point; the field looks for a target among its
 * items, sends the flight there and gives up the bonus for playing without hints. The button adds
 * a refill time between two hints, and a separate timed hint puts sparkles on an item without
 * being asked. HintTest records the field's sounds and supplies items, and HintButtonTest builds
 * on it with pictures for the button. The tests advance time themselves through Update.
 */
#include "ScreenFixture.h"

#include "fixtures/RecordingDeviceScope.h"
#include "fixtures/WidgetPictures.h"

#include "core/math/Random.h"
#include "hiddenobject/ISpyDefinitions.h"
#include "hiddenobject/ISpyHint.h"
#include "hiddenobject/ISpyHintButton.h"
#include "hiddenobject/ISpyItem.h"
#include "hiddenobject/LevelDescription.h"
#include "state/GameInfo.h"
#include "scene/particles/EffectLibrary.h"
#include "scene/particles/EffectObserver.h"
#include "scene/particles/EffectsContainer.h"
#include "scene/particles/ParticleEffect.h"
#include "sprites/Sprite2D.h"
#include "widgets/UsualButton.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

TEST(ISpyHintFlight, BowsUpwardsAndEndsInAboutThreeSecondsWithItsSample)
{
    ISpyHint hint;
    std::vector<std::string> samples;
    hint.playSample = [&samples](const std::string& id) { samples.push_back(id); };
    hint.Start(898.0f, 103.0f, 100.0f, 600.0f);
    // The ends are (898, 103) and (100, 600): the control point's x is their middle, 499, and its
    // y of 680 is above both.
    EXPECT_FLOAT_EQ(hint.GetControlPoint().x, 499.0f);
    EXPECT_FLOAT_EQ(hint.GetControlPoint().y, 680.0f);
    float flown = 0.0f;
    // The bound of 10 s ends the loop if the flight doesn't. The time flown may be off by one step
    // of 0.1 s, hence the tolerance of 0.11.
    while (hint.IsFlying() && flown < 10.0f) {
        hint.Update(0.1f);
        flown += 0.1f;
    }
    EXPECT_NEAR(flown, 3.0f, 0.11f);
    EXPECT_EQ(samples, std::vector<std::string>{"ispy_hint_done"});
    // A mostly vertical flight bows sideways.
    hint.Start(500.0f, 100.0f, 450.0f, 600.0f);
    // 500 - 75 = 425, left of both ends, while y is the middle of 100 and 600.
    EXPECT_FLOAT_EQ(hint.GetControlPoint().x, 500.0f - 1.5f * 50.0f);
    EXPECT_FLOAT_EQ(hint.GetControlPoint().y, 350.0f);
}

class HintTest : public ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        // The field's sound hook is static and this lambda captures the fixture, so TearDown has
        // to replace it before the fixture is gone. The seed makes random picks repeat from run to
        // run.
        ISpyField::playSample = [this](const std::string& id) { samples.push_back(id); };
        Core::SeedRand(5);
    }
    void TearDown() override
    {
        ISpyField::playSample = [](const std::string&) {};
        ScreenTest::TearDown();
    }

    // The sprite has no picture, so the size is set by hand; an item at (80, 580) then has its
    // middle at (100, 600). It goes into both lists of the field, and the caller gets it back to
    // change it further.
    std::shared_ptr<ISpyItem> Item(const FPoint& at, bool grouped = false)
    {
        auto item = std::make_shared<ISpyItem>(std::make_shared<Sprite2D>("", at));
        item->width = item->height = 40.0f;
        item->hasGroup = grouped;
        item->group = grouped ? "pearls" : "";
        item->state = ISpyItem::ToFind;
        screen->field->items.push_back(item);
        screen->field->listItems.push_back(item);
        return item;
    }

    std::vector<std::string> samples;
};

TEST_F(HintTest, ShowHintFliesToAFindableItemAndCostsTheNoHintBonus)
{
    Start(ISpyLevelKind::Normal, 300, 0, 10);
    screen->field->items.clear();
    Item(FPoint(80.0f, 580.0f));  // its picture's middle at (100, 600)
    EXPECT_FLOAT_EQ(screen->field->FindHintTarget().x, 100.0f);
    EXPECT_FLOAT_EQ(screen->field->FindHintTarget().y, 600.0f);
    ASSERT_TRUE(screen->field->IsHintAllowed());
    Message hint("ShowHint");
    hint.getVariables().setFPoint("pos", FPoint(898.0f, 103.0f));
    screen->AcceptMessage(hint);
    EXPECT_FALSE(screen->field->IsHintAllowed());
    EXPECT_TRUE(screen->field->hintEffect->IsFlying());
    EXPECT_FLOAT_EQ(screen->field->hintEffect->GetControlPoint().x, 499.0f);
    EXPECT_EQ(samples.front(), "ispy_press_hint_button");
}

TEST_F(HintTest, WithNothingLeftToFindShowHintFliesNowhereSilentlyButTheBonusIsLost)
{
    Start(ISpyLevelKind::Normal, 300, 10, 10);
    Message hint("ShowHint");
    hint.getVariables().setFPoint("pos", FPoint(898.0f, 103.0f));
    screen->AcceptMessage(hint);
    // The bonus goes with the request itself, even though no flight starts.
    EXPECT_FALSE(screen->field->IsHintAllowed());
    EXPECT_FALSE(screen->field->hintEffect->IsFlying());
    EXPECT_THAT(samples, ::testing::Not(::testing::Contains("ispy_press_hint_button")));
    // Only shells left: no target either.
    Start(ISpyLevelKind::Normal, 300, 0, 10);
    screen->field->items.clear();
    // hasGroup stays false here, so it is the group's name that rules the shell out. A target x of
    // 0 stands for none.
    Item(FPoint(100.0f, 100.0f))->group = "shells";
    EXPECT_EQ(screen->field->FindHintTarget().x, 0.0f);
}

TEST_F(HintTest, ASilhouetteLevelHintsOnlyAtItsFirstEightItemsWithoutGroup)
{
    Start(ISpyLevelKind::Silhouette, 300, 0, 10);
    screen->field->levelKind = ISpyLevelKind::Silhouette;
    screen->field->items.clear();
    // The middles run from 20 to 130 in steps of 10; the first eight end at 90, the 70 + 20 below.
    for (int i = 0; i < 12; ++i)
        Item(FPoint(float(10 * i), 0.0f));
    std::set<float> targets;
    // Picks are random, so 200 of them are collected: enough for the eight allowed items to turn
    // up, and for a ninth to show itself if it could be chosen.
    for (int pick = 0; pick < 200; ++pick)
        targets.insert(screen->field->FindHintTarget().x);
    EXPECT_EQ(targets.size(), 8u);
    EXPECT_LE(*targets.rbegin(), 70.0f + 20.0f);
}

TEST_F(HintTest, TheTimedHintEndsOnAPictureWithoutOpaquePixelsAndNeverRunsInDiverLevels)
{
    Start(ISpyLevelKind::Normal, 300, 0, 10);
    screen->field->items.clear();
    Item(FPoint(100.0f, 100.0f));  // a sprite without picture: no opaque pixel
    screen->field->ShowTimedHint();  // returns: each sparkle falls back to the middle
    SUCCEED();
    Start(ISpyLevelKind::Diver, 300, 0, 10);
    screen->field->levelKind = ISpyLevelKind::Diver;
    screen->field->levelFinished = 0;
    screen->field->randomHintCountdown = 0.0f;
    screen->field->Update(0.1f);
    EXPECT_GT(screen->field->randomHintCountdown, 0.0f);  // restarted, no sparkles in a diver level
}

// The timed hint's period from the level parameters; none, or one not above
// 0, would start its sparkles every frame: it waits 40 s then.
TEST_F(HintTest, TheTimedHintWaitsFortySecondsWithoutAPeriodAboveZero)
{
    struct Case {
        const char* parameter;
        float delay;
    };
    LevelDescription level;  // without a file: only the parameters are read
    level.id = "none";
    level.path = "ISpy/Levels/none.xml";
    for (const Case& c : {Case{"", 40.0f}, Case{"randomHintDelay = -5,", 40.0f}, Case{"randomHintDelay = 0,", 40.0f},
                          Case{"randomHintDelay = 12,", 12.0f}}) {
        // A parameter brings its own trailing comma, so the table is valid Lua with or without
        // one. Run gives back an empty string when the script went through.
        ASSERT_EQ(Run(std::string("function GetISpyParameters(level) return { gameMode = 0, Level_Time_Limit = 300, ") +
                      c.parameter + " Money_Max_Time_Bonus = 500, Money_Quantum_Time_Bonus = 50 } end"),
                  "");
        // Has to come between the script and LoadLevel, so that the level is loaded with the new
        // parameters.
        gameInfo.UpdateISpyParameters();
        screen->field->LoadLevel(level, ISpyLevelKind::Normal, false);
        EXPECT_FLOAT_EQ(screen->field->randomHintDelay, c.delay) << c.parameter;
        EXPECT_FLOAT_EQ(screen->field->randomHintCountdown, c.delay) << c.parameter;
    }
}

// A flight started while one is under way takes over: the old trail stops
// emitting where it is instead of hovering there until the new flight ends.
TEST_F(HintTest, ANewFlightEndsTheTrailOfTheOneUnderWay)
{
    ASSERT_TRUE(Core::EffectLibrary::LoadEffects(SampleData() + "/effects/ISpyBubbles.xml", "Common"));
    ISpyHint hint;
    hint.playSample = [](const std::string&) {};
    hint.Start(898.0f, 103.0f, 100.0f, 600.0f);
    hint.Update(1.0f);
    // Later used only as a key for IsAlive: once the trail has died, the pointer must not be
    // dereferenced.
    const ParticleEffect* firstTrail = hint.FindLatest("HintSleif");
    ASSERT_NE(firstTrail, nullptr);
    ASSERT_TRUE(hint.IsAlive(firstTrail));
    hint.Start(898.0f, 103.0f, 500.0f, 500.0f);
    // A second and a half of frames: the old trail's sparks die out.
    RecordingDeviceScope recording;
    // 1.5 s is long enough for the old sparks to die and short of the 3 s flight, so the new one
    // is still under way afterwards.
    for (int frame = 0; frame < 15; ++frame) {
        hint.Update(0.1f);
        hint.Draw();
        Core::effectObserver.Update(0.1f);
    }
    EXPECT_FALSE(hint.IsAlive(firstTrail));
    EXPECT_TRUE(hint.IsFlying());
    EXPECT_TRUE(hint.IsAlive(hint.FindLatest("HintSleif")));
    hint.KillAll();
}

// The field's hint button over pictures 64 px square, all opaque, and one
// findable item; the refill is a minute.
class HintButtonTest : public HintTest {
protected:
    void SetUp() override
    {
        HintTest::SetUp();
        // A static initialiser runs once per process, so the four textures are declared once,
        // however many tests use the fixture.
        static const bool declared = [] {
            const std::string picture = WidgetTest::Picture(64, 64, [](int, int) { return 0xFF2F7FB8u; });
            for (const char* look : {"Up", "Over", "Down", "Inactive"})
                WidgetTest::DeclareTexture(std::string("ISpyHint") + look, picture);
            return true;
        }();
        ASSERT_TRUE(declared);
        // Creates the field after the textures are declared, so that its button can find them.
        // Start and the item come later, as they act on this field.
        screen->CreateField();
        Start(ISpyLevelKind::Normal, 300, 0, 10);
        screen->field->items.clear();
        Item(FPoint(100.0f, 600.0f));
        Button().Restart(60.0f);
    }

    ISpyHintButton& Button() { return *screen->field->hintButton; }
    // Goes through the field like a player's click; false means that it was a miss.
    bool Press(const IPoint& point) { return screen->field->MouseDown(point); }

    RecordingDeviceScope recording;
    const IPoint onButton{898, 103};
};

TEST_F(HintButtonTest, APressFliesAHintCountsItAndLaterPressesOnTheRefillingButtonAreTakenWithoutAMiss)
{
    // gameInfo outlives a single test, so the count is compared with its value at the start.
    const int usedBefore = gameInfo.GetStat("UsedHints");
    EXPECT_EQ(Button().GetProgressCorner().x, 898 - 32);
    EXPECT_EQ(Button().GetProgressCorner().y, 103 - 32);
    ASSERT_TRUE(Press(onButton));
    EXPECT_FALSE(Button().IsAvailable());
    EXPECT_TRUE(Button().GetButton().IsInactive());
    EXPECT_FLOAT_EQ(Button().GetRefillLeft(), 60.0f);
    EXPECT_TRUE(screen->field->hintEffect->IsFlying());
    EXPECT_FALSE(screen->field->IsHintAllowed());
    EXPECT_EQ(gameInfo.GetStat("UsedHints"), usedBefore + 1);
    samples.clear();
    EXPECT_TRUE(Press(onButton));
    EXPECT_TRUE(samples.empty());  // neither a second hint nor a wrong click
    EXPECT_EQ(gameInfo.GetStat("UsedHints"), usedBefore + 1);
    EXPECT_FALSE(Press(IPoint(898, 300)));  // off the button: a miss
    EXPECT_EQ(samples, std::vector<std::string>{"ispy_wrong_click"});
}

TEST_F(HintButtonTest, TheRefillEndsAfterNinetyOnePercentAndTheNextDrawMakesTheButtonReady)
{
    // Before the first press the countdown stands full: the progress picture is drawn at fill 0.
    screen->field->Update(30.0f);
    EXPECT_FLOAT_EQ(Button().GetRefillLeft(), 60.0f);
    EXPECT_EQ(Button().GetRefillProgress(), 0.0f);
    ASSERT_TRUE(Press(onButton));
    float waited = 0.0f;
    while (Button().GetRefillLeft() > 0.0f && waited < 100.0f) {
        screen->field->Update(0.1f);
        waited += 0.1f;
    }
    // 0.91 * 60 = 54.6 s; the tolerance is one step of 0.1 and a little rounding.
    EXPECT_NEAR(waited, 54.6f, 0.11f);
    // A refill at 0 isn't enough: the button becomes ready in Draw, and until then it stays
    // unavailable.
    EXPECT_FALSE(Button().IsAvailable());
    Button().Draw();
    EXPECT_TRUE(Button().IsAvailable());
    EXPECT_FALSE(Button().GetButton().IsInactive());
    EXPECT_TRUE(Press(onButton));
    EXPECT_FALSE(Button().IsAvailable());
}

// An item 40 px square opaque in its right half only: every sparkle of the
// timed hint is on that half.
TEST_F(HintButtonTest, TheTimedHintsSparklesLandOnTheItemsOpaquePixels)
{
    ASSERT_TRUE(Core::EffectLibrary::LoadEffects(SampleData() + "/effects/ISpyBubbles.xml", "Common"));
    const std::string id = WidgetTest::FreshId("HalfOpaque");
    WidgetTest::DeclareTexture(id, WidgetTest::Picture(40, 40, [](int x, int) { return x < 20 ? 0u : 0xFFFFFFFFu; }));
    screen->field->items.clear();
    // Placed at x 300 with opaque columns 20 to 39, so sparkles belong from 320 up to, but not
    // including, 340.
    auto item = std::make_shared<ISpyItem>(std::make_shared<Sprite2D>("", id, FPoint(300.0f, 200.0f)));
    item->width = item->height = 40.0f;
    item->state = ISpyItem::ToFind;
    screen->field->items.push_back(item);
    // Repeated, since a single round could land on the opaque half by chance.
    for (int round = 0; round < 20; ++round) {
        screen->field->ShowTimedHint();
        for (const char* name : {"TimedHint", "TimedHint2"}) {
            const ParticleEffect* sparkle = ISpyField::hintSparkles.FindLatest(name);
            ASSERT_NE(sparkle, nullptr) << name;
            EXPECT_GE(sparkle->x, 320.0f) << name;
            EXPECT_LT(sparkle->x, 340.0f) << name;
            EXPECT_GE(sparkle->y, 200.0f) << name;
            EXPECT_LT(sparkle->y, 240.0f) << name;
        }
    }
    // hintSparkles is static and would carry its effects into the next test.
    ISpyField::hintSparkles.KillAll();
}

TEST_F(HintButtonTest, ALevelWithoutRefillTimeIsReadyAgainAtOnce)
{
    // Even with no time to wait, the button is made ready by an update followed by a draw, as
    // after a full refill.
    Button().Restart(0.0f);
    ASSERT_TRUE(Press(onButton));
    screen->field->Update(0.1f);
    Button().Draw();
    EXPECT_TRUE(Button().IsAvailable());
}

}  // namespace

namespace {

// The effects the timer, the money panel and the hints start are in the
// sample data the mode loads.
TEST_F(HintTest, TheSampleDataHoldsTheTimerPanelAndHintEffects)
{
    ASSERT_TRUE(Core::EffectLibrary::LoadEffects(SampleData() + "/effects/ISpyBubbles.xml", "Common"));
    EffectsContainer effects;
    // The effects are looked up by these exact names; a null result means that the loaded library
    // lacks one.
    for (const char* name : {"TimerBubbles", "GetShell", "HintSleif", "HintShow", "TimedHint", "TimedHint2", "HintPressed",
                             "HintRefill"})
        EXPECT_NE(effects.AddEffect(name), nullptr) << name;
    effects.KillAll();
}

}  // namespace
