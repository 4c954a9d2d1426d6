// End-to-end check of the showcase's backgrounds-panel page: hovering the
// "Palisade" upgrade previews it in the tank, a click opens the purchase
// popup, and its buy button pays the price (the money gauge along the
// bottom edge, a pixel per two coins, shrinks from 500 to 300 pixels) and
// marks the upgrade bought (its price plate turns green).
#include "ShowcaseRun.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr std::uint32_t kGaugeGold = 0xFFC828;
constexpr std::uint32_t kPopupBoard = 0x0F3F66;
constexpr std::uint32_t kBoughtPlate = 0x2E8B3A;
constexpr std::uint32_t kPricePlate = 0x8A5A12;

bool Wooden(std::uint32_t pixel)
{
    return ((pixel >> 16) & 0xFF) > 150 && (pixel & 0xFF) < 120;
}

}  // namespace

TEST(ShowcaseBackgroundsPanel, HoverPreviewsClickOpensThePopupAndBuyPaysAndMarksTheUpgrade)
{
    TestSupport::TempDir home;
    const std::string script = "page BackgroundsPanel\nmove 5 700\nwait 1\nshot " + home.File("rest.png") +
                               "\nmove 354 640\nwait 1\nshot " + home.File("hover.png") +
                               "\ndown 354 640\nup 354 640\nwait 1\nshot " + home.File("popup.png") +
                               "\nmove 412 294\nwait 0.2\ndown 412 294\nup 412 294\nwait 1.5\nshot " +
                               home.File("bought.png") + "\nquit\n";
    ASSERT_EQ(RunShowcase(home, script), 0);
    const Frame rest(home.File("rest.png")), hover(home.File("hover.png")), popup(home.File("popup.png")),
        bought(home.File("bought.png"));
    ASSERT_TRUE(rest.IsValid() && hover.IsValid() && popup.IsValid() && bought.IsValid());

    const int stakeX = 445, stakeY = 210;  // the tip of a stake of the new palisade
    EXPECT_FALSE(Wooden(rest.At(stakeX, stakeY))) << std::hex << rest.At(stakeX, stakeY);
    EXPECT_TRUE(Wooden(hover.At(stakeX, stakeY))) << "previewed: " << std::hex << hover.At(stakeX, stakeY);

    EXPECT_FALSE(Near(rest.At(330, 300), kPopupBoard, 12));
    EXPECT_TRUE(Near(popup.At(330, 300), kPopupBoard, 12)) << "the purchase popup's board";

    EXPECT_TRUE(Near(rest.At(400, 4), kGaugeGold, 20)) << "1000 coins";
    EXPECT_TRUE(Near(bought.At(250, 4), kGaugeGold, 20));
    EXPECT_FALSE(Near(bought.At(400, 4), kGaugeGold, 20)) << "400 paid: 600 coins left";
    EXPECT_TRUE(Near(rest.At(395, 583), kPricePlate, 20)) << std::hex << rest.At(395, 583);
    EXPECT_TRUE(Near(bought.At(395, 583), kBoughtPlate, 20)) << "bought: " << std::hex << bought.At(395, 583);
    EXPECT_TRUE(Wooden(bought.At(stakeX, stakeY))) << "the bought palisade stays";
}
