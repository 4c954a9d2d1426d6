// End-to-end runs of the cup award and the bonus-levels screen over the
// tank: the game runs on a copy of data/ in a test process of its own, fed
// input frame by frame. The tank's bonus button opens the screen with level
// 1 alone unlocked; its icon plays bonus_st001, won at once with the gold
// coin (the developer's instant-win key); back on the tank the screen
// returns with three stars stored, level 2 unlocked and the money paid
// once. The cup award, started as the tank-name panel starts it, darkens
// the tank and shows its cup; a click after two seconds sends the cup to
// its thumbnail and its layer goes.
#include "core/messages/LuaCalls.h"
#include "core/messages/MessageManagerImpl.h"
#include "fixtures/DrivenGameApplication.h"
#include "fixtures/Match3Hand.h"
#include "fixtures/Match3ScreenRun.h"
#include "gui/GUIManager.h"
#include "gui/Layer.h"
#include "gui/ScreenImpl.h"
#include "match3/Match3MessageVariables.h"
#include "match3/RifGameFieldWidget.h"
#include "match3fx/Match3MoneyPanel.h"
#include "popups/BonusIcons.h"
#include "popups/Bonuses.h"
#include "popups/CupWidget.h"
#include "state/GameInfo.h"
#include "state/PlayerInfo.h"
#include "statistics/Statistics.h"
#include "support/TempDir.h"
#include "tankscreen/TankButtonPanels.h"
#include "tankscreen/TankWidget.h"
#include "widgets/Button.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Every frame advances the game by a twentieth of a second, so the frame counts in the steps below
// convert directly to game time: 40 frames are two seconds, 50 are two and a half, 60 are three.
// Changing this value changes all of those waits.
constexpr float kRunStep = 1.0f / 20.0f;

// The layer name alone isn't enough, since TankLayer can be on top while its widget is in another
// state; the state string has to be "Tank" as well. The lock is tested first, so a screen still in
// transition doesn't count, and the top layer is tested for null before its name is read.
bool TankOnTop()
{
    return !Core::screen.IsLocked() && Core::screen.GetTopLayer() &&
           Core::screen.GetTopLayer()->name == "TankLayer" && TankWidget::currentWidgetState == "Tank";
}

// The same test as TankOnTop without the widget state, for layers where being on top of an
// unlocked screen is enough.
bool LayerOnTop(const std::string& name)
{
    return !Core::screen.IsLocked() && Core::screen.GetTopLayer() && Core::screen.GetTopLayer()->name == name;
}

// Gives null when the layer isn't there or when its widget is of another class than the one asked
// for, so step conditions can poll it from the first frame on.
template <class WidgetClass>
WidgetClass* ScreenWidget(const std::string& layerName, const std::string& widgetName)
{
    Layer* layer = Core::guiManager.getLayer(layerName);
    return layer ? dynamic_cast<WidgetClass*>(layer->getWidget(widgetName)) : nullptr;
}

Bonuses* BonusScreen()
{
    return ScreenWidget<Bonuses>("BonusesLayer", "Bonuses");
}

// A screen point on the HUD's bonus-levels button; (-1, -1) while none shows.
IPoint BonusButtonPoint()
{
    auto* tank = ScreenWidget<TankWidget>("TankLayer", "TankWidget");
    if (!tank)
        return IPoint(-1, -1);
    // Finds a clickable point by probing instead of relying on a fixed place: a grid of 4-pixel
    // steps around the panel's position is hit-tested, row by row from the lowest y. The first hit
    // lies at the button's rim, so the answer is moved 12 pixels further on both axes. With the
    // panel at (100, 400) the scan starts at (-20, 360); a first hit at (88, 372) gives (100,
    // 384). Panels of other classes, not fully shown or without a button are passed over.
    for (const TankWidget::PanelEntry& entry : tank->GetPanels()) {
        auto* panel = dynamic_cast<BonusesButtonPanel*>(entry.panel.get());
        if (!panel || panel->GetState() != Panel::kShown || !panel->GetButton())
            continue;
        for (int y = panel->GetPosition().y - 40; y < panel->GetPosition().y + 120; y += 4)
            for (int x = panel->GetPosition().x - 120; x < panel->GetPosition().x + 240; x += 4)
                if (panel->GetButton()->HitTest(IPoint(x, y)))
                    return IPoint(x + 12, y + 12);
    }
    return IPoint(-1, -1);
}

// The numbers come in the order of the screen's children, and the expectations compare whole
// vectors, so that order matters as much as the content.
std::vector<int> EnabledLevels(const Bonuses& bonuses)
{
    std::vector<int> levels;
    for (const auto& child : bonuses.GetChildren())
        if (auto* icon = dynamic_cast<BonusContentIcon*>(child.get()); icon && icon->IsEnabled())
            levels.push_back(icon->GetLevelNumber());
    return levels;
}

// The level number is used directly as the index, so level 1 is read from slot 1. Without an
// active player, or for a level past the end of the list, the result is -1, which can't be
// mistaken for a level played with no stars.
int StarsOf(int level)
{
    auto player = gameInfo.GetActivePlayerInfo();
    return player && std::size_t(level) < player->bonusLevels.size() ? player->bonusLevels[std::size_t(level)].stars
                                                                       : -1;
}

// Pixels near the colour in the box (rows from the bottom).
int ColourPixels(const std::vector<std::uint32_t>& picture, int left, int bottom, int right, int top,
                 bool (*isColour)(int r, int g, int b))
{
    // Both ends of the box are counted, and the box must lie within the picture, whose rows are
    // 1024 pixels wide. Red is in bits 16 to 23, green in 8 to 15, blue in the lowest eight; the
    // top byte is ignored. The pixel 0xFFE6C832 gives 230, 200 and 50, which both gold tests below
    // accept.
    int count = 0;
    for (int y = bottom; y <= top; ++y)
        for (int x = left; x <= right; ++x) {
            const std::uint32_t p = picture[std::size_t(y) * 1024 + std::size_t(x)];
            count += isColour(int(p >> 16 & 0xFF), int(p >> 8 & 0xFF), int(p & 0xFF)) ? 1 : 0;
        }
    return count;
}

bool IsStarGold(int r, int g, int b)
{
    return r > 220 && g > 180 && b < 120;
}

// Allows darker red and green than IsStarGold but less blue: (210, 170, 80) passes here and fails
// there.
bool IsCupGold(int r, int g, int b)
{
    return r > 200 && g > 160 && b < 90;
}

// The steps run in order, each waiting for its condition before it acts, and fill the locals by
// reference; the expectations are checked only after the application has shut down. The payment is
// proved by comparing three readings: the money before the statistics are confirmed, what the
// level earned, and the money some time after the return.
TEST(CupAndBonusLevels, ABonusLevelWonWithTheGoldCoinStoresThreeStarsAndIsPaidOnce)
{
    RunGameOnDataCopy([&](const TestSupport::TempDir& copy) {
        DrivenGameApplication app(20 * 120);
        app.fixedStep = kRunStep;
        std::vector<int> firstEnabled, laterEnabled;
        std::string firstStars, laterStars;
        int moneyBefore = -1, levelMoney = -1, moneyAfter = -1;
        int returnFrame = 0;
        std::string playedLevel;
        PressInMainMenu(app, copy, "Aquarium", [] {
            gameInfo.setGlobalBool("devMode", true);  // the instant-win key
            gameInfo.setLocalBool("OptionsShowHints", false);
        });
        app.steps.push_back({[] { return TankOnTop() && BonusButtonPoint().x >= 0; },
                             [] { Click(BonusButtonPoint()); }});
        // The action dereferences BonusScreen(), which relies on this condition having seen the
        // layer on top. Waiting for the list to rest also keeps the click on a fixed point and the
        // picture's star box valid.
        app.steps.push_back({[] { return LayerOnTop("BonusesLayer") && BonusListShared::AtRest(); },
                             [&] {
                                 firstEnabled = EnabledLevels(*BonusScreen());
                                 firstStars = BonusScreen()->GetStarText();
                                 app.capture = true;
                             }});
        // The capture is only requested in the previous step; the click waits until the picture
        // has arrived, so that it shows the list before anything is played.
        app.steps.push_back({[&] { return !app.captured.empty(); },
                             [] { Click(IPoint(128 + 64, 500 + 64)); }});  // level 1's icon
        // The key is pressed only once the level is really under way: field shown, board idle, no
        // end phase begun and some playing time already counted.
        app.steps.push_back({[] {
                                 const RifGameFieldWidget* field = ScreenField();
                                 return field && !Core::screen.IsLocked() && field->fieldShown && field->boardIdle &&
                                        field->endPhase == 0 && field->playerTime > 0;
                             },
                             [&] {
                                 playedLevel = ScreenField()->levelId;
                                 PressKey('T', 't');
                             }});
        app.steps.push_back({[] {
                                 const RifGameFieldWidget* field = ScreenField();
                                 return field->statistics && field->statistics->ButtonsLive();
                             },
                             [&] {
                                 // What the level should pay is the money panel's sum plus the two
                                 // bonuses, each added only if the statistics message holds it. A
                                 // panel at 300 with bonuses of 120 and 50 gives 470.
                                 RifGameFieldWidget& field = *ScreenField();
                                 levelMoney = field.moneyPanel ? field.moneyPanel->GetMoney() : 0;
                                 for (const char* name : {"all_time_bonus", "levelBonus"}) {
                                     int amount = 0;
                                     if (ReadMessageVariable(field.statisticsInfo, name, amount, false))
                                         levelMoney += amount;
                                 }
                                 // Must be read before the message below is sent, because
                                 // confirming the statistics leads back to the bonus screen, which
                                 // makes the payment.
                                 moneyBefore = gameInfo.getLocalInt("Money", 0);
                                 Core::messageManager.putMessage(Message("StatOk", "up"));
                             }});
        app.steps.push_back({[] { return LayerOnTop("BonusesLayer") && BonusListShared::AtRest(); },
                             [&] { returnFrame = app.frame; }});
        // A while later: no second payment has come.
        app.steps.push_back({[&] { return app.frame >= returnFrame + 40; },
                             [&] {
                                 laterEnabled = EnabledLevels(*BonusScreen());
                                 laterStars = BonusScreen()->GetStarText();
                                 moneyAfter = gameInfo.getLocalInt("Money", 0);
                                 app.capture = true;
                             }});
        // Stopping in the previous step could end the run before the requested second picture is
        // taken.
        app.steps.push_back({[&] { return app.captured.size() >= 2; }, [&] { app.Stop(); }});
        app.Start(false);
        app.MainLoop();
        app.Shutdown();

        EXPECT_EQ(firstEnabled, std::vector<int>{1}) << "a new player plays level 1 alone";
        EXPECT_EQ(firstStars, "0/60");
        EXPECT_EQ(playedLevel, "bonus_st001");
        EXPECT_EQ(StarsOf(1), 3) << "won with the gold coin";
        EXPECT_EQ(laterEnabled, (std::vector<int>{1, 2}));
        EXPECT_EQ(laterStars, "3/60");
        // Without this the next check would prove nothing: with nothing earned, the money would
        // match even if no payment was made.
        ASSERT_GT(levelMoney, 0);
        EXPECT_EQ(moneyAfter, moneyBefore + levelMoney) << "paid once, by the bonus screen";
        EXPECT_FALSE(gameInfo.getGlobalBool("IsBonusLevel", true)) << "cleared on leaving the field";
        ASSERT_EQ(app.captured.size(), 2u);
        KeepPicture(app.captured[0], "bonus-levels.png");
        KeepPicture(app.captured[1], "bonus-levels-after-win.png");
        // Level 1's icon: its stars from (19, 22) inside it, 33 apart; gold once earned.
        const int starLeft = 128 + 19, starBottom = 500 + 22;
        // The box covers all three stars, which start at x 147, 180 and 213: 91 by 25 pixels, 2275
        // in all. The two limits lie well apart, 20 and 150, so a few stray gold pixels in the
        // first picture don't fail the run.
        EXPECT_LT(ColourPixels(app.captured[0], starLeft, starBottom, starLeft + 90, starBottom + 24, IsStarGold), 20);
        EXPECT_GT(ColourPixels(app.captured[1], starLeft, starBottom, starLeft + 90, starBottom + 24, IsStarGold), 150);
        EXPECT_EQ(LoggedLines(copy, {"ERROR", "LUA"}), "");
    });
}

// The cup is followed through its hiding phase so that the end of its path can be read while the
// widget still exists; once the layer has gone there is nothing left to ask.
TEST(CupAndBonusLevels, TheCupIsShownOverTheTankAndAClickSendsItToItsThumbnail)
{
    RunGameOnDataCopy([&](const TestSupport::TempDir& copy) {
        DrivenGameApplication app(20 * 60);
        app.fixedStep = kRunStep;
        int startFrame = 0;
        bool hidden = false;
        FPoint endPos;
        PressInMainMenu(app, copy, "Aquarium");
        // As the tank-name panel starts it: the gold cup, its thumbnail at (180, 720).
        app.steps.push_back({[] { return TankOnTop(); },
                             [&] {
                                 Message start("InitShowCupWidget", 2);
                                 start.getVariables().setFPoint("end_pos", FPoint(180.0f, 720.0f));
                                 CallLuaFunctionWithMessage("CupFunc", start);
                                 startFrame = app.frame;
                             }});
        // Two and a half seconds after the start, and half a second before the click, so the
        // picture shows the cup standing at its place and not on its way out.
        app.steps.push_back({[&] { return app.frame >= startFrame + 50; }, [&] { app.capture = true; }});
        app.steps.push_back({[&] { return app.captured.size() == 1 && app.frame >= startFrame + 60; },
                             [] { Click(IPoint(512, 100)); }});
        // Waits for the end of the flight, not merely its beginning; the next step then sees the
        // layer go.
        app.steps.push_back({[] {
                                 const CupWidget* cup = ScreenWidget<CupWidget>("CupLayer", "CupWidget");
                                 return cup && cup->GetPhase() == CupWidget::kHiding &&
                                        cup->GetPhaseProgress() >= 1.0f;
                             },
                             [&] {
                                 const CupWidget* cup = ScreenWidget<CupWidget>("CupLayer", "CupWidget");
                                 // Position 1 is the end of the path, which should equal the
                                 // end_pos given in the start message.
                                 endPos = cup->GetHidePath().getGlobalFrame(1.0f);
                             }});
        app.steps.push_back({[] { return !Core::screen.IsLayerOnScreen("CupLayer") && TankOnTop(); },
                             [&] {
                                 hidden = true;
                                 app.Stop();
                             }});
        app.Start(false);
        app.MainLoop();
        app.Shutdown();

        ASSERT_EQ(app.captured.size(), 1u);
        KeepPicture(app.captured[0], "cup-award.png");
        // A box of 101 by 101 pixels centred on (512, 440); more than 800 of its 10201 pixels must
        // be gold.
        EXPECT_GT(ColourPixels(app.captured[0], 462, 390, 562, 490, IsCupGold), 800) << "the gold cup at its place";
        EXPECT_FLOAT_EQ(endPos.x, 180.0f);
        EXPECT_FLOAT_EQ(endPos.y, 720.0f);
        EXPECT_TRUE(hidden) << "the layer goes once the cup has reached its thumbnail";
        EXPECT_EQ(LoggedLines(copy, {"ERROR", "LUA"}), "");
    });
}

}  // namespace
