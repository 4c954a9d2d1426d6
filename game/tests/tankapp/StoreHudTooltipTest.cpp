// The HUD's store button on the running tank screen: its tooltip comes up
// while the pointer rests on it and goes when the store opens over it (the
// store's close button stands there), and stays away while the store is open.
// The sponge button and the store's tabs show their tooltips beside them.
#include "fixtures/DrivenGameApplication.h"
#include "fixtures/Match3ScreenRun.h"
#include "fixtures/TankScreenRun.h"
#include "core/messages/Message.h"
#include "platform/EventPump.h"
#include "platform/WindowMessages.h"
#include "widgets/MessageVariables.h"
#include "store/Bookmark.h"
#include "store/StoreWidget.h"
#include "support/TempDir.h"
#include "tankscreen/SpongePanel.h"
#include "tankscreen/TankWidget.h"
#include "widgets/Panel.h"
#include "widgets/UsualButton.h"
#include "widgets/Tooltip.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

// Moves the pointer over buttons of the running tank screen, waits a number of frames and notes
// what the global tooltip shows. The first test looks at the HUD's store button before and after a
// click opens the store. The second finds each button's extent by probing its hit test, hovers
// over its middle and records the tooltip's text id and tip. Both share one pattern: an action
// stores the current frame in a mark, and the next condition counts from it. Findings are
// collected in locals during the run and checked after shutdown.
const IPoint kHudStoreButton(930, 655);  // the "store" panel's button in Panels.xml

// The store and its panel keep separate states, and both must be shown before this holds. With no
// tank widget on screen it is false.
bool OpenStoreAtRest()
{
    TankWidget* widget = ShownTankWidget();
    return widget && widget->GetStore().GetStoreState() == StoreWidget::kShown &&
           widget->GetStore().GetPanel().GetState() == Panel::kShown;
}

// True only for a visible tooltip with exactly this text id; a missing global tooltip counts as
// not showing.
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
        // Both flags start at the value that fails the test, so a run that ends before its steps
        // are reached cannot pass.
        bool shownOverTheButton = false, shownOverTheStore = true;
        std::string shownText;
        OpenAquarium(app, copy, true);
        app.steps.push_back({SettledIn(app, mark, "Tank"), [&] {
                                 // Only a move is posted here, with no button press, so the
                                 // pointer rests on the button without opening the store.
                                 Platform::PostMessage({Platform::WM_MOUSEMOVE, 0, WindowPoint(kHudStoreButton)});
                                 mark = app.frame;
                             }});
        // At a fixed step of 1/30, these 30 frames give the tooltip one second of game time to
        // come up.
        app.steps.push_back({[&] { return app.frame >= mark + 30; },
                             [&] {
                                 // Read before the click, which brings the store up over the
                                 // button.
                                 shownOverTheButton = TooltipShows("TankStoreTooltip");
                                 Click(kHudStoreButton);
                             }});
        // The mark is set again once the store has come to rest, so the next second is counted
        // from there and not from the click.
        app.steps.push_back({OpenStoreAtRest, [&] { mark = app.frame; }});
        app.steps.push_back({[&] { return app.frame >= mark + 30; },
                             [&] {
                                 app.capture = true;
                                 // No step has moved the pointer away since the click, so it still
                                 // stands where the tooltip had come up. Any visible tooltip
                                 // counts here, whatever its text.
                                 shownOverTheStore = Tooltip::Global() && Tooltip::Global()->IsVisible();
                                 // The text id is kept for the failure message, to tell which
                                 // tooltip was in the way.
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

// The bounds of the points a hit test takes around a place (the place alone
// when it takes none).
IRect HitBounds(const FPoint& place, const std::function<bool(const IPoint&)>& hit)
{
    // All four edges start at the place itself, cut to whole numbers, so without a hit the result
    // is a rectangle of zero width and height there.
    int left = int(place.x), right = left, bottom = int(place.y), top = bottom;
    bool any = false;
    // Probes every second point from 80 below to 120 above the place and from 120 left to 200
    // right of it. Parts of a button outside this window are not seen, and an edge can be missed
    // by a pixel.
    for (int y = int(place.y) - 80; y <= int(place.y) + 120; y += 2)
        for (int x = int(place.x) - 120; x <= int(place.x) + 200; x += 2)
            if (hit(IPoint(x, y))) {
                // The first hit replaces the starting place instead of widening from it. A place
                // outside the button's shape therefore does not stretch the bounds.
                left = any ? std::min(left, x) : x;
                right = any ? std::max(right, x) : x;
                bottom = any ? std::min(bottom, y) : y;
                top = any ? std::max(top, y) : y;
                any = true;
            }
    // Width and height are distances between the outermost hits: hits from x 100 to x 148 give a
    // width of 48. Y grows upwards, so the lowest hit is the rectangle's origin.
    return IRect(left, bottom, right - left, top - bottom);
}

// Where a shown tooltip points: its board's point plus its arrow's offset.
FPoint TooltipTip()
{
    // Dereferenced without a check, so a caller must know that the tooltip exists; record below
    // calls this only when one is visible.
    const Tooltip* tooltip = Tooltip::Global();
    return tooltip->GetBoardPoint() + tooltip->GetArrowOffset();
}

TEST(StoreHudTooltip, TheSpongeAndTheStoreTabsShowTheirTooltipsBesideThem)
{
    RunGameOnDataCopy([](const TestSupport::TempDir& copy) {
        DrivenGameApplication app(30 * 60);
        app.fixedStep = 1.0f / 30.0f;
        int mark = 0;
        IRect sponge;
        struct Seen {
            std::string name, textId;
            IRect button;
            FPoint tip;
        };
        std::vector<Seen> seen;
        std::size_t next = 0;
        const char* const tabs[] = {"Fish", "Plant", "Beauty", "Background", "Tank"};
        // Aims at the middle of the bounds and restarts the wait, so the next step's frame count
        // begins with this move.
        auto hover = [&](const IRect& button) {
            const IPoint middle(button.x + button.width / 2, button.y + button.height / 2);
            Platform::PostMessage({Platform::WM_MOUSEMOVE, 0, WindowPoint(middle)});
            mark = app.frame;
        };
        // With no visible tooltip the entry gets an empty text id and a default point. The entry
        // is still added, so the count stays right and the text comparison after the run names the
        // button that failed.
        auto record = [&](const std::string& name, const IRect& button) {
            const Tooltip* tooltip = Tooltip::Global();
            const bool shown = tooltip && tooltip->IsVisible();
            seen.push_back({name, shown ? tooltip->GetTextId() : std::string(), button, shown ? TooltipTip() : FPoint()});
        };
        OpenAquarium(app, copy, true);
        app.steps.push_back({SettledIn(app, mark, "Tank"), [&] {
                                 // The button's position need not be its middle or corner, so its
                                 // extent is taken from the hit test. The result is kept in sponge
                                 // because the next step records it too.
                                 const auto& button = ShownTankWidget()->GetSpongePanel()->GetButton();
                                 sponge = HitBounds(button->GetPosition(),
                                                    [&](const IPoint& p) { return button->HitTest(p); });
                                 hover(sponge);
                             }});
        app.steps.push_back({[&] { return app.frame >= mark + 30; },
                             [&] {
                                 // Recorded before the click, since opening the store changes what
                                 // the pointer stands on.
                                 record("sponge", sponge);
                                 Click(kHudStoreButton);
                             }});
        // Reads next when it is called, not when it is made, so the same function serves the tabs
        // one after another. It and the variables it refers to must outlive the main loop.
        std::function<void()> hoverNextTab = [&] {
            const Bookmark& tab = ShownStore()->GetBookmarks().at(tabs[next]);
            hover(HitBounds(tab.tabButton->GetPosition(), [&](const IPoint& p) { return tab.tabButton->HitTest(p); }));
        };
        // The tabs are probed only once the store is at rest, so that the bounds are not taken
        // from a store still on its way in.
        app.steps.push_back({OpenStoreAtRest, hoverNextTab});
        // One step is added for each tab, and each records its tab and then hovers over the
        // following one. The index is captured by value because the loop is over long before the
        // steps run.
        for (std::size_t i = 0; i < std::size(tabs); ++i)
            app.steps.push_back({[&] { return app.frame >= mark + 20; },
                                 [&, i] {
                                     const Bookmark& tab = ShownStore()->GetBookmarks().at(tabs[i]);
                                     record(tabs[i], HitBounds(tab.tabButton->GetPosition(), [&](const IPoint& p) {
                                                return tab.tabButton->HitTest(p);
                                            }));
                                     // Only the first tab asks for a picture, which is why exactly
                                     // one is expected after the run.
                                     if (i == 0)
                                         app.capture = true;
                                     // At i = 0 next becomes 1 and the pointer goes on to "Plant";
                                     // at i = 4 it becomes 5, the number of tabs, and the run
                                     // quits. Advancing first keeps hoverNextTab from reading past
                                     // the array.
                                     if (++next < std::size(tabs))
                                         hoverNextTab();
                                     else
                                         QuitFromTank();
                                 }});
        app.Start(false);
        app.MainLoop();
        app.Shutdown();

        ASSERT_EQ(app.captured.size(), 1u);
        KeepPicture(app.captured[0], "StoreFishTabTooltip.png");
        // The sponge and the five tabs make six entries. The count is asserted because seen[0] is
        // read next.
        ASSERT_EQ(seen.size(), 1u + std::size(tabs));
        EXPECT_EQ(seen[0].textId, "TankSpongeTooltip");
        // The expected id is built from the tab's name, so "Fish" must have shown
        // "StoreBookmarkTooltipFish".
        for (std::size_t i = 1; i < seen.size(); ++i)
            EXPECT_EQ(seen[i].textId, "StoreBookmarkTooltip" + seen[i].name);
        for (const Seen& s : seen) {
            // The arrow's tip points at the middle of the button it tells
            // about, close above or below it.
            const float middleX = float(s.button.x) + float(s.button.width) / 2.0f;
            const float middleY = float(s.button.y) + float(s.button.height) / 2.0f;
            // The distance from the tip to the button's nearer horizontal edge. For a button at y
            // 100 with height 40 the middle is 120, so a tip at 150 gives 30 - 20 = 10; a tip at
            // 90 gives the same.
            const float gap = std::abs(s.tip.y - middleY) - float(s.button.height) / 2.0f;
            EXPECT_LT(std::abs(s.tip.x - middleX), 25.0f) << s.name << " tip " << s.tip.x << "," << s.tip.y;
            EXPECT_LT(gap, 30.0f) << s.name << " tip " << s.tip.x << "," << s.tip.y << ", button " << s.button.x
                                  << "," << s.button.y << " " << s.button.width << "x" << s.button.height;
        }
        // Besides errors and Lua messages, the log is also searched for the tooltip's own error
        // lines.
        EXPECT_EQ(LoggedLines(copy, {"ERROR", "LUA", "Tooltip error"}), "");
    });
}

}  // namespace
