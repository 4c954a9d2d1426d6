// End-to-end checks of a player's hand over more than one level: the
// program starts in the hidden-object mode on a copy of data/ in a test
// process of its own, with a new player and mouse input alone. A level won
// without a hint after one won with a hint pays the no-hint bonus.
#include "app/GameMain.h"
#include "core/math/Random.h"
#include "fixtures/DrivenGameApplication.h"
#include "fixtures/Match3ScreenRun.h"
#include "gui/GUIManager.h"
#include "gui/Layer.h"
#include "gui/ScreenImpl.h"
#include "hiddenobject/ISpyField.h"
#include "hiddenobject/ISpyItem.h"
#include "hiddenobject/ISpyWidget.h"
#include "ISpyHand.h"
#include "ISpyItemPoint.h"
#include "sprites/DisplayObject2D.h"
#include "statistics/ISpyStatistics.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

const IPoint kQuickPlayButton(512, 524);    // the main menu's Play
const IPoint kQuickTankPlayButton(880, 60);  // the tank's "play" panel
const IPoint kQuickHintButton(898, 103);
// Open water above the scene's items (y up): a click there finds nothing.
const IPoint kQuickMissPoint(512, 690);
// Beside the money panel: a click there finds nothing.
const IPoint kQuickQuietPoint(900, 760);

ISpyWidget* QuickScreen()
{
    if (!Core::guiManager.isLayerLoaded("ISpyLayer"))
        return nullptr;
    return dynamic_cast<ISpyWidget*>(Core::guiManager.getLayer("ISpyLayer")->getWidget("ISpyWidget"));
}

bool QuickSettled(const char* layer)
{
    return !Core::screen.IsLocked() && Core::screen.GetMainLayerName() == layer;
}

// The level's scene in place with its list shown.
bool QuickLevelShown()
{
    ISpyWidget* screen = QuickScreen();
    return screen && QuickSettled("ISpyLayer") && screen->bottomPanel->state == ISpyWidget::PanelManager::Shown;
}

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
        ISpyWidget* screen = QuickScreen();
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
                                 QuickScreen()->statisticsRecord.getVariables().getInt("noHintBonus"));
                             lastClick = frame;
                         }});
        for (int press = 0; press < 2; ++press)
            steps.push_back({[this] { return frame > lastClick + 120; }, [this] { Act(kQuickMissPoint); }});
    }

    std::map<const ISpyItem*, int> tries;
};

}  // namespace

// The first level: a hint, then every item. In the tank its Play opens the
// next level, won without a hint: its statistics pay the no-hint bonus again.
TEST(QuickPlayScreen, ALevelWonWithoutAHintAfterOneWonWithAHintPaysTheNoHintBonus)
{
    RunGameOnDataCopy([&](const TestSupport::TempDir& copy) {
        SkipSplashes(copy.Path());
        std::vector<int> noHintBonuses;
        std::vector<std::string> levels;
        auto make = [&](int show, bool fullScreen, const std::string& key) {
            auto app = std::make_unique<FinderApplication>(show, fullScreen, key);
            FinderApplication* driven = app.get();
            driven->steps.push_back({[] { return QuickSettled("MainMenu"); }, [] {
                                         Core::SeedRand(31);
                                         Click(kQuickPlayButton);
                                     }});
            driven->steps.push_back({[] { return QuickLevelShown(); },
                                     [driven, &levels] {
                                         levels.push_back(QuickScreen()->levelName);
                                         driven->Act(kQuickHintButton);
                                     }});
            driven->LeaveTheStatistics(noHintBonuses);
            // The tank's Play, pressed again a second later while the tank
            // does not answer yet (its tutorial, the level's coins dropping).
            driven->steps.push_back({[driven] {
                                         if (QuickLevelShown())
                                             return true;
                                         if (QuickSettled("TankLayer") && driven->frame > driven->lastClick + 60)
                                             driven->Act(kQuickTankPlayButton);
                                         return false;
                                     },
                                     [driven, &levels] {
                                         levels.push_back(QuickScreen()->levelName);
                                         driven->lastClick = driven->frame;
                                     }});
            driven->LeaveTheStatistics(noHintBonuses);
            driven->steps.push_back({[driven] { return driven->frame > driven->lastClick + 10; },
                                     [driven] { driven->Stop(); }});
            return std::unique_ptr<GameApplication>(std::move(app));
        };
        EXPECT_EQ(RunGame({"quillar3", "-ISpyMode"}, make), 0);

        ASSERT_EQ(levels.size(), 2u);
        EXPECT_NE(levels[0], levels[1]);
        ASSERT_EQ(noHintBonuses.size(), 2u);
        EXPECT_EQ(noHintBonuses[0], 0);
        EXPECT_EQ(noHintBonuses[1], 100);  // the level parameters' "Money_Hint"
        const std::string log = TestSupport::ReadWholeFile(copy.File("home/Tolmane/Velmorrand/log.htm"));
        EXPECT_EQ(log.find("ERROR"), std::string::npos);
        EXPECT_EQ(log.find("Bind Error"), std::string::npos);
        EXPECT_EQ(log.find("LUA: Error"), std::string::npos);
    });
}
