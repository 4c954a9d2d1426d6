// The store on the running tank screen: the HUD's store button opens it over
// the dimmed tank on the bookmark shown last, a tab switches the bookmark and
// the close button closes it with the result "Cancle".
#include "core/messages/Message.h"
#include "fixtures/DrivenGameApplication.h"
#include "fixtures/Match3ScreenRun.h"
#include "fixtures/StoreRun.h"
#include "fixtures/TankScreenRun.h"
#include "gui/ScreenImpl.h"
#include "store/StoreWidget.h"
#include "support/TempDir.h"
#include "tankscreen/TankWidget.h"
#include "widgets/Panel.h"
#include "widgets/MessageVariables.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

// Drives the store through opening, a change of tab, closing and opening again, and checks both
// its state and the pixels of three pictures. The helpers read the pictures as rows of 1024 pixels
// counted from the bottom. One compares two pictures to recognise a darkened tank, the other
// counts gold pixels to tell a coin from a shell. The first picture has to be taken before the
// store opens, because the dimming is measured against it.
constexpr float kStoreRunStep = 1.0f / 30.0f;
const IRect kOutsideTheStorePanel(440, 8, 280, 44);  // the sand below the store panel

// Shifts of 0, 8 and 16 pick the three colour channels. For 0x00C89650 a shift of 16 gives 0xC8,
// which is 200, and a shift of 8 gives 0x96, which is 150.
int StoreChannel(std::uint32_t pixel, int shift)
{
    return int((pixel >> shift) & 255);
}

// Pixels of the rectangle (rows from the bottom) whose colour after is the
// colour before under black at alpha 76, within 3 per channel.
int VeiledPixels(const std::vector<std::uint32_t>& before, const std::vector<std::uint32_t>& after,
                 const IRect& rect)
{
    int veiled = 0;
    for (int y = rect.y; y < rect.y + rect.height; ++y)
        for (int x = rect.x; x < rect.x + rect.width; ++x) {
            // The pixel at x 440 in row 8 has the index 8 * 1024 + 440 = 8632. The rectangle must
            // lie inside the picture, as nothing is checked here.
            const std::size_t i = std::size_t(y) * 1024 + std::size_t(x);
            bool matches = true;
            // Black at alpha 76 leaves 179 of 255 of each channel: 200 becomes 200 * 179 / 255 =
            // 140, so 137 to 143 are accepted. One channel out of range is enough to reject the
            // pixel.
            for (int shift : {0, 8, 16})
                matches = matches && std::abs(StoreChannel(before[i], shift) * (255 - 76) / 255 -
                                              StoreChannel(after[i], shift)) <= 3;
            veiled += matches ? 1 : 0;
        }
    return veiled;
}

// Gold pixels (the coin's) in the rectangle (rows from the bottom).
int GoldPixels(const std::vector<std::uint32_t>& picture, const IRect& rect)
{
    int gold = 0;
    for (int y = rect.y; y < rect.y + rect.height; ++y)
        for (int x = rect.x; x < rect.x + rect.width; ++x) {
            const std::uint32_t p = picture[std::size_t(y) * 1024 + std::size_t(x)];
            // Gold is strong in the channels at 16 and 8 and weak in the one at 0. A white or grey
            // pixel fails on the last test, having all three about equal.
            gold += StoreChannel(p, 16) > 180 && StoreChannel(p, 8) > 140 && StoreChannel(p, 0) < 110 ? 1 : 0;
        }
    return gold;
}

TEST(StoreScreen, TheHudButtonOpensTheStoreOverTheDimmedTankATabSwitchesAndTheCloseButtonCancels)
{
    RunGameOnDataCopy([](const TestSupport::TempDir& copy) {
        DrivenGameApplication app(30 * 60);
        app.fixedStep = kStoreRunStep;
        int mark = 0;
        std::string firstOpened, afterTab, reopened, result;
        bool closed = false;
        OpenAquarium(app, copy, true);
        // This picture of the tank without the store is the reference for the veil.
        app.steps.push_back({SettledIn(app, mark, "Tank"), [&] { app.capture = true; }});
        app.steps.push_back({[&] { return app.frame >= mark + 32; }, [&] { Click(kStoreHudButton); }});
        app.steps.push_back({StoreAtRest, [&] {
                                 app.capture = true;
                                 // The bookmark is read before the tab is clicked, so it is the
                                 // one the store chose by itself.
                                 firstOpened = ShownStore()->GetCurrentBookmark();
                                 Click(kStorePlantTab);
                                 mark = app.frame;
                             }});
        // Half a second after the click on the tab, the switched bookmark is pictured and read,
        // and only then is the close button clicked.
        app.steps.push_back({[&] { return app.frame >= mark + 15; },
                             [&] {
                                 app.capture = true;
                                 afterTab = ShownStore()->GetCurrentBookmark();
                                 Click(kStoreCloseButton);
                             }});
        app.steps.push_back({[] { return ShownTankWidget() && !ShownTankWidget()->IsStoreOpened(); },
                             [&] {
                                 // The result message is read once the store no longer counts as
                                 // opened, and before the second opening.
                                 closed = ShownStore()->GetResultMessage().is("CloseStore");
                                 TryGetString(ShownStore()->GetResultMessage().getVariables(), "result", result);
                                 mark = app.frame;
                             }});
        app.steps.push_back({[&] { return app.frame >= mark + 15; }, [&] { Click(kStoreHudButton); }});
        app.steps.push_back({StoreAtRest, [&] {
                                 // No tab has been clicked since the store was opened again, so
                                 // this shows what it remembered from the first time.
                                 reopened = ShownStore()->GetCurrentBookmark();
                                 QuitFromTank();
                             }});
        app.Start(false);
        app.MainLoop();
        app.Shutdown();

        // The three pictures are read by index below, so a missing one must end the test here.
        ASSERT_EQ(app.captured.size(), 3u);
        KeepPicture(app.captured[0], "StoreTankBefore.png");
        KeepPicture(app.captured[1], "StoreFishBookmark.png");
        KeepPicture(app.captured[2], "StorePlantBookmark.png");
        const int area = kOutsideTheStorePanel.width * kOutsideTheStorePanel.height;
        // The strip has 280 * 44 = 12320 pixels and more than 9856 of them must match. The rest
        // leaves room for pixels that changed for other reasons between the two pictures.
        EXPECT_GT(VeiledPixels(app.captured[0], app.captured[1], kOutsideTheStorePanel), area * 4 / 5)
            << "the tank shows through the veil at alpha 76";
        // The first column's price icons: the goldfish's coins, the clownfish's shells.
        EXPECT_GT(GoldPixels(app.captured[1], IRect(136, 350, 24, 24)), 100) << "a coin beside a price in coins";
        // Not one of the 576 pixels may pass as gold here, while the coin's square of the same
        // size needs more than 100.
        EXPECT_EQ(GoldPixels(app.captured[1], IRect(150, 150, 24, 24)), 0) << "a shell beside a price in shells";
        EXPECT_EQ(firstOpened, "Fish") << "the first opening shows the start bookmark";
        EXPECT_EQ(afterTab, "Plant");
        EXPECT_TRUE(closed);
        EXPECT_EQ(result, "Cancle");
        EXPECT_EQ(reopened, "Plant") << "the store opens again on the bookmark shown last";
        EXPECT_EQ(LoggedLines(copy, {"ERROR", "LUA"}), "");
    });
}

}  // namespace
