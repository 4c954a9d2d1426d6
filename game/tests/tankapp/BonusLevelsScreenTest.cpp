// The bonus levels from the tank screen: the HUD's bubble opens their screen
// and a click on the first icon plays the first bonus level on the field.
#include "core/math/IPoint.h"
#include "fixtures/DrivenGameApplication.h"
#include "fixtures/Match3ScreenRun.h"
#include "fixtures/TankScreenRun.h"
#include "gui/ScreenImpl.h"
#include "match3/RifGameFieldWidget.h"
#include "support/TempDir.h"
#include "tankscreen/TankWidget.h"
#include "widgets/Panel.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The bubble of the "bonus_levels_left" or "bonus_levels_right" panel,
// whichever the tank shows; (-1, -1) before it is there.
IPoint BonusLevelsBubble()
{
    if (TankWidget* tank = ShownTankWidget())
        for (const IPoint& bubble : {IPoint(120, 400), IPoint(904, 400)})
            for (const TankWidget::PanelEntry& entry : tank->GetPanels())
                if (entry.panel->GetName() == "ScrensaverPanel" && entry.panel->HitTest(bubble))
                    return bubble;
    return IPoint(-1, -1);
}

const IPoint kFirstBonusIcon(191, 569);     // "icon_button_1" at (128, 500), its pivot (63, 69) on

TEST(BonusLevelsScreen, TheHudsBubbleOpensTheBonusLevelsAndTheFirstIconPlaysTheFirstBonusLevel)
{
    RunGameOnDataCopy([](const TestSupport::TempDir& copy) {
        DrivenGameApplication app(30 * 60);
        app.fixedStep = 1.0f / 30.0f;
        int mark = 0;
        bool bonusesShown = false;
        std::string levelId;
        bool bonusLevel = false;
        OpenAquarium(app, copy, true);
        const auto settled = SettledIn(app, mark, "Tank");
        app.steps.push_back({[settled] { return settled() && BonusLevelsBubble().x >= 0; },
                             [] { Click(BonusLevelsBubble()); }});
        // The screen has come in and its icons rest (the page slide is one second).
        app.steps.push_back({[] { return Core::screen.IsLayerOnScreen("BonusesLayer") && !Core::screen.IsLocked(); },
                             [&] { mark = app.frame; }});
        app.steps.push_back({[&] { return app.frame >= mark + 40; }, [&] {
                                 bonusesShown = true;
                                 app.capture = true;
                                 Click(kFirstBonusIcon);
                             }});
        app.steps.push_back({[] {
                                 const RifGameFieldWidget* field = ScreenField();
                                 return field && !field->levelId.empty() && !Core::screen.IsLocked();
                             },
                             [&] {
                                 levelId = ScreenField()->levelId;
                                 bonusLevel = ScreenField()->isBonusLevel;
                                 app.Stop();
                             }});
        app.Start(false);
        app.MainLoop();
        app.Shutdown();

        if (!app.captured.empty())
            KeepPicture(app.captured[0], "BonusLevels.png");
        EXPECT_TRUE(bonusesShown) << "the bubble opened the bonus levels";
        EXPECT_EQ(levelId, "bonus_st001");
        EXPECT_TRUE(bonusLevel) << "played as a bonus level";
        EXPECT_EQ(LoggedLines(copy, {"ERROR", "LUA", "Resource not found"}), "");
    });
}

}  // namespace
