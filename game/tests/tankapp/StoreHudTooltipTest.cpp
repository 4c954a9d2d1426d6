// The HUD's store button on the running tank screen: its tooltip comes up
// while the pointer rests on it and goes when the store opens over it (the
// store's close button stands there), and stays away while the store is open.
#include "fixtures/DrivenGameApplication.h"
#include "fixtures/Match3ScreenRun.h"
#include "fixtures/TankScreenRun.h"
#include "core/messages/Message.h"
#include "platform/EventPump.h"
#include "platform/WindowMessages.h"
#include "widgets/MessageVariables.h"
#include "store/StoreWidget.h"
#include "support/TempDir.h"
#include "tankscreen/TankWidget.h"
#include "widgets/Panel.h"
#include "widgets/Tooltip.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const IPoint kHudStoreButton(930, 655);  // the "store" panel's button in Panels.xml

bool OpenStoreAtRest()
{
    TankWidget* widget = ShownTankWidget();
    return widget && widget->GetStore().GetStoreState() == StoreWidget::kShown &&
           widget->GetStore().GetPanel().GetState() == Panel::kShown;
}

bool TooltipShows(const std::string& textId)
{
    const Tooltip* tooltip = Tooltip::Global();
    return tooltip && tooltip->IsVisible() && tooltip->GetTextId() == textId;
}

TEST(StoreHudTooltip, TheStoreButtonsTooltipGoesWhenTheStoreOpensOverIt)
{
    RunGameOnDataCopy([](const TestSupport::TempDir& copy) {
        DrivenGameApplication app(30 * 60);
        app.fixedStep = 1.0f / 30.0f;
        int mark = 0;
        bool shownOverTheButton = false, shownOverTheStore = true;
        std::string shownText;
        OpenAquarium(app, copy, true);
        app.steps.push_back({SettledIn(app, mark, "Tank"), [&] {
                                 Platform::PostMessage({Platform::WM_MOUSEMOVE, 0, WindowPoint(kHudStoreButton)});
                                 mark = app.frame;
                             }});
        app.steps.push_back({[&] { return app.frame >= mark + 30; },
                             [&] {
                                 shownOverTheButton = TooltipShows("TankStoreTooltip");
                                 Click(kHudStoreButton);
                             }});
        app.steps.push_back({OpenStoreAtRest, [&] { mark = app.frame; }});
        app.steps.push_back({[&] { return app.frame >= mark + 30; },
                             [&] {
                                 app.capture = true;
                                 shownOverTheStore = Tooltip::Global() && Tooltip::Global()->IsVisible();
                                 if (shownOverTheStore) shownText = Tooltip::Global()->GetTextId();
                                 QuitFromTank();
                             }});
        app.Start(false);
        app.MainLoop();
        app.Shutdown();

        ASSERT_EQ(app.captured.size(), 1u);
        KeepPicture(app.captured[0], "StoreOpenUnderTheHudButton.png");
        EXPECT_TRUE(shownOverTheButton) << "the pointer rested on the HUD's store button";
        EXPECT_FALSE(shownOverTheStore) << "no tooltip stands over the open store: " << shownText;
        EXPECT_EQ(LoggedLines(copy, {"ERROR", "LUA"}), "");
    });
}

}  // namespace
