// End-to-end checks of a player's quick hand and of the no-hint bonus across
// levels: the program starts in the hidden-object mode on a copy of data/ in
// a test process of its own, with a new player and mouse input alone. Two
// clicks in quick succession, the second of which the window reports as a
// double click, are each judged as a click on the scene; after the first
// level, one press on the tank's Play opens the next, and that level, won
// without a hint after one won with a hint, pays the no-hint bonus.
#include "app/GameMain.h"
#include "core/math/Random.h"
#include "fixtures/DrivenGameApplication.h"
#include "fixtures/Match3ScreenRun.h"
#include "hiddenobject/ISpyField.h"
#include "hiddenobject/ISpyItem.h"
#include "hiddenobject/ISpyWidget.h"
#include "ISpyHand.h"
#include "ISpyItemPoint.h"
#include "fixtures/TankScreenRun.h"
#include "sprites/DisplayObject2D.h"
#include "statistics/ISpyStatistics.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <limits>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using Hand = ISpyHandApplication;

const IPoint kQuickPlayButton(512, 524);    // the main menu's Play
const IPoint kQuickHintButton(898, 103);
// Open water above the scene's items (y up): a click there finds nothing.
const IPoint kQuickMissPoint(512, 690);
// Beside the money panel: a click there finds nothing.
const IPoint kQuickQuietPoint(900, 760);
constexpr int kQuickGap = 12;  // frames between the two quick clicks: 0.2 s

// The run's log holds no line of a failure.
void ExpectCleanLog(const TestSupport::TempDir& copy)
{
    const std::string log = TestSupport::ReadWholeFile(copy.File("home/Tolmane/Velmorrand/log.htm"));
    for (const char* failure : {"ERROR", "Bind Error", "Resource not found", "ASSERTION", "LUA"})
        EXPECT_EQ(log.find(failure), std::string::npos) << failure;
}

bool ItemFound(const ISpyItem& item)
{
    return item.state != ISpyItem::ToFind;
}

// The two listed items (shells aside) whose pictures lie nearest each other.
std::pair<std::shared_ptr<ISpyItem>, std::shared_ptr<ISpyItem>> NearestPair(const ISpyField& field)
{
    std::pair<std::shared_ptr<ISpyItem>, std::shared_ptr<ISpyItem>> nearest;
    float best = std::numeric_limits<float>::max();
    for (const auto& a : field.listItems)
        for (const auto& b : field.listItems) {
            if (a == b || a->IsShell() || b->IsShell())
                continue;
            const float distance = FPoint(PointOnItem(*a)).Distance(FPoint(PointOnItem(*b)));
            if (distance < best) {
                best = distance;
                nearest = {a, b};
            }
        }
    return nearest;
}

struct QuickOutcome {
    std::string first, second;  // the ids of the two items clicked
    float apart = 0.0f;         // pixels between the two clicks
    bool firstFound = false, secondFound = false;
    int foundCount = 0;
    std::size_t marksBefore = 0, marksAfter = 0;
    int missesAfterFirst = -1, missesAfterSecond = -1;
};

}  // namespace

// Two items clicked 0.2 s apart are both found; two misses 0.2 s apart
// both leave their mark and the second counts towards the lock.
TEST(QuickPlayScreen, TwoClicksAFifthOfASecondApartAreEachJudged)
{
    RunGameOnDataCopy([&](const TestSupport::TempDir& copy) {
        SkipSplashes(copy.Path());
        QuickOutcome outcome;
        auto make = [&](int show, bool fullScreen, const std::string& key) {
            auto app = std::make_unique<ISpyHandApplication>(3000, show, fullScreen, key, kQuickQuietPoint);
            ISpyHandApplication* driven = app.get();
            auto pair = std::make_shared<std::pair<std::shared_ptr<ISpyItem>, std::shared_ptr<ISpyItem>>>();
            driven->steps.push_back({[] { return Hand::Settled("MainMenu"); }, [] {
                                         Core::SeedRand(23);  // the same scene in every run
                                         Click(kQuickPlayButton);
                                     }});
            driven->steps.push_back({[] { return Hand::LevelShown(); },
                                     [driven, pair, &outcome] {
                                         *pair = NearestPair(*Hand::Screen()->field);
                                         outcome.first = pair->first->id;
                                         outcome.second = pair->second->id;
                                         outcome.apart = FPoint(PointOnItem(*pair->first))
                                                             .Distance(FPoint(PointOnItem(*pair->second)));
                                         driven->Act(PointOnItem(*pair->first));
                                     }});
            driven->steps.push_back({[driven] { return driven->frame >= driven->lastClick + kQuickGap; },
                                     [driven, pair] {
                                         QuickSecondClick(PointOnItem(*pair->second));
                                         driven->lastClick = driven->frame;
                                     }});
            // Past the run of misses the finds opened: the first miss opens a new one.
            driven->steps.push_back({[driven] { return driven->frame > driven->lastClick + 180; },
                                     [driven, pair, &outcome] {
                                         const ISpyField& field = *Hand::Screen()->field;
                                         outcome.firstFound = ItemFound(*pair->first);
                                         outcome.secondFound = ItemFound(*pair->second);
                                         outcome.foundCount = ISpyField::foundCount;
                                         outcome.marksBefore = field.missClicks.size();
                                         driven->Act(kQuickMissPoint);
                                     }});
            driven->steps.push_back({[driven] { return driven->frame >= driven->lastClick + kQuickGap; },
                                     [driven, &outcome] {
                                         outcome.missesAfterFirst = Hand::Screen()->field->missCount;
                                         QuickSecondClick(kQuickMissPoint + IPoint(6, 0));
                                         driven->lastClick = driven->frame;
                                     }});
            driven->steps.push_back({[driven] { return driven->frame > driven->lastClick + 2; },
                                     [driven, &outcome] {
                                         const ISpyField& field = *Hand::Screen()->field;
                                         outcome.missesAfterSecond = field.missCount;
                                         outcome.marksAfter = field.missClicks.size();
                                         driven->Stop();
                                     }});
            return std::unique_ptr<GameApplication>(std::move(app));
        };
        EXPECT_EQ(RunGame({"quillar3", "-ISpyMode"}, make), 0);

        SCOPED_TRACE(outcome.first + " then " + outcome.second + ", " + std::to_string(outcome.apart) + " px apart");
        EXPECT_LT(outcome.apart, 150.0f);
        EXPECT_TRUE(outcome.firstFound);
        EXPECT_TRUE(outcome.secondFound);
        EXPECT_EQ(outcome.foundCount, 2);
        EXPECT_EQ(outcome.marksAfter, outcome.marksBefore + 2);
        EXPECT_EQ(outcome.missesAfterFirst, 0);
        EXPECT_EQ(outcome.missesAfterSecond, 1);
        ExpectCleanLog(copy);
    });
}

namespace {

// A hand that finds every listed item: the item the tutorial waits for when
// it waits for one, else the item still to find that was clicked least often,
// a quarter of a second after the last click.
class FinderApplication : public ISpyHandApplication {
public:
    FinderApplication(int show, bool fullScreen, const std::string& key)
        : ISpyHandApplication(60 * 120, show, fullScreen, key, kQuickQuietPoint)
    {
    }

    // True once the statistics screen shows.
    bool FindNext()
    {
        ISpyWidget* screen = Screen();
        if (screen->statistics)
            return true;
        if (frame < lastClick + 15)
            return false;
        ISpyField& field = *screen->field;
        if (field.IsTutorialAwaitingItem() && field.tutorialItem) {
            Act(PointOnItem(*field.tutorialItem));
            return false;
        }
        if (ClickTutorialAway())
            return false;
        std::shared_ptr<ISpyItem> next;
        for (const auto& item : field.listItems)
            if (item->state == ISpyItem::ToFind && (!next || tries[item.get()] < tries[next.get()]))
                next = item;
        if (next) {
            ++tries[next.get()];
            Act(PointOnItem(*next));
        }
        return false;
    }

    // The statistics' no-hint bonus, then a press that skips the show and
    // one that closes it, on to the tank.
    void LeaveTheStatistics(std::vector<int>& noHintBonuses)
    {
        steps.push_back({[this] { return FindNext(); },
                         [this, &noHintBonuses] {
                             noHintBonuses.push_back(
                                 Screen()->statisticsRecord.getVariables().getInt("noHintBonus"));
                             lastClick = frame;
                         }});
        for (int press = 0; press < 2; ++press)
            steps.push_back({[this] { return frame > lastClick + 120; }, [this] { Act(kQuickMissPoint); }});
    }

    std::map<const ISpyItem*, int> tries;
};

}  // namespace

// The first level: a hint, then every item. Back in the tank, its Play is
// pressed once, as soon as it looks pressable, the way a real click arrives:
// the next level opens, whatever coins are falling and whatever the tutorial
// shows (while the tutorial's guide swims in, the tutorial keeps presses
// from the HUD, and Play looks faded). That level, won without a hint, pays
// the no-hint bonus again.
TEST(QuickPlayScreen, ALevelWonWithoutAHintAfterOneWonWithAHintPaysTheNoHintBonus)
{
    RunGameOnDataCopy([&](const TestSupport::TempDir& copy) {
        SkipSplashes(copy.Path());
        std::vector<int> noHintBonuses;
        std::vector<std::string> levels;
        TankPlayPress press;
        auto make = [&](int show, bool fullScreen, const std::string& key) {
            auto app = std::make_unique<FinderApplication>(show, fullScreen, key);
            FinderApplication* driven = app.get();
            driven->steps.push_back({[] { return Hand::Settled("MainMenu"); }, [] {
                                         Core::SeedRand(31);
                                         Click(kQuickPlayButton);
                                     }});
            driven->steps.push_back({[] { return Hand::LevelShown(); },
                                     [driven, &levels] {
                                         levels.push_back(Hand::Screen()->levelName);
                                         driven->Act(kQuickHintButton);
                                     }});
            driven->LeaveTheStatistics(noHintBonuses);
            PressTheTanksPlayOnce(*driven, press);
            driven->steps.push_back({[] { return Hand::LevelShown(); },
                                     [driven, &levels] {
                                         levels.push_back(Hand::Screen()->levelName);
                                         driven->lastClick = driven->frame;
                                     }});
            driven->LeaveTheStatistics(noHintBonuses);
            driven->steps.push_back({[driven] { return driven->frame > driven->lastClick + 10; },
                                     [driven] { driven->Stop(); }});
            return std::unique_ptr<GameApplication>(std::move(app));
        };
        EXPECT_EQ(RunGame({"quillar3", "-ISpyMode"}, make), 0);

        SCOPED_TRACE("Play pressed with the tutorial's step \"" + press.step + "\" in state " +
                     std::to_string(press.tutorialState) + ", " + std::to_string(press.coins) + " coins in the tank");
        EXPECT_EQ(press.heldFramesLookingPressable, 0);
        EXPECT_GT(press.heldFramesLookingHeld, 0) << "the tutorial's guide swam in as the tank came back";
        ASSERT_EQ(levels.size(), 2u) << "one press on the tank's Play opens the next level";
        EXPECT_NE(levels[0], levels[1]);
        ASSERT_EQ(noHintBonuses.size(), 2u);
        EXPECT_EQ(noHintBonuses[0], 0);
        EXPECT_EQ(noHintBonuses[1], 100);  // the level parameters' "Money_Hint"
        ExpectCleanLog(copy);
    });
}
