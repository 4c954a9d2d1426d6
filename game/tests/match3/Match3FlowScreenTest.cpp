// End-to-end checks that a player can get through the match-3 game: the
// game's application runs on a copy of data/ in a test process of its own,
// with a new player and fixed frame steps, and only mouse and key messages
// fed to the window play. A lost level offers its popup and restarts from
// it, the level's READY and GO captions coming one after the other at
// each start; the menu button and Escape open the game menu, whose Exit keeps the
// level for the next visit; the eye button hides the board; won levels pay
// their money into the saved game state.
#include "core/math/Random.h"
#include "core/messages/Message.h"
#include "core/messages/MessageManagerImpl.h"
#include "fixtures/DrivenGameApplication.h"
#include "fixtures/Match3Hand.h"
#include "fixtures/Match3ScreenRun.h"
#include "gui/GUIManager.h"
#include "gui/Layer.h"
#include "gui/ScreenImpl.h"
#include "gui/Widget.h"
#include "match3/RifGameFieldWidget.h"
#include "match3fx/EyePanel.h"
#include "match3fx/Match3MenuPanel.h"
#include "match3fx/Match3MoneyPanel.h"
#include "match3fx/Match3TimerPanel.h"
#include "scene/particles/EffectsContainer.h"
#include "scene/particles/ParticleEffect.h"
#include "scene/particles/ParticleSystemVer1.h"
#include "state/GameInfo.h"
#include "state/PlayerInfo.h"
#include "statistics/Statistics.h"
#include "support/TempDir.h"
#include "widgets/Popup.h"
#include "widgets/UsualButton.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <regex>
#include <string>
#include <vector>

namespace {

// Open water right of the board, left of the timer.
const IPoint kOpenWater(830, 560);

// The level's time limit in the copy's level file, in seconds.
void SetTimeLimit(const TestSupport::TempDir& copy, const std::string& level, int seconds)
{
    const std::string file = copy.File("Match3Levels/" + level + ".xml");
    const std::string text = TestSupport::ReadWholeFile(file);
    TestSupport::WriteWholeFile(
        file, std::regex_replace(text, std::regex("timeLimit=\"[0-9.]+\""), "timeLimit=\"" + std::to_string(seconds) + "\""));
}

// No tutorial panel stops the board; the same draws every run.
void QuietPlayer()
{
    gameInfo.setLocalBool("OptionsShowHints", false);
    Core::SeedRand(6);
}

// The board on top has appeared and stands still with a move to make.
bool BoardReady()
{
    const RifGameFieldWidget* field = ScreenField();
    return field && !Core::screen.IsLocked() && Core::screen.GetMainLayerName() == RifGameFieldWidget::kLayerName &&
           field->fieldShown && field->boardIdle && field->hintMoveFound && field->hintMove.size() == 2 &&
           field->selection.empty() && field->idleTime > 0.2f && field->endPhase == 0 && field->playerTime > 0 &&
           !field->IsLevelGoalReached();
}

// The field's latest effect of that name has a particle to draw.
bool EffectShows(const char* name)
{
    const ParticleEffect* effect = ScreenField()->effects.FindLatest(name);
    if (!effect)
        return false;
    for (const auto& system : effect->systems)
        if (const auto* v1 = dynamic_cast<const ParticleSystemVer1*>(system.get()))
            for (const auto& particle : v1->pool)
                if (!v1->waiting && particle.alive && particle.age >= 0.0f)
                    return true;
    return false;
}

// The captions of a level's start as frames pass: READY (its letters) and
// GO each seen at some frame, both at none.
struct ReadyGoSeen {
    bool ready = false, go = false, together = false;

    // Notes the frame, then answers `then` (a step's readiness).
    std::function<bool()> Noting(std::function<bool()> then)
    {
        return [this, then] {
            if (ScreenField()) {
                const bool letters = EffectShows("R") || EffectShows("Y");
                const bool go = EffectShows("GO");
                ready = ready || letters;
                this->go = this->go || go;
                together = together || (letters && go);
            }
            return then();
        };
    }
};

// The hint move, dragged: the player's move, which also starts the clock.
void DragHintMove()
{
    const RifGameFieldWidget& field = *ScreenField();
    Drag(CellCentre(field, field.hintMove[0]), CellCentre(field, field.hintMove[1]));
}

std::vector<int> Colours(const RifGameFieldWidget& field)
{
    std::vector<int> colours;
    for (int x = 0; x < field.fieldWidth; ++x)
        for (int y = 0; y < field.fieldHeight; ++y)
            colours.push_back(field.cells[x][y].color);
    return colours;
}

const auto kLosePopupRestart = OpenPopupButtonTarget("LoseLifePopupLayer", "LoseLifePopupWidget", "LoseLifePopupRestart");
const auto kLosePopupExit = OpenPopupButtonTarget("LoseLifePopupLayer", "LoseLifePopupWidget", "LoseLifePopupExitToTank");
const auto kRelaxPopupCancel = OpenPopupButtonTarget("PopupGroupLayer", "PopupGroupWidget", "CheckRelaxPopupCancle");
const auto kMenuContinue = OpenPopupButtonTarget("GameMenuPopupLayer", "GameMenuPopupWidget", "GameMenuPopupOk");
const auto kMenuExit = OpenPopupButtonTarget("GameMenuPopupLayer", "GameMenuPopupWidget", "GameMenuPopupExitToTank");
const auto kMenuRestart = OpenPopupButtonTarget("GameMenuPopupLayer", "GameMenuPopupWidget", "GameMenuPopupRestart");

bool Always()
{
    return true;
}

bool LayerSettled(const char* layer)
{
    return !Core::screen.IsLocked() && Core::screen.GetMainLayerName() == layer;
}

// An int of the player in a saved "GameInfo.xml"; -1 when it holds none.
int SavedPlayerInt(const TestSupport::TempDir& copy, const std::string& name)
{
    const std::string text = TestSupport::ReadWholeFile(copy.File("home/GameInfo.xml"));
    const std::size_t players = text.find("<Players>");
    if (players == std::string::npos)
        return -1;
    const std::string rest = text.substr(players);
    std::smatch match;
    if (!std::regex_search(rest, match, std::regex("<DataElem name=\"" + name + "\" type=\"int\" value=\"(-?[0-9]+)\"")))
        return -1;
    return std::stoi(match[1]);
}

// The dark caption pixels of a popup button centred at `centre` in a
// read-back picture: the middle of the face, clear of its outline.
int CaptionPixels(const std::vector<std::uint32_t>& picture, const IPoint& centre)
{
    int dark = 0;
    for (int y = centre.y - 8; y <= centre.y + 8; ++y)
        for (int x = centre.x - 40; x <= centre.x + 40; ++x) {
            const std::uint32_t p = picture[std::size_t(y) * 1024 + std::size_t(x)];
            if (((p >> 16) & 0xff) < 0x90 && ((p >> 8) & 0xff) < 0x70)
                ++dark;
        }
    return dark;
}

// Notes the popup on top of the layer's popup group in `popups`; the
// popups whose place in the list `pictured` names are pictured.
std::function<void()> SawPopup(DrivenGameApplication& app, std::vector<std::string>& popups, const char* layer,
                               const char* widget, std::vector<std::size_t> pictured = {})
{
    return [&app, &popups, layer, widget, pictured] {
        if (Popup* top = TopPopupOf(layer, widget))
            popups.push_back(top->GetName());
        for (std::size_t place : pictured)
            if (popups.size() == place)
                app.capture = true;
    };
}

// The button is on an open popup: the popup has come.
std::function<bool()> Shown(const std::function<bool(IPoint&)>& button)
{
    return [button] {
        IPoint point;
        return button(point);
    };
}

TEST(Match3FlowScreen, RestartOnTheLosePopupRestartsTheLevelWhichPlaysOnAndCanBeLostAgain)
{
    RunGameOnDataCopy([&](const TestSupport::TempDir& copy) {
        SetTimeLimit(copy, "st001", 6);
        DrivenGameApplication app(30 * 120);
        app.fixedStep = 1.0f / 30.0f;
        std::vector<std::string> popups;
        int destroyedBeforeMove = -1, destroyedAfterMove = -1;
        std::string levelAfterRestart;
        int savedLossesAtMenu = -1;
        ReadyGoSeen firstStart, restart;
        PlayFromMainMenu(app, copy, QuietPlayer);
        // The move starts the clock, the time runs out.
        app.steps.push_back({firstStart.Noting(BoardReady), DragHintMove});
        IPoint restartAt, exitAt;
        const auto sawFirstPopup = SawPopup(app, popups, "LoseLifePopupLayer", "LoseLifePopupWidget", {1});
        app.steps.push_back({firstStart.Noting(Shown(kLosePopupRestart)), [&] {
                                 sawFirstPopup();
                                 kLosePopupRestart(restartAt);
                                 kLosePopupExit(exitAt);
                             }});
        PointAndClick(app, [&] { return !app.capture; }, kLosePopupRestart);
        // The restarted level plays on: a move clears chips.
        app.steps.push_back({restart.Noting(BoardReady), [&] {
                                 levelAfterRestart = ScreenField()->levelIdCopy;
                                 destroyedBeforeMove = ScreenField()->levelChipsDestroyed;
                                 DragHintMove();
                             }});
        app.steps.push_back({restart.Noting([&] { return ScreenField()->levelChipsDestroyed > destroyedBeforeMove; }),
                             [&] { destroyedAfterMove = ScreenField()->levelChipsDestroyed; }});
        // Its time runs out too: the popup comes again; its exit leaves.
        app.steps.push_back({Shown(kLosePopupExit), SawPopup(app, popups, "LoseLifePopupLayer", "LoseLifePopupWidget")});
        PointAndClick(app, Always, kLosePopupExit);
        app.steps.push_back({[] { return LayerSettled("TankLayer"); }, [&] {
                                 savedLossesAtMenu = SavedPlayerInt(copy, "Levels lost");
                                 app.Stop();
                             }});
        app.Start(false);
        app.MainLoop();
        app.Shutdown();

        EXPECT_EQ(popups, (std::vector<std::string>{"LoseLifePopup", "LoseLifePopup"}));
        EXPECT_EQ(savedLossesAtMenu, 2) << "leaving for the menu writes the game state";
        EXPECT_EQ(levelAfterRestart, "st001");
        for (const ReadyGoSeen* seen : {&firstStart, &restart}) {
            EXPECT_TRUE(seen->ready && seen->go) << (seen == &restart ? "restart" : "first start");
            EXPECT_FALSE(seen->together) << (seen == &restart ? "restart" : "first start")
                                         << ": READY and GO are shown one after the other";
        }
        EXPECT_GE(destroyedAfterMove - destroyedBeforeMove, 3);
        EXPECT_EQ(gameInfo.getLocalInt("Levels lost", 0), 2);
        ASSERT_EQ(app.captured.size(), 1u);
        KeepPicture(app.captured[0], "match3-lose-popup.png");
        EXPECT_GT(CaptionPixels(app.captured[0], restartAt), 40) << "the Restart button has a caption";
        EXPECT_GT(CaptionPixels(app.captured[0], exitAt), 40) << "the exit button has a caption";
        EXPECT_EQ(LoggedLines(copy, {"ERROR", "LUA"}), "");
    });
}

TEST(Match3FlowScreen, ThreeLevelsLostInARowEachEndInAPopupTheThirdInTheRelaxQuestion)
{
    RunGameOnDataCopy([&](const TestSupport::TempDir& copy) {
        SetTimeLimit(copy, "st001", 6);
        DrivenGameApplication app(30 * 180);
        app.fixedStep = 1.0f / 30.0f;
        std::vector<std::string> popups;
        const auto sawLosePopup = SawPopup(app, popups, "LoseLifePopupLayer", "LoseLifePopupWidget");
        PlayFromMainMenu(app, copy, QuietPlayer);
        for (int loss = 0; loss < 2; ++loss) {
            app.steps.push_back({BoardReady, DragHintMove});
            app.steps.push_back({Shown(kLosePopupRestart), sawLosePopup});
            PointAndClick(app, Always, kLosePopupRestart);
        }
        // The third: the relax question, then the lose popup; its exit
        // returns to the tank.
        app.steps.push_back({BoardReady, DragHintMove});
        app.steps.push_back({Shown(kRelaxPopupCancel), SawPopup(app, popups, "PopupGroupLayer", "PopupGroupWidget", {3})});
        PointAndClick(app, [&] { return !app.capture; }, kRelaxPopupCancel);
        app.steps.push_back({Shown(kLosePopupExit), sawLosePopup});
        PointAndClick(app, Always, kLosePopupExit);
        app.steps.push_back({[] { return LayerSettled("TankLayer"); }, [&] { app.Stop(); }});
        app.Start(false);
        app.MainLoop();
        app.Shutdown();

        EXPECT_EQ(popups, (std::vector<std::string>{"LoseLifePopup", "LoseLifePopup", "CheckRelaxPopup", "LoseLifePopup"}));
        EXPECT_EQ(gameInfo.getLocalInt("Levels lost", 0), 3);
        EXPECT_EQ(gameInfo.getLocalInt("lose_count_m3", -1), 0) << "the relax question starts the count anew";
        EXPECT_FALSE(gameInfo.getLocalBool("OptionsRelax", true)) << "the question was answered Cancel";
        ASSERT_EQ(app.captured.size(), 1u);
        KeepPicture(app.captured[0], "match3-relax-popup.png");
        EXPECT_EQ(LoggedLines(copy, {"ERROR", "LUA"}), "");
    });
}

TEST(Match3FlowScreen, ARelaxQuestionThatCannotBeShownIsLoggedAndAnsweredCancelAndTheLosePopupFollows)
{
    RunGameOnDataCopy([&](const TestSupport::TempDir& copy) {
        SetTimeLimit(copy, "st001", 6);
        const std::string popupsFile = copy.File("Popups.xml");
        TestSupport::WriteWholeFile(popupsFile, std::regex_replace(TestSupport::ReadWholeFile(popupsFile),
                                                                   std::regex("CheckRelaxPopup>"), "RenamedPopup>"));
        DrivenGameApplication app(30 * 90);
        app.fixedStep = 1.0f / 30.0f;
        std::vector<std::string> popups;
        PlayFromMainMenu(app, copy, [] {
            QuietPlayer();
            gameInfo.setLocalInt("lose_count_m3", 2);  // this loss is the third in a row
        });
        app.steps.push_back({BoardReady, DragHintMove});
        app.steps.push_back({Shown(kLosePopupExit), SawPopup(app, popups, "LoseLifePopupLayer", "LoseLifePopupWidget")});
        PointAndClick(app, Always, kLosePopupExit);
        app.steps.push_back({[] { return LayerSettled("TankLayer"); }, [&] { app.Stop(); }});
        app.Start(false);
        app.MainLoop();
        app.Shutdown();

        EXPECT_EQ(popups, (std::vector<std::string>{"LoseLifePopup"}));
        EXPECT_EQ(gameInfo.getLocalInt("lose_count_m3", -1), 0);
        EXPECT_FALSE(gameInfo.getLocalBool("OptionsRelax", true));
        EXPECT_NE(LoggedLines(copy, {"CheckRelaxPopup\" cannot be shown"}), "");
    });
}

TEST(Match3FlowScreen, TheEyeHidesTheBoardAndTheMenuOpensByButtonAndEscapeAndItsExitKeepsTheLevel)
{
    RunGameOnDataCopy([&](const TestSupport::TempDir& copy) {
        DrivenGameApplication app(30 * 120);
        app.fixedStep = 1.0f / 30.0f;
        int hiddenBoard = -1, boardBack = -1;
        std::vector<int> left, found;
        int moneyLeft = -1, moneyFound = -1;
        bool menuByButton = false, continued = false, menuByEscape = false, saved = false;
        PlayFromMainMenu(app, copy, QuietPlayer);
        // The eye: the board fades away; a click on it brings it back.
        PointAndClick(app, BoardReady, PanelButtonTarget<EyePanel>());
        app.steps.push_back({[] { return ScreenField()->fadeMode == 1; }, [&] {
                                 hiddenBoard = ScreenField()->fadeMode;
                                 Click(kOpenWater);
                             }});
        app.steps.push_back({[] { return ScreenField()->fadeMode == 0; }, [&] { boardBack = 0; }});
        // A move starts the level's clock; the board settles after it.
        app.steps.push_back({BoardReady, DragHintMove});
        app.steps.push_back({[] { return ScreenField()->levelChipsDestroyed > 0 && BoardReady(); }, [&] {
                                 left = Colours(*ScreenField());
                                 moneyLeft = ScreenField()->moneyPanel->GetMoney();
                             }});
        // The menu button opens the menu; its Continue closes it.
        PointAndClick(app, Always, PanelButtonTarget<Match3MenuPanel>());
        app.steps.push_back({[] { return OpenPopupButton("GameMenuPopupLayer", "GameMenuPopupWidget", "GameMenuPopupOk"); },
                             [&] {
                                 menuByButton = true;
                                 app.capture = true;
                             }});
        PointAndClick(app, [&] { return !app.capture; }, kMenuContinue);
        // Escape opens it again; its Exit returns to the tank.
        app.steps.push_back({[] { return LayerSettled(RifGameFieldWidget::kLayerName); }, [&] {
                                 continued = true;
                                 PressKey(27, 27);  // Escape
                             }});
        app.steps.push_back({[] { return LayerSettled("GameMenuPopupLayer"); }, [&] { menuByEscape = true; }});
        PointAndClick(app, Always, kMenuExit);
        // The exit returns to the tank, whose Play brings the level back as it was left.
        app.steps.push_back({[] { return LayerSettled("TankLayer"); }, [&] {
                                 saved = gameInfo.GetActivePlayerInfo()->savedLevel.IsSaved();
                                 // What the HUD's play button tells the tank screen.
                                 Core::guiManager.getLayer("TankLayer")
                                     ->getWidget("TankWidget")
                                     ->AcceptMessage(Message("PlayButtonPressed"));
                             }});
        app.steps.push_back({[] { return LayerSettled(RifGameFieldWidget::kLayerName) && ScreenField()->fieldShown; },
                             [&] {
                                 found = Colours(*ScreenField());
                                 moneyFound = ScreenField()->moneyPanel->GetMoney();
                                 app.Stop();
                             }});
        app.Start(false);
        app.MainLoop();
        app.Shutdown();

        EXPECT_EQ(hiddenBoard, 1);
        EXPECT_EQ(boardBack, 0);
        EXPECT_TRUE(menuByButton);
        EXPECT_TRUE(continued);
        EXPECT_TRUE(menuByEscape);
        EXPECT_TRUE(saved);
        ASSERT_FALSE(left.empty());
        EXPECT_EQ(found, left);
        EXPECT_EQ(moneyFound, moneyLeft);
        ASSERT_EQ(app.captured.size(), 1u);
        KeepPicture(app.captured[0], "match3-game-menu.png");
        EXPECT_EQ(LoggedLines(copy, {"ERROR", "LUA"}), "");
    });
}

// The in-game menu holds the level's clock while it is open; its Ok lets the
// clock run again, and its Restart plays the level again from its limit.
TEST(Match3FlowScreen, TheMenuHoldsTheClockItsOkLetsItRunAndItsRestartReplaysTheLevelFromItsLimit)
{
    RunGameOnDataCopy([&](const TestSupport::TempDir& copy) {
        DrivenGameApplication app(30 * 120);
        app.fixedStep = 1.0f / 30.0f;
        float opened = -1.0f, afterFiveSeconds = -2.0f, running = -1.0f, restarted = -1.0f, limit = -2.0f;
        int mark = 0;
        auto timeLeft = [] { return ScreenField()->timerPanel->GetTimeLeft(); };
        PlayFromMainMenu(app, copy, QuietPlayer);
        app.steps.push_back({BoardReady, DragHintMove});
        app.steps.push_back({[] { return ScreenField()->levelChipsDestroyed > 0 && BoardReady(); },
                             [] { PressKey(27, 27); }});
        app.steps.push_back({[] { return LayerSettled("GameMenuPopupLayer"); }, [&] {
                                 opened = timeLeft();
                                 mark = app.frame;
                             }});
        app.steps.push_back({[&] { return app.frame >= mark + 150; }, [&] { afterFiveSeconds = timeLeft(); }});
        PointAndClick(app, Always, kMenuContinue);
        app.steps.push_back({[] { return LayerSettled(RifGameFieldWidget::kLayerName); }, [&] { mark = app.frame; }});
        app.steps.push_back({[&] { return app.frame >= mark + 30; }, [&] {
                                 running = timeLeft();
                                 PressKey(27, 27);
                             }});
        app.steps.push_back({[] { return LayerSettled("GameMenuPopupLayer"); }, [] {}});
        PointAndClick(app, Always, kMenuRestart);
        // The restarted level has no cleared chips yet.
        app.steps.push_back({[] {
                                 return LayerSettled(RifGameFieldWidget::kLayerName) &&
                                        ScreenField()->levelChipsDestroyed == 0 && BoardReady();
                             },
                             [&] {
                                 restarted = timeLeft();
                                 limit = float(ScreenField()->playerTime);
                                 app.Stop();
                             }});
        app.Start(false);
        app.MainLoop();
        app.Shutdown();

        EXPECT_GT(opened, 0.0f);
        EXPECT_FLOAT_EQ(afterFiveSeconds, opened) << "five seconds under the menu";
        EXPECT_LT(running, opened - 0.5f) << "the clock runs after Ok";
        EXPECT_FLOAT_EQ(restarted, limit) << "the restarted level starts from its limit";
        EXPECT_EQ(LoggedLines(copy, {"ERROR", "LUA"}), "");
    });
}

TEST(Match3FlowScreen, ThreeWonLevelsPayWhatTheirStatisticsShowIntoTheSavedGameState)
{
    RunGameOnDataCopy([&](const TestSupport::TempDir& copy) {
        const std::string description = TestSupport::ReadWholeFile(copy.File("Match3Description.xml"));
        int startMoney = -1;
        std::vector<int> shown, paid, savedAfterLevel;
        int moneyBefore = 0;
        {
            DrivenGameApplication app(30 * 240);
            app.fixedStep = 1.0f / 30.0f;
            PlayFromMainMenu(app, copy, [&] {
                QuietPlayer();
                gameInfo.setGlobalBool("devMode", true);  // the instant-win key
                startMoney = gameInfo.getLocalInt("Money", 0);
            });
            for (const char* next : {"st002", "st003", "st004"}) {
                app.steps.push_back({BoardReady, [] { PressKey('T', 't'); }});
                // OK is clicked as the pointer arrives, without resting on it.
                app.steps.push_back({[] {
                                         const RifGameFieldWidget* field = ScreenField();
                                         return field->statistics && field->statistics->ButtonsLive();
                                     },
                                     [&] {
                                         shown.push_back(ScreenField()->statistics->GetTotalMoney());
                                         moneyBefore = gameInfo.getLocalInt("Money", 0);
                                         Click(StatisticsOkCentre(description, *ScreenField()->statistics));
                                     }});
                // OK returns to the tank, whose Play opens the next level.
                app.steps.push_back({[] { return LayerSettled("TankLayer"); },
                                     [] { Core::messageManager.putMessage(Message("PlayMatch3")); }});
                app.steps.push_back({[next] { return ScreenField()->levelIdCopy == next && !ScreenField()->statistics; },
                                     [&] {
                                         paid.push_back(gameInfo.getLocalInt("Money", 0) - moneyBefore);
                                         savedAfterLevel.push_back(SavedPlayerInt(copy, "Money") - moneyBefore);
                                     }});
            }
            app.steps.push_back({Always, [&] { app.Stop(); }});
            app.Start(false);
            app.MainLoop();
            app.Shutdown();
        }  // quitting writes the game state

        ASSERT_EQ(shown.size(), 3u);
        EXPECT_EQ(paid, shown);
        EXPECT_EQ(savedAfterLevel, shown) << "the end of a level writes the game state";
        int earned = 0;
        for (int amount : shown) {
            EXPECT_GT(amount, 0);
            earned += amount;
        }
        EXPECT_EQ(SavedPlayerInt(copy, "Money"), startMoney + earned);
        EXPECT_EQ(gameInfo.GetStat("MoneyEarned"), earned);
        EXPECT_EQ(LoggedLines(copy, {"ERROR", "LUA"}), "");
    });
}

}  // namespace
