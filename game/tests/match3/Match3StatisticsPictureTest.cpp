// End-to-end read-back of the level-complete panel: the game's application
// runs on a copy of data/ in a test process of its own, with a new player
// and fixed frame steps. The sample level with an artefact is won at once by
// the developer key; once the panel's buttons are live the screen is read
// back and every row is looked for where the panel draws it; the panel's OK
// then goes on to the next level.
#include "core/math/Random.h"
#include "core/messages/MessageManagerImpl.h"
#include "fixtures/DrivenGameApplication.h"
#include "fixtures/Match3Hand.h"
#include "fixtures/Match3ScreenRun.h"
#include "gui/ScreenImpl.h"
#include "match3/RifGameFieldWidget.h"
#include "state/GameInfo.h"
#include "statistics/Statistics.h"
#include "statistics/StatisticsArtefactsLine.h"
#include "statistics/StatisticsLetter.h"
#include "statistics/StatisticsStripe.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace {

struct ScreenBox {
    int left, bottom, right, top;
};

// Pixels of the read-back screen (rows from the bottom) inside the box that
// pass the test.
template <class Test>
int CountPixels(const std::vector<std::uint32_t>& picture, const ScreenBox& box, Test test)
{
    int count = 0;
    for (int y = std::max(box.bottom, 0); y <= std::min(box.top, 767); ++y)
        for (int x = std::max(box.left, 0); x <= std::min(box.right, 1023); ++x) {
            const std::uint32_t p = picture[std::size_t(y) * 1024 + std::size_t(x)];
            if (test(int((p >> 16) & 0xFF), int((p >> 8) & 0xFF), int(p & 0xFF)))
                ++count;
        }
    return count;
}

// The caption font is white; the panel and its stripes are blue.
bool CaptionWhite(int r, int g, int b)
{
    return r > 200 && g > 200 && b > 200;
}

// The ring artefact's gold band.
bool RingGold(int r, int g, int b)
{
    return r > 200 && g > 140 && g < 220 && b < 110;
}

// The box on screen over the caption letters of a row, at their end places.
ScreenBox CaptionBox(const Statistics& statistics, const Statistics::Stripe& row)
{
    const auto& letters = row.GetCaptionLetters();
    const FPoint origin = statistics.GetPosition() + row.GetRowPosition();
    const FPoint first = letters.front()->path.getGlobalFrame(1.0f) + origin;
    const FPoint last = letters.back()->path.getGlobalFrame(1.0f) + origin;
    // The letters are centred on their places' height.
    return {int(first.x) - 4, int(first.y) - 12, int(last.x) + 16, int(first.y) + 12};
}

TEST(Match3StatisticsPicture, TheWonLevelsPanelShowsEveryRowAndItsArtefactThenOkGoesOn)
{
    RunGameOnDataCopy([&](const TestSupport::TempDir& copy) {
        const std::string description = TestSupport::ReadWholeFile(copy.File("Match3Description.xml"));
        DrivenGameApplication app(20 * 90);
        app.fixedStep = 1.0f / 20.0f;
        PlayFromMainMenu(app, copy, [] {
            gameInfo.setLocalBool("OptionsShowHints", false);
            gameInfo.setLocalString("Match3:LevelId", "st004");
            gameInfo.setGlobalBool("devMode", true);  // the instant-win key
            Core::SeedRand(6);
        });
        app.steps.push_back({[] {
                                 const RifGameFieldWidget* field = ScreenField();
                                 return field && !Core::screen.IsLocked() && field->fieldShown && field->boardIdle &&
                                        field->endPhase == 0 && field->playerTime > 0 && field->levelId == "st004";
                             },
                             [] { PressKey('T', 't'); }});
        std::vector<std::uint32_t> picture;
        std::string artefactName;
        std::vector<ScreenBox> captions;
        std::vector<ScreenBox> artefacts;
        bool wentOn = false;
        ScreenBox bonusFigure{};
        app.steps.push_back({[] {
                                 const RifGameFieldWidget* field = ScreenField();
                                 return field->statistics && field->statistics->ButtonsLive();
                             },
                             [&] { app.capture = true; }});
        app.steps.push_back({[&] { return !app.captured.empty(); },
                             [&] {
                                 const Statistics& statistics = *ScreenField()->statistics;
                                 picture = app.captured.back();
                                 const auto rows = statistics.GetRowStripes();
                                 for (const Statistics::Stripe* row : rows)
                                     captions.push_back(CaptionBox(statistics, *row));
                                 // The time bonus counts at the right end of the row above the level bonus.
                                 const FPoint bonusRow =
                                     statistics.GetPosition() + rows[rows.size() - 2]->GetRowPosition();
                                 bonusFigure = {int(bonusRow.x) + 420, int(bonusRow.y) - 12, int(bonusRow.x) + 520,
                                                int(bonusRow.y) + 24};
                                 if (const Statistics::ArtefactsLine* line = statistics.GetArtefactsLine())
                                     for (const auto& artefact : line->GetArtefacts()) {
                                         artefactName = artefact.nameTextId;
                                         const FPoint at = artefact.position.getGlobalFrame(1.0f) +
                                                           statistics.GetPosition();
                                         artefacts.push_back({int(at.x) - 12, int(at.y) - 12, int(at.x) + 12,
                                                              int(at.y) + 12});
                                     }
                                 Click(StatisticsOkCentre(description, statistics));
                             }});
        // OK returns to the tank, whose Play opens the next level.
        app.steps.push_back({[] { return !Core::screen.IsLocked() && Core::screen.GetMainLayerName() == "TankLayer"; },
                             [] { Core::messageManager.putMessage(Message("PlayMatch3")); }});
        app.steps.push_back({[] { return ScreenField()->levelIdCopy == "st005" && !ScreenField()->statistics; },
                             [&] {
                                 wentOn = true;
                                 app.Stop();
                             }});
        app.Start(false);
        app.MainLoop();
        app.Shutdown();

        ASSERT_FALSE(picture.empty()) << "the panel's buttons never came live";
        KeepPicture(picture, "match3-statistics-st004.png");
        // The level's cells, diamonds, gold and artefact, the gold coin's
        // bonus and the level bonus.
        EXPECT_EQ(captions.size(), 6u);
        for (std::size_t row = 0; row < captions.size(); ++row)
            EXPECT_GT(CountPixels(picture, captions[row], CaptionWhite), 12) << "row " << row;
        EXPECT_GT(CountPixels(picture, bonusFigure, CaptionWhite), 40) << "the time bonus figure";
        ScreenBox belowLastRow = captions.back();
        belowLastRow.bottom -= 26;
        belowLastRow.top -= 26;
        EXPECT_LT(CountPixels(picture, belowLastRow, CaptionWhite), 3) << "no caption below the rows";
        EXPECT_EQ(artefactName, "ArtefactRing");
        ASSERT_EQ(artefacts.size(), 1u);
        EXPECT_GT(CountPixels(picture, artefacts[0], RingGold), 30);
        EXPECT_TRUE(wentOn) << "OK goes on to the next level";
        EXPECT_EQ(LoggedLines(copy, {"ERROR", "LUA"}), "");
    });
}

}  // namespace
