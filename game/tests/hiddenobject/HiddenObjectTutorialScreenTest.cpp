// End-to-end check of the hidden-object tutorial: a new player's first level
// in a test process of its own on a copy of data/. The welcome helper shows
// and holds the timer, a click once it may be hidden lets the timer run, and
// the item helper's arrow then points at the item the field picked. At half
// the level's time the clock helper holds the clock until it is clicked
// away, and its words say so.
#include "app/GameMain.h"
#include "fixtures/DrivenGameApplication.h"
#include "fixtures/Match3ScreenRun.h"
#include "gui/GUIManager.h"
#include "gui/Layer.h"
#include "gui/ScreenImpl.h"
#include "hiddenobject/ISpyField.h"
#include "hiddenobject/ISpyMoneyPanel.h"
#include "hiddenobject/ISpyItem.h"
#include "hiddenobject/ISpyTimer.h"
#include "hiddenobject/ISpyTutorialArrow.h"
#include "hiddenobject/ISpyTutorialPopup.h"
#include "hiddenobject/ISpyTutorialWidget.h"
#include "hiddenobject/ISpyWidget.h"
#include "ISpyHand.h"
#include "ISpyItemPoint.h"
#include "render/text/TText.h"
#include "sprites/DisplayObject2D.h"
#include "support/FreshProcess.h"
#include "support/ScopedEnvironment.h"
#include "support/TempDir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

const IPoint kTutorialPlayButton(512, 524);
// Above the scene's items, beside the money: a click there finds nothing.
const IPoint kTutorialQuietPoint(900, 760);

// Asks isLayerLoaded before getLayer, and the cast turns a widget of another type into null.
// Callers that use the result unchecked rely on the level's layer being loaded by then.
ISpyWidget* TutorialScreen()
{
    if (!Core::guiManager.isLayerLoaded("ISpyLayer"))
        return nullptr;
    return dynamic_cast<ISpyWidget*>(Core::guiManager.getLayer("ISpyLayer")->getWidget("ISpyWidget"));
}

ISpyTutorialWidget* Tutorial()
{
    if (!Core::guiManager.isLayerLoaded("ISpyLayer"))
        return nullptr;
    return dynamic_cast<ISpyTutorialWidget*>(Core::guiManager.getLayer("ISpyLayer")->getWidget("ISpyTutorial"));
}

// The first item on screen of the kind, fully shown; null when none.
template <class Item>
Item* ShownItem()
{
    ISpyTutorialWidget* tutorial = Tutorial();
    if (!tutorial)
        return nullptr;
    // The pointer found stays owned by activeItems, so the steps look the helper up again rather
    // than carry it from a condition into an action.
    for (const auto& item : tutorial->activeItems)
        if (auto* found = dynamic_cast<Item*>(item.get()); found && found->IsShown())
            return found;
    return nullptr;
}

// Read-backs are bottom row first, as the screen's y runs.
std::uint32_t TutorialPixel(const std::vector<std::uint32_t>& picture, const IPoint& p)
{
    // Rows are 1024 pixels wide: (900, 760) is element 760 * 1024 + 900 = 779140. The mask drops
    // the top byte, so comparisons see colour alone. A picture too small makes at() throw, but an
    // x of 1024 or more would read from a later row.
    return picture.at(std::size_t(p.y) * 1024 + std::size_t(p.x)) & 0xFFFFFF;
}

// The shift picks one byte of the 24-bit colour: for 0x2F7FB8, shift 16 gives 0x2F, the red, and
// shift 0 gives 0xB8, the blue.
int TutorialChannel(std::uint32_t rgb, int shift)
{
    return int((rgb >> shift) & 0xFF);
}

// Lives outside the application, because the checks run after RunGame has returned. The defaults
// make a step that was not reached fail its check: false flags, two equal times, an angle that is
// neither 0 nor 180.
struct TutorialOutcome {
    std::vector<std::vector<std::uint32_t>> captured;
    IPoint welcomeBoard;    // a point on the welcome popup's board, beside its text
    bool heldWhileShown = false;
    float heldTimeLeft = 0.0f;
    bool runningAfterClick = false;
    float timeLeftAfterClick = 0.0f;
    IPoint arrowCenter;
    float arrowAngle = -1.0f;
    FPoint itemPosition;
    float itemWidth = 0.0f;
};

class TutorialApplication : public DrivenGameApplication {
public:
    TutorialApplication(int show, bool fullScreen, const std::string& key, TutorialOutcome& outcome)
        : DrivenGameApplication(3000, show, fullScreen, key), outcome(outcome)
    {
        fixedStep = 1.0f / 60.0f;
    }
    // The pictures belong to the base until the application is destroyed, and the base part is
    // still alive in this body. The outcome must therefore outlive the application, and its
    // captured list stays empty until then.
    ~TutorialApplication() override { outcome.captured = std::move(captured); }

    TutorialOutcome& outcome;
    int shownFrame = 0;
};

}  // namespace

// Drives the run as a list of steps, a condition paired with an action, in the order they are
// pushed. The actions click, record values and ask for pictures; the expectations on them come
// after RunGame, when the outcome is complete.
TEST(HiddenObjectTutorialScreen, TheFirstLevelWelcomesANewPlayerAndPointsAtAnItem)
{
    RunGameOnDataCopy([&](const TestSupport::TempDir& copy) {
        SkipSplashes(copy.Path());
        TutorialOutcome outcome;
        auto make = [&](int show, bool fullScreen, const std::string& key) {
            auto app = std::make_unique<TutorialApplication>(show, fullScreen, key, outcome);
            TutorialApplication* driven = app.get();
            driven->steps.push_back({[] { return !Core::screen.IsLocked() && Core::screen.GetMainLayerName() == "MainMenu"; },
                                     [] { Click(kTutorialPlayButton); }});
            // The welcome helper fully shown, a second on: the timer stands still.
            driven->steps.push_back({[driven] {
                                         ISpyTutorialPopup* welcome = ShownItem<ISpyTutorialPopup>();
                                         // Stores the frame once, while shownFrame is still 0. A
                                         // welcome first shown at frame 200 lets the step pass at
                                         // frame 261, a little over a second later at 1/60 s a
                                         // frame.
                                         if (welcome && driven->shownFrame == 0)
                                             driven->shownFrame = driven->frame;
                                         return welcome && driven->frame > driven->shownFrame + 60;
                                     },
                                     [driven] {
                                         // Not null here, as the condition has just found it. The
                                         // point lies 12 pixels inside the left edge of the
                                         // stretched board: centre 512, half picture 100 and
                                         // stretch 1.5 give 512 - 150 + 12 = 374.
                                         ISpyTutorialPopup* welcome = ShownItem<ISpyTutorialPopup>();
                                         // Inside the rim, left of the centred text.
                                         driven->outcome.welcomeBoard = IPoint(
                                             welcome->center.x - int(welcome->stretchX * float(welcome->halfPicture.x)) + 12,
                                             welcome->center.y);
                                         driven->outcome.heldWhileShown =
                                             TutorialScreen()->timer->GetState() == ISpyTimer::Paused;
                                         driven->outcome.heldTimeLeft = TutorialScreen()->timer->GetTimeLeft();
                                         // Requests a picture. The next condition waits for the
                                         // flag to drop, otherwise its click could take the helper
                                         // away before it was pictured.
                                         driven->capture = true;
                                     }});
            driven->steps.push_back({[driven] { return !driven->capture && !(Tutorial()->hideLock > 0.0f); },
                                     [] { Click(kTutorialQuietPoint); }});
            // An empty list means that the welcome is gone and nothing has followed it. The time
            // read here must already be below the held one, so the timer has to be running before
            // this step.
            driven->steps.push_back({[] { return Tutorial()->activeItems.empty(); },
                                     [driven] {
                                         driven->outcome.runningAfterClick =
                                             TutorialScreen()->timer->GetState() != ISpyTimer::Paused;
                                         driven->outcome.timeLeftAfterClick = TutorialScreen()->timer->GetTimeLeft();
                                         driven->capture = true;
                                     }});
            // The item helper, ten seconds later.
            driven->steps.push_back({[driven] { return !driven->capture && ShownItem<ISpyTutorialArrow>(); },
                                     [driven] {
                                         ISpyTutorialArrow* arrow = ShownItem<ISpyTutorialArrow>();
                                         driven->outcome.arrowCenter = arrow->center;
                                         driven->outcome.arrowAngle = arrow->angle;
                                         const auto& item = TutorialScreen()->field->tutorialPointedItem;
                                         if (item && item->display) {
                                             // The checks take this position as the middle of the
                                             // item's width: they put its sides half a width to
                                             // the left and right.
                                             driven->outcome.itemPosition = item->display->GetOrigin();
                                             driven->outcome.itemWidth =
                                                 float(item->display->GetBounds().ToIRect().width);
                                         }
                                         driven->capture = true;
                                     }});
            // Stopping waits for the third picture; without it the count of three below would
            // fail.
            driven->steps.push_back({[driven] { return !driven->capture; }, [driven] { driven->Stop(); }});
            return std::unique_ptr<GameApplication>(std::move(app));
        };
        EXPECT_EQ(RunGame({"quillar3", "-ISpyMode"}, make), 0);

        EXPECT_TRUE(outcome.heldWhileShown);
        EXPECT_TRUE(outcome.runningAfterClick);
        EXPECT_LT(outcome.timeLeftAfterClick, outcome.heldTimeLeft);
        ASSERT_EQ(outcome.captured.size(), 3u);
        KeepPicture(outcome.captured[0], "ISpyTutorialWelcome.png");
        KeepPicture(outcome.captured[1], "ISpyTutorialHidden.png");
        KeepPicture(outcome.captured[2], "ISpyTutorialItemArrow.png");
        // The welcome board's deep blue, gone once hidden.
        const std::uint32_t board = TutorialPixel(outcome.captured[0], outcome.welcomeBoard);
        // Red must be under 0x30 and blue more than 0x20 above red: 0x2F7FB8 would pass with 0x2F
        // and 0xB8, a grey such as 0x202020 would not.
        EXPECT_LT(TutorialChannel(board, 16), 0x30) << std::hex << board;
        EXPECT_GT(TutorialChannel(board, 0), TutorialChannel(board, 16) + 0x20) << std::hex << board;
        EXPECT_NE(TutorialPixel(outcome.captured[1], outcome.welcomeBoard), board);
        // The arrow's orange at its centre; its tip at the item's side, level with it.
        const std::uint32_t arrow = TutorialPixel(outcome.captured[2], outcome.arrowCenter);
        EXPECT_GT(TutorialChannel(arrow, 16), 0xC0) << std::hex << arrow;
        EXPECT_LT(TutorialChannel(arrow, 0), 0x90) << std::hex << arrow;
        const float half = outcome.itemWidth / 2.0f;
        // At angle 0 the arrow stands left of the item, its tip 32 pixels right of its centre. For
        // an item at x 600 and 40 wide the left side is 580, so the tip may lie from 564 to 581:
        // up to 16 pixels short of the item or 1 inside it.
        if (outcome.arrowAngle == 0.0f) {
            const float tip = float(outcome.arrowCenter.x) + 32.0f;
            EXPECT_LE(tip, outcome.itemPosition.x - half + 1.0f);
            EXPECT_GE(tip, outcome.itemPosition.x - half - 16.0f);
        } else {
            // The mirrored case, pointing left from the item's right. The same item has its right
            // side at 620, and the tip may lie from 619 to 636. The default angle of -1 also ends
            // up in this branch and fails here.
            EXPECT_EQ(outcome.arrowAngle, 180.0f);
            const float tip = float(outcome.arrowCenter.x) - 32.0f;
            EXPECT_GE(tip, outcome.itemPosition.x + half - 1.0f);
            EXPECT_LE(tip, outcome.itemPosition.x + half + 16.0f);
        }
        EXPECT_NEAR(float(outcome.arrowCenter.y), outcome.itemPosition.y - 19.0f, 1.0f);
    });
}

namespace {

// The half-time helper's popup once fully shown; null otherwise.
ISpyTutorialPopup* ShownClockHelper()
{
    ISpyTutorialWidget* tutorial = Tutorial();
    if (!tutorial)
        return nullptr;
    // ShownItem would return the first shown popup, whichever helper it belongs to. The name tells
    // this one apart from the welcome, which has the same type.
    for (const auto& item : tutorial->activeItems)
        if (auto* popup = dynamic_cast<ISpyTutorialPopup*>(item.get());
            popup && popup->GetName() == "clock" && popup->IsShown())
            return popup;
    return nullptr;
}

struct HalfTimeOutcome {
    float fractionLeftAtHelper = -1.0f;
    float timeLeftAtHelper = 0.0f, timeLeftHeld = 0.0f, timeLeftAfterClick = 0.0f;
    std::string words;
    std::vector<std::uint32_t> picture;  // the helper on the screen
};

}  // namespace

// A new player's first level runs to half its time (other helpers clicked
// away, only the item helper's item found); the clock helper then shows. Half a minute without
// a click leaves the clock where it was, and the helper's words say that it
// waits for the click; a click lets it run again.
TEST(HiddenObjectTutorialScreen, TheHalfTimeHelperHoldsTheClockUntilClickedAndSaysSo)
{
    RunGameOnDataCopy([&](const TestSupport::TempDir& copy) {
        SkipSplashes(copy.Path());
        HalfTimeOutcome outcome;
        auto make = [&](int show, bool fullScreen, const std::string& key) {
            auto app = std::make_unique<ISpyHandApplication>(12000, show, fullScreen, key, kTutorialQuietPoint);
            ISpyHandApplication* driven = app.get();
            // A tenth of a second per frame shortens the wait for half time: the 20, 300 and 50
            // frames counted below are 2, 30 and 5 seconds of game time.
            driven->fixedStep = 0.1f;
            driven->steps.push_back({[] { return !Core::screen.IsLocked() && Core::screen.GetMainLayerName() == "MainMenu"; },
                                     [] { Click(kTutorialPlayButton); }});
            // The condition does the playing: it returns false frame after frame while it clicks,
            // and turns true once the clock helper is fully shown.
            driven->steps.push_back({[driven] {
                                         // Asked first, because the clicking below could otherwise
                                         // take the clock helper away before its time was read.
                                         if (ShownClockHelper())
                                             return true;
                                         // The item helper waits for its item: that click goes on.
                                         const ISpyField& field = *TutorialScreen()->field;
                                         // The pause of more than 20 frames since the last click
                                         // keeps the item from being clicked again in each frame.
                                         // tutorialItem may be null and is dereferenced only after
                                         // this test.
                                         if (field.IsTutorialAwaitingItem() && field.tutorialItem &&
                                             driven->frame > driven->lastClick + 20)
                                             driven->Act(PointOnItem(*field.tutorialItem));
                                         else
                                             driven->ClickTutorialAway();
                                         return false;
                                     },
                                     [driven, &outcome] {
                                         const ISpyTimer& timer = *TutorialScreen()->timer;
                                         outcome.fractionLeftAtHelper = timer.GetFractionLeft();
                                         outcome.timeLeftAtHelper = timer.GetTimeLeft();
                                         outcome.words = ShownClockHelper()->text->GetSource();
                                         // No click was made here; setting lastClick restarts the
                                         // count, so the next step's 300 frames begin when the
                                         // helper shows.
                                         driven->lastClick = driven->frame;
                                     }});
            driven->steps.push_back({[driven] { return driven->frame > driven->lastClick + 300; },
                                     [driven, &outcome] {
                                         outcome.timeLeftHeld = TutorialScreen()->timer->GetTimeLeft();
                                         driven->capture = true;
                                         driven->Act(kTutorialQuietPoint);
                                     }});
            // Counts from the click just made. More than 50 frames are over 5 seconds, and the
            // check asks for more than 3 off the clock, which leaves about 2 for the helper to go
            // away.
            driven->steps.push_back({[driven] { return driven->frame > driven->lastClick + 50; },
                                     [driven, &outcome] {
                                         outcome.timeLeftAfterClick = TutorialScreen()->timer->GetTimeLeft();
                                         // front() of an empty vector is undefined, so a missing
                                         // picture leaves the outcome's empty and the assertion
                                         // after the run reports it.
                                         if (!driven->captured.empty())
                                             outcome.picture = driven->captured.front();
                                         driven->Stop();
                                     }});
            return std::unique_ptr<GameApplication>(std::move(app));
        };
        EXPECT_EQ(RunGame({"quillar3", "-ISpyMode"}, make), 0);

        ASSERT_FALSE(outcome.picture.empty());
        KeepPicture(outcome.picture, "ISpyTutorialHalfTime.png");
        // The helper must come just below half: with a limit of 300 s, between 135 and 150 s left.
        // The room below 0.5 takes in the time until the helper is fully shown.
        EXPECT_GT(outcome.fractionLeftAtHelper, 0.45f);
        EXPECT_LT(outcome.fractionLeftAtHelper, 0.5f);
        // Equal to within float rounding, so even one frame of 0.1 s off the clock during the wait
        // would fail.
        EXPECT_FLOAT_EQ(outcome.timeLeftHeld, outcome.timeLeftAtHelper);
        EXPECT_LT(outcome.timeLeftAfterClick, outcome.timeLeftHeld - 3.0f);
        std::string words = outcome.words;
        // Lower case makes the search independent of capitals, while a failure still prints the
        // source text. The lambda takes unsigned char because tolower is undefined for negative
        // char values.
        std::transform(words.begin(), words.end(), words.begin(), [](unsigned char c) { return char(std::tolower(c)); });
        EXPECT_THAT(words, testing::HasSubstr("clock waits")) << outcome.words;
        EXPECT_THAT(words, testing::Not(testing::HasSubstr("runs while"))) << outcome.words;
    });
}

namespace {

// The shell helper's popup once fully shown; null otherwise.
ISpyTutorialPopup* ShownShellHelper()
{
    ISpyTutorialWidget* tutorial = Tutorial();
    if (!tutorial)
        return nullptr;
    for (const auto& item : tutorial->activeItems)
        if (auto* popup = dynamic_cast<ISpyTutorialPopup*>(item.get());
            popup && popup->GetName() == "shellFound" && popup->IsShown())
            return popup;
    return nullptr;
}

// A shell of the scene still to be found; null when none.
std::shared_ptr<ISpyItem> ShellToFind()
{
    ISpyWidget* screen = TutorialScreen();
    if (!screen || !screen->field)
        return nullptr;
    // Takes the first match in the field's order. An item without display is passed over, as there
    // is no picture to click. The shared pointer keeps the shell alive while the caller works with
    // it.
    for (const auto& item : screen->field->items)
        if (item->group == "shells" && item->state == ISpyItem::ToFind && item->display)
            return item;
    return nullptr;
}

struct ShellHelperOutcome {
    std::string words;
    // Heights on the screen grow upwards, so a panel above the helper has the larger y.
    int popupTop = 0;       // the top edge of the helper's board
    IPoint coin;            // the corner of the money and shells panel's coin
    std::vector<std::uint32_t> picture;
};

}  // namespace

// A new player's first level: the other helpers clicked away, a click on a
// shell sends it to the money and shells panel, and the shell helper shows
// below that panel: its words send the player up to it.
TEST(HiddenObjectTutorialScreen, TheShellHelperSendsThePlayerToThePanelWhereItIs)
{
    RunGameOnDataCopy([&](const TestSupport::TempDir& copy) {
        SkipSplashes(copy.Path());
        ShellHelperOutcome outcome;
        auto make = [&](int show, bool fullScreen, const std::string& key) {
            auto app = std::make_unique<ISpyHandApplication>(3600, show, fullScreen, key, kTutorialQuietPoint);
            ISpyHandApplication* driven = app.get();
            driven->steps.push_back({[] { return !Core::screen.IsLocked() && Core::screen.GetMainLayerName() == "MainMenu"; },
                                     [] { Click(kTutorialPlayButton); }});
            driven->steps.push_back({[driven] {
                                         // Tested before ClickTutorialAway, so that the shell
                                         // helper isn't clicked away before it is read.
                                         if (ShownShellHelper())
                                             return true;
                                         // A helper clicked away, a level not shown yet or a click
                                         // less than 60 frames old ends this frame's work. The
                                         // wait gives a clicked shell time to bring up the helper
                                         // before a click on another one.
                                         if (driven->ClickTutorialAway() || !ISpyHandApplication::LevelShown() ||
                                             driven->frame < driven->lastClick + 60)
                                             return false;
                                         if (const std::shared_ptr<ISpyItem> shell = ShellToFind())
                                             driven->Act(PointOnItem(*shell));
                                         return false;
                                     },
                                     [driven, &outcome] {
                                         const ISpyTutorialPopup& popup = *ShownShellHelper();
                                         outcome.words = popup.text->GetSource();
                                         // Centre plus half the stretched height: centre 400, half
                                         // picture 80 and stretch 1.5 give 520.
                                         outcome.popupTop =
                                             popup.center.y + int(popup.stretchY * float(popup.halfPicture.y));
                                         outcome.coin = TutorialScreen()->moneyPanel->GetCoinCorner();
                                         driven->capture = true;
                                     }});
            driven->steps.push_back({[driven] { return !driven->capture; }, [driven, &outcome] {
                                         outcome.picture = driven->captured.front();
                                         driven->Stop();
                                     }});
            return std::unique_ptr<GameApplication>(std::move(app));
        };
        EXPECT_EQ(RunGame({"quillar3", "-ISpyMode"}, make), 0);

        ASSERT_FALSE(outcome.picture.empty()) << "the shell helper never showed";
        KeepPicture(outcome.picture, "ISpyTutorialShellFound.png");
        EXPECT_GE(outcome.coin.y, outcome.popupTop) << "the panel stands above the helper";
        std::string words = outcome.words;
        std::transform(words.begin(), words.end(), words.begin(), [](unsigned char c) { return char(std::tolower(c)); });
        EXPECT_THAT(words, testing::HasSubstr("panel above")) << outcome.words;
        EXPECT_THAT(words, testing::Not(testing::HasSubstr("below"))) << outcome.words;
        // Expects that no line with one of these markers was logged during the run; comparing with
        // an empty string makes a failure print what was found.
        EXPECT_EQ(LoggedLinesOf(copy.File("home/Tolmane/Velmorrand/log.htm"),
                                {"ERROR", "Bind Error", "ASSERTION", "Resource not found"}),
                  "");
    });
}
