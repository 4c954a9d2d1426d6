// End-to-end check of the tutorial panel on the match-3 screen: the game's
// application runs on a copy of data/ in a test process of its own; a lock
// hint comes up over the board with the sample panel, text and arrow.
#include "fixtures/DrivenGameApplication.h"
#include "fixtures/Match3ScreenRun.h"
#include "gui/ScreenImpl.h"
#include "match3/RifGameFieldWidget.h"
#include "state/GameInfo.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

TEST(TutorialScreen, ALockHintShowsItsPanelWithAnArrowOverTheBoard)
{
    RunGameOnDataCopy([&](const TestSupport::TempDir& copy) {
        DrivenGameApplication app;
        app.fixedStep = 1.0f / 30.0f;  // the panel's arrival in frames, not the machine's time
        IPoint textPosition, target;
        std::string textId;
        PlayFromMainMenu(app, copy);
        app.steps.push_back({[] { return ScreenField() && ScreenField()->fieldWidth > 0; }, [&] {
                                 // The board is shown and still; a chip is locked.
                                 RifGameFieldWidget* field = ScreenField();
                                 field->fieldShown = true;
                                 field->idleTime = 1.0f;
                                 field->hintCooldown = 0.0f;
                                 field->cells[2][3].locks = 1;
                                 field->AcceptMessage(Message("lock_hint"));
                                 textId = field->tutorial.textId;
                                 textPosition = field->tutorial.textPosition;
                                 target = field->tutorial.target;
                             }});
        // The panel has come in (0.4 s) and rests, then one picture.
        app.steps.push_back({[] {
                                 const Match3Tutorial& tutorial = ScreenField()->tutorial;
                                 return tutorial.IsShowing() && tutorial.timer == 0.0f;
                             },
                             [&] { app.capture = true; }});
        app.steps.push_back({[&] { return !app.capture; }, [&] { app.Stop(); }});
        app.Start(false);
        app.MainLoop();
        app.Shutdown();

        EXPECT_EQ(textId, "Match3TutorialLock");
        ASSERT_EQ(app.captured.size(), 1u);
        KeepPicture(app.captured[0], "tutorial-screen.png");
        auto pixel = [&](int x, int y) { return app.captured[0][std::size_t(y) * 1024 + std::size_t(x)] & 0xFFFFFF; };
        // The frame's gold border left of the text; the arrow's yellow shaft
        // right of the lock's cell edge.
        const std::uint32_t border = pixel(textPosition.x + 6, textPosition.y + 40);
        EXPECT_GT(int(border >> 16 & 0xFF), 180) << std::hex << border;
        EXPECT_LT(int(border & 0xFF), 140) << std::hex << border;
        const std::uint32_t shaft = pixel(target.x + 37, target.y);
        EXPECT_GT(int(shaft >> 16 & 0xFF), 200) << std::hex << shaft;
        EXPECT_LT(int(shaft & 0xFF), 120) << std::hex << shaft;

        EXPECT_EQ(LoggedLines(copy, {"ERROR"}), "");
    });
}

}  // namespace
