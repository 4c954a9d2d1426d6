/*
 * Drives a Tooltip frame by frame and checks its timing, its layout and the choice between
 * competing texts. A frame is a ShowText or ShowById request followed by an Update; the tooltip
 * appears after enough requested time, and fades once the requests stop. The layout is worked out
 * by the request itself, so the geometry checks read it without an Update. Settings come from a
 * file that the fixture writes into a temporary directory, and the texts from the global resource
 * manager.
 */
#include "widgets/Tooltip.h"

#include "fixtures/RecordingDevice.h"
#include "fixtures/TextTestSupport.h"
#include "render/text/TText.h"
#include "resources/ResourceManager.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Counts the sounds instead of playing them.
class CountingTooltip : public Tooltip {
public:
    using Tooltip::Tooltip;
    int shows = 0;

protected:
    // Other sound ids are left out of the count, so shows tells how often the tooltip came up.
    void PlaySound(const std::string& id) override { shows += id == "tip_show" ? 1 : 0; }
};

class TooltipTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The two texts name no font; the sizes expected below rest on this one with its advance
        // of 10 and line of 20.
        TextTest::RegisterMonoFont("a_RoundSans14");
        Core::resourceManager.SetText("TipHello", new TText("Hello", "align=left"));
        Core::resourceManager.SetText("TipOther", new TText("Other", ""));
        settings = dir.File("Tooltip_Settings.xml");
        // The entries cover a repeated id, a missing id and a missing Pos, and the height of the
        // bottom corners is left out as well.
        TestSupport::WriteWholeFile(
            settings, "<Tooltip leftCornersWidth=\"10\" rightCornersWidth=\"12\" topCornersHeight=\"6\">"
                      "<TextAdditionalSize x=\"4\" y=\"2\"/>"
                      "<TooltipInfo id=\"Coins\" dir=\"2\" group=\"hud\"><Pos x=\"300\" y=\"400\"/></TooltipInfo>"
                      "<TooltipInfo id=\"Coins\" dir=\"0\"><Pos x=\"1\" y=\"1\"/></TooltipInfo>"
                      "<TooltipInfo dir=\"1\"><Pos/></TooltipInfo>"
                      "<TooltipInfo id=\"NoPos\"/></Tooltip>");
    }
    // Requests the text every frame for the given time in steps of 1/64 s.
    static void Hover(Tooltip& tip, const std::string& textId, float seconds, IPoint anchor = IPoint(500, 300))
    {
        // Half a step is added so that the cast rounds to the nearest count: 0.2 s is 12.8 steps
        // and runs 13. A step of 1/64 is exact in binary, so the summed time carries no rounding
        // error.
        for (int i = 0; i < static_cast<int>(seconds * 64.0f + 0.5f); ++i) {
            tip.ShowText(textId, anchor, 3, 1.5f, "", IPoint(0, 0), 1.0f);
            tip.Update(1.0f / 64.0f);
        }
    }

    RecordingDevice device;  // a 1024 x 768 screen
    TestSupport::TempDir dir;
    std::string settings;
};

TEST_F(TooltipTest, ReadsItsSettingsWithDefaultsForWhatIsMissing)
{
    LogCapture log;
    Tooltip tip(settings);
    // Four elements leave two entries: the second "Coins" and the one without an id are dropped,
    // while "NoPos" stays in spite of its missing position.
    ASSERT_EQ(tip.GetEntries().size(), 2u);
    const TooltipInfo& coins = tip.GetEntries().at("Coins");  // the first of the two counts
    EXPECT_EQ(coins.anchor.x, 300);
    EXPECT_EQ(coins.direction, 2);
    EXPECT_EQ(coins.group, "hud");
    EXPECT_EQ(tip.GetEntries().at("NoPos").direction, 3);
    EXPECT_NE(log.Text().find("without \"id\""), std::string::npos);
    EXPECT_NE(log.Text().find("entry \"NoPos\", has no \"Pos\""), std::string::npos);

    // Corners 10 + 12 and 6 + 50 (bottom defaulted), extra (4, 2), "Hello" 50 x 20.
    tip.ShowText("TipHello", IPoint(500, 300), 3, 1.5f, "", IPoint(0, 0), 1.0f);
    // Width 10 + 12 + 4 + 50 = 76, height 6 + 50 + 2 + 20 = 78.
    EXPECT_FLOAT_EQ(tip.GetBoardSize().x, 76.0f);
    EXPECT_FLOAT_EQ(tip.GetBoardSize().y, 78.0f);
    // Direction 3 stands the board above the anchor by half of (board -
    // arrow); the arrow points back down.
    EXPECT_FLOAT_EQ(tip.GetBoardPoint().y, 300.0f + (78.0f - 20.0f) / 2.0f);
    EXPECT_FLOAT_EQ(tip.GetArrowOffset().y, 2.0f - (78.0f - 20.0f) / 2.0f);
    EXPECT_FLOAT_EQ(tip.GetArrowAngle(), 270.0f);

    LogCapture missing;
    // A settings file that cannot be read still leaves a usable object, with no entries and a line
    // in the log.
    Tooltip defaults(dir.File("absent.xml"));
    EXPECT_TRUE(defaults.GetEntries().empty());
    EXPECT_NE(missing.Text().find("absent.xml cannot be read"), std::string::npos);
}

TEST_F(TooltipTest, ComesUpAfterTheDelayFadesInWithOneSoundAndFadesOutAfterTheRequests)
{
    CountingTooltip tip(settings);
    // 95 steps, one short of the delay of 1.5 s; the single step after them completes it.
    Hover(tip, "TipHello", 1.5f - 1.0f / 64.0f);
    EXPECT_FALSE(tip.IsVisible());
    Hover(tip, "TipHello", 1.0f / 64.0f);
    EXPECT_TRUE(tip.IsVisible());
    // 13 steps, about 0.203 s, leave the fade-in unfinished; the 3 after them make 16 steps or
    // 0.25 s, where alpha is full.
    Hover(tip, "TipHello", 0.2f);
    EXPECT_LT(tip.GetAlpha(), 1.0f);
    Hover(tip, "TipHello", 0.05f);
    EXPECT_FLOAT_EQ(tip.GetAlpha(), 1.0f);
    Hover(tip, "TipHello", 2.0f);
    EXPECT_EQ(tip.shows, 1);

    // Without requests it stays 0.2 s, then fades out in 0.25 s.
    for (int i = 0; i < 12; ++i)
        tip.Update(1.0f / 64.0f);
    // 12 steps are 0.1875 s, still within the 0.2 s of staying. The next 20 bring the total to 0.5
    // s, past the 0.45 s that staying and fading take together.
    EXPECT_FLOAT_EQ(tip.GetAlpha(), 1.0f);
    for (int i = 0; i < 20; ++i)
        tip.Update(1.0f / 64.0f);
    EXPECT_FALSE(tip.IsVisible());
    // 1 s alone is below the delay; the second one takes the total to 2 s, which brings the
    // tooltip up again and plays the sound a second time.
    Hover(tip, "TipHello", 1.0f);
    EXPECT_FALSE(tip.IsVisible());  // the delay counts again from 0
    Hover(tip, "TipHello", 1.0f);
    EXPECT_EQ(tip.shows, 2);
}

TEST_F(TooltipTest, AnotherTextWaitsUnlessItSharesTheGroup)
{
    Tooltip tip(settings);
    Hover(tip, "TipHello", 2.0f);
    ASSERT_TRUE(tip.IsVisible());
    // With an empty group a request for another text does not replace the one being shown.
    tip.ShowText("TipOther", IPoint(100, 100), 3, 1.5f, "", IPoint(0, 0), 1.0f);
    EXPECT_EQ(tip.GetTextId(), "TipHello");

    Tooltip grouped(settings);
    // Written out because Hover passes an empty group; 128 steps are 2 s, enough for the delay.
    for (int i = 0; i < 128; ++i) {
        grouped.ShowText("TipHello", IPoint(500, 300), 3, 1.5f, "g", IPoint(0, 0), 1.0f);
        grouped.Update(1.0f / 64.0f);
    }
    ASSERT_TRUE(grouped.IsVisible());
    grouped.ShowText("TipOther", IPoint(100, 100), 3, 1.5f, "g", IPoint(0, 0), 1.0f);
    EXPECT_EQ(grouped.GetTextId(), "TipOther");
    EXPECT_TRUE(grouped.IsVisible());
}

TEST_F(TooltipTest, TheKeepVisibleFlagHoldsAShownTooltipButNotOverAnotherThing)
{
    Tooltip tip(settings);
    Hover(tip, "TipHello", 2.0f);
    ASSERT_FLOAT_EQ(tip.GetAlpha(), 1.0f);
    // One second is more than the 0.45 s after which a tooltip without requests would be gone.
    for (int i = 0; i < 64; ++i) {
        tip.KeepVisible();
        tip.Update(1.0f / 64.0f);
    }
    EXPECT_FLOAT_EQ(tip.GetAlpha(), 1.0f) << "kept for a second without a request";

    // 40 steps are 0.625 s: long enough for the old text to stay and fade out, too short for the
    // delay of the new one, so nothing is visible at the end.
    for (int i = 0; i < 40; ++i) {
        tip.ShowText("TipOther", IPoint(100, 100), 3, 1.5f, "", IPoint(0, 0), 1.0f);
        tip.KeepVisible();
        tip.Update(1.0f / 64.0f);
    }
    EXPECT_FALSE(tip.IsVisible()) << "another text was asked for: the shown one fades";
}

TEST_F(TooltipTest, ANearEdgeBoardStandsAtMost14PixelsOutside)
{
    Tooltip tip(settings);
    tip.ShowText("TipHello", IPoint(10, 300), 1, 1.5f, "", IPoint(0, 0), 1.0f);
    // Half width (22 + 54) / 2 = 38: the left edge would be at -28.
    const float left = tip.GetBoardPoint().x + tip.GetHorizontalCorrection() - 38.0f;
    // The correction moves the board by 14, from -28 to -14. It is kept apart from the board
    // point, which is why the sum is checked.
    EXPECT_FLOAT_EQ(left, -14.0f);
    EXPECT_FLOAT_EQ(tip.GetBoardPoint().x + tip.GetArrowOffset().x, 10.0f);  // the arrow stays at the anchor

    tip.HideNow();
    tip.ShowText("TipOther", IPoint(1020, 300), 1, 1.5f, "", IPoint(0, 0), 1.0f);
    const float right = tip.GetBoardPoint().x + tip.GetHorizontalCorrection() + 38.0f;
    // "Other" is as wide as "Hello", so half the board is 38 again: the right edge would be at
    // 1058 and is drawn back by 20.
    EXPECT_FLOAT_EQ(right, 1024.0f + 14.0f);
    tip.ShowText("TipHello", IPoint(500, 300), 1, 1.5f, "", IPoint(0, 0), 1.0f);
    // 500 - 38 and 500 + 38 both lie on the screen, so the correction of the request before must
    // not linger.
    EXPECT_FLOAT_EQ(tip.GetHorizontalCorrection(), 0.0f);
}

TEST_F(TooltipTest, AnUnknownEntryIsLoggedOnce)
{
    LogCapture log;
    Tooltip tip(settings);
    for (int i = 0; i < 3; ++i) {
        tip.ShowById("Nowhere", "TipHello", 1.5f);
        // A valid request between the failing ones must not make the tooltip forget that it has
        // already reported "Nowhere".
        tip.ShowById("Coins", "TipOther", 1.5f);
        tip.Update(0.01f);
    }
    const std::string text = log.Text();
    const std::string line = "Id not exist: &quot;Nowhere&quot;!";
    const std::string plain = "Id not exist: \"Nowhere\"!";
    const auto first = text.find(plain) != std::string::npos ? text.find(plain) : text.find(line);
    ASSERT_NE(first, std::string::npos) << text;
    EXPECT_EQ(text.find("Nowhere", first + 20), std::string::npos);
    EXPECT_NE(text.find("Tooltip error!"), std::string::npos);
}

TEST_F(TooltipTest, TheGameKeepsOneTooltip)
{
    // The global tooltip outlives a test, so it is dropped at both ends: the first check needs it
    // absent, and the tests after this one must not find it.
    Tooltip::ResetGlobal();
    EXPECT_EQ(Tooltip::Global(), nullptr);
    Tooltip& made = Tooltip::EnsureGlobal();
    EXPECT_EQ(&Tooltip::EnsureGlobal(), &made);
    EXPECT_EQ(Tooltip::Global(), &made);
    Tooltip::ResetGlobal();
}

}  // namespace
