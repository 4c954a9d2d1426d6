/*
 * Checks the Price label: its two texts, its start and end coins, the transition between them, the
 * free state and the handing over of its state to another label. The fixture writes coin
 * animations to a temporary resource file and loads them, then Make builds a label from an XML
 * string. Tests set a state, advance time with Update and look at the getters or at the calls
 * recorded by the device. ClearCalls has to come before the Draw under test, or earlier drawing
 * would count too.
 */
#include "core/messages/Message.h"
#include "fixtures/RecordingDeviceScope.h"
#include "fixtures/WidgetPictures.h"
#include "render/anim/Animation.h"
#include "render/text/TText.h"
#include "resources/ResourceManager.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "widgets/Price.h"
#include "widgets/TextPrinter.h"
#include "WidgetTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

namespace {

// Supplies the coin animations and the label factory. SetUp must run before Make(int), which puts
// the animation ids into the XML.
class PriceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::string sheet = WidgetTest::FreshId("PriceCoinSheet");
        // One 64 x 16 sheet serves both coins: four frames of 16 x 16 for the start coin and two
        // of 32 x 16 for the end coin. The end coin's double width is what the scale factors in
        // the fade test come from.
        WidgetTest::DeclareTexture(sheet, WidgetTest::Picture(64, 16, [](int, int) { return 0xFFFFD000u; }));
        startId = WidgetTest::FreshId("PriceStartCoin");
        endId = WidgetTest::FreshId("PriceEndCoin");
        TestSupport::WriteWholeFile(dir.File("Coins.xml"),
                                    "<Resources><Animations group=\"PriceTest\">"
                                    "<animation id=\"" + startId + "\" texture=\"" + sheet + "\">"
                                    "<frames width=\"16\" height=\"16\" count=\"4\"/><playback fps=\"10\"/></animation>"
                                    "<animation id=\"" + endId + "\" texture=\"" + sheet + "\">"
                                    "<frames width=\"32\" height=\"16\" count=\"2\"/><playback fps=\"10\"/></animation>"
                                    "</Animations></Resources>");
        Core::resourceManager.LoadResourceFile(dir.File("Coins.xml"));
    }
    // The parsed document is kept in the fixture, so it is still there after the call returns. The
    // next Make replaces it, so just the latest document exists even when a test holds two labels.
    std::unique_ptr<Price> Make(int price, const std::string& children)
    {
        document = std::make_unique<WidgetTest::XmlDocument>("<price>" + children + "</price>");
        return std::make_unique<Price>(document->Root(), price);
    }
    // A complete label with start price at (100, 200) and end price at (0, 0), without the
    // optional free printers.
    std::unique_ptr<Price> Make(int price)
    {
        return Make(price, "<startPrice x=\"100\" y=\"200\"/><endPrice x=\"0\" y=\"0\"/><coins startCoinAnimationId=\"" +
                               startId + "\" endCoinAnimationId=\"" + endId + "\"/>");
    }

    // Declared first, so it exists before the other members and is destroyed after them.
    RecordingDeviceScope device;
    TestSupport::TempDir dir;
    std::unique_ptr<WidgetTest::XmlDocument> document;
    std::string startId, endId;
};

// Labels with and without the free printers. The printers have no font
// here, so every quad drawn is a coin.
class FreePriceTest : public PriceTest {
protected:
    void SetUp() override
    {
        PriceTest::SetUp();
        Core::resourceManager.SetText("StoreFreePrice", new TText("Free!", ""));
    }
    // The same label as Make(int) plus a free printer at each end, placed where the price printer
    // is.
    std::unique_ptr<Price> MakeWithFree(int price)
    {
        return Make(price, "<startPrice x=\"100\" y=\"200\"/><freeStartPrice x=\"100\" y=\"200\"/>"
                           "<endPrice x=\"0\" y=\"0\"/><freeEndPrice x=\"0\" y=\"0\"/><coins startCoinAnimationId=\"" +
                               startId + "\" endCoinAnimationId=\"" + endId + "\"/>");
    }
    // Reports whether a single Draw issues a quad. It clears the recorded calls first, so
    // successive uses in one test do not affect each other.
    bool CoinsDrawn(Price& label)
    {
        device.device.ClearCalls();
        label.Draw();
        return !device.Calls({"DrawQuad"}).empty();
    }
};

// The free state hides and stops the coins even where there is no printer to show a free text; the
// price then simply stays.
TEST_F(FreePriceTest, FreeWithoutFreePrintersKeepsThePriceWithoutCoins)
{
    const auto label = Make(250);
    ASSERT_TRUE(CoinsDrawn(*label)) << "a priced label draws its coin";
    label->SetFree(true);
    EXPECT_TRUE(label->IsFree());
    EXPECT_EQ(label->GetShownStartText()->text, " 250");
    EXPECT_EQ(label->GetShownEndText()->text, " 250");
    EXPECT_FALSE(CoinsDrawn(*label));
    label->StartCoins();
    // One second is well past the quarter second after which a priced label's coin would be
    // running.
    label->Update(1.0f);
    EXPECT_FALSE(label->GetStartCoin()->playing) << "a free label does not run its coins";
}

TEST_F(FreePriceTest, FreePrintersShowThePlainFreeTextUntilTheItemIsNoLongerFree)
{
    const auto label = MakeWithFree(120);
    EXPECT_EQ(label->GetShownStartText()->text, " 120") << "not free until asked";
    label->SetFree(true);
    EXPECT_EQ(label->GetShownStartText()->text, "Free!");
    EXPECT_EQ(label->GetShownEndText()->text, "Free!");
    EXPECT_FALSE(CoinsDrawn(*label));
    // At transition 1 the end coin would be the one drawn, so this covers the other end of the
    // label as well.
    label->SetTransition(1.0f);
    EXPECT_FALSE(CoinsDrawn(*label));

    label->SetFree(false);
    EXPECT_EQ(label->GetShownStartText()->text, " 120");
    EXPECT_EQ(label->GetShownEndText()->text, " 120");
    // The transition is still 1 here, so the coin that returns is the end coin.
    EXPECT_TRUE(CoinsDrawn(*label));
}

TEST_F(PriceTest, TheTextIsABlankAndThePriceAndALabelWithoutItsPartsIsEmpty)
{
    EXPECT_EQ(Make(250)->GetStartText()->text, " 250");
    EXPECT_EQ(Make(0)->GetStartText()->text, " 0");
    const auto label = Make(5);
    // SetPrice must rebuild the text, with its leading blank, after construction.
    label->SetPrice(17);
    EXPECT_EQ(label->GetStartText()->text, " 17");

    // Each string leaves out one of the three required children: the start price, the end price,
    // then the coins. A label lacking one becomes empty as a whole.
    for (const char* children : {"<endPrice/><coins/>", "<startPrice/><coins/>", "<startPrice/><endPrice/>"}) {
        LogCapture log;
        const auto empty = Make(3, children);
        EXPECT_TRUE(empty->IsEmpty()) << children;
        EXPECT_NE(log.Text().find("price"), std::string::npos) << "logged with the element's name";
        // An empty label has to accept the usual calls, since its owner may go on updating and
        // drawing it.
        empty->StartCoins();
        empty->Update(1.0f);
        empty->Draw();
    }
}

TEST_F(PriceTest, TheTransitionIsClampedAndTheCoinsStartAQuarterSecondAfterTheFirstCall)
{
    const auto label = Make(10);
    for (const auto& [given, kept] : {std::pair{1.5f, 1.0f}, {-1.0f, 0.0f}, {0.3f, 0.3f}}) {
        label->SetTransition(given);
        EXPECT_EQ(label->GetTransition(), kept);
    }
    label->SetTransition(0.0f);
    EXPECT_FALSE(label->GetStartCoin()->playing) << "stopped after construction";
    label->StartCoins();
    label->Update(0.1f);
    // The second call must not restart the delay. The steps add up to 0.1 + 0.1 = 0.2 s, still
    // short of 0.25 s, and then 0.26 s. Counted from this call it would be just 0.16 s and the
    // coin would still be stopped.
    label->StartCoins();
    label->Update(0.1f);
    EXPECT_FALSE(label->GetStartCoin()->playing);
    label->Update(0.06f);
    EXPECT_TRUE(label->GetStartCoin()->playing) << "0.25 s after the first call, not the second";
    EXPECT_FALSE(label->GetEndCoin()->playing) << "the end coin waits for the transition";

    label->StopCoins();
    // Bit 4 of playMode is the looping flag. StopCoins clears it instead of halting the coin at
    // once, and StartCoins sets it again.
    EXPECT_EQ(label->GetStartCoin()->playMode & 4, 0) << "not looping: runs out";
    label->StartCoins();
    EXPECT_NE(label->GetStartCoin()->playMode & 4, 0);
}

// Values on both sides of the switch at 0.01 show which coin is drawn, through its scale.
TEST_F(PriceTest, TheStartCoinFadesOutAndTheEndCoinTakesOverAtOneHundredth)
{
    const auto label = Make(10);
    label->SetTransition(0.005f);
    device.device.ClearCalls();
    label->Draw();
    const auto colours = device.Calls({"SetCurrentColor"});
    // The start coin's alpha is 1 - 0.005 = 0.995, and 0.995 * 255 = 253.7 rounds to 254, which is
    // 0xFE.
    EXPECT_TRUE(std::any_of(colours.begin(), colours.end(),
                            [](const std::string& call) { return call.find("0xFE") != std::string::npos; }))
        << "alpha 0.995";
    const auto scaled = device.Calls({"ScaleUniform"});
    ASSERT_FALSE(scaled.empty());
    // The end coin is twice as wide, so the start coin grows from 1 toward 2: 1 + 0.005 * (32 / 16
    // - 1) = 1.005.
    EXPECT_EQ(scaled.front(), "ScaleUniform(1.005)") << "from the start coin's size toward the end coin's";

    label->SetTransition(0.01f);
    device.device.ClearCalls();
    label->Draw();
    // The end coin begins at half its size to match the start coin: 0.5 + 0.01 * (1 - 0.5) =
    // 0.505. The jump from one coin to the other therefore keeps the visible width.
    EXPECT_EQ(device.Calls({"ScaleUniform"}).front(), "ScaleUniform(0.505)") << "the end coin, at the start size";
}

// The state travels as message variables: WriteState fills in the frame and both positions, and
// RestoreState takes them along with the price, which is passed separately.
TEST_F(PriceTest, WrittenStateContinuesTheCoinFrameInAnotherLabel)
{
    const auto first = Make(40);
    first->StartCoinsAtFrame(2);
    first->SetEndPricePos(IPoint(300, 310));
    Message message("SetPriceWithCoinFrame");
    first->WriteState(message);
    VariableSet variables = message.getVariables();
    // Built with price 1, so the text " 40" below can come from RestoreState alone.
    const auto second = Make(1);
    second->RestoreState(variables.getInt("frame"), 40, variables.getFPoint("startPricePos"),
                         variables.getFPoint("endPricePos"));
    EXPECT_EQ(second->GetStartCoin()->currentFrame, 2);
    EXPECT_EQ(second->GetStartText()->text, " 40");
    EXPECT_TRUE(WidgetTest::SamePoint(second->GetStartPricePos(), FPoint(100.0f, 200.0f)));
    // No StartCoins call is needed: RestoreState leaves the coin waiting on its delay, and 0.3 s
    // is past the 0.25 s.
    second->Update(0.3f);
    EXPECT_TRUE(second->GetStartCoin()->playing);
}

}  // namespace
