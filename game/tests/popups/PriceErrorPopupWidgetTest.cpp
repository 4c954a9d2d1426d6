// The price-error popup: its "image" pictures follow the popup, rounded to
// whole pixels, and are drawn over it; a second request while it shows is
// ignored.
#include "../widgets/PopupTestSupport.h"

#include "popups/PriceErrorPopupWidget.h"
#include "widgets/Popup.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using WidgetTest::PopupTest;

// Holds one widget and two popups: one with two images, and "Plain" without any, to show that
// images belong to the popup that is open.
class PriceErrorPopupTest : public PopupTest {
protected:
    void SetUp() override
    {
        PopupTest::SetUp();
        coin = WidgetTest::FreshId("PriceErrorCoin");
        WidgetTest::DeclareTexture(coin, WidgetTest::Picture(20, 20, [](int, int) { return 0xFFFF0000u; }));
        // The second image leaves out y on purpose, to test the default. The popups are written
        // before the widget is made.
        WritePopups("<NotEnoughMoneyPopup x=\"300\" y=\"200\"><background textureId=\"PopupBack\"/>"
                    "<button name=\"Ok\" textureBase=\"PopupButton\" x=\"200\" y=\"50\"/>"
                    "<image textureId=\"" + coin + "\" x=\"10.5\" y=\"-3\"/>"
                    "<image textureId=\"" + coin + "\" x=\"100\"/></NotEnoughMoneyPopup>"
                    "<Plain x=\"0\" y=\"0\"><background textureId=\"PopupBack\"/></Plain>");
        Xml::TiXmlElement element("PriceErrorPopupWidget");
        popup = std::make_unique<PriceErrorPopupWidget>("PriceErrorPopupWidget", element);
    }
    // Builds the request that opens the named popup; the calling layer and widget names say where
    // its answer is to go.
    static Message Request(const std::string& name)
    {
        Message init("PriceErrorPopupLayer", "Init");
        init.getVariables().setString("name", name);
        init.getVariables().setString("callingLayerName", "TankLayer");
        init.getVariables().setString("callingWidgetName", "TankWidget");
        return init;
    }

    std::string coin;
    std::unique_ptr<PriceErrorPopupWidget> popup;
};

TEST_F(PriceErrorPopupTest, ImagesFollowThePopupRoundedAndOverIt)
{
    popup->AcceptMessage(Request("NotEnoughMoneyPopup"));
    ASSERT_TRUE(popup->IsActive());
    ASSERT_EQ(popup->GetImages().size(), 2u);
    EXPECT_FLOAT_EQ(popup->GetImages()[1].y, 0.0f) << "an absent coordinate is 0";
    const FPoint corner = popup->GetPopups().front()->GetPosition();
    // 300 + 10.5 = 310.5 is rounded to 311, and 200 - 3 gives 197.
    const IPoint place = PriceErrorPopupWidget::ImagePlace(corner, popup->GetImages()[0]);
    EXPECT_EQ(place.x, 311);
    EXPECT_EQ(place.y, 197);
    // Halves go away from zero on both sides: -2.5 becomes -3, where rounding upwards would give
    // -2, and 2.5 becomes 3, where rounding to even would give 2.
    const IPoint halves = PriceErrorPopupWidget::ImagePlace(FPoint(0.0f, 0.0f), {nullptr, -2.5f, 2.5f});
    EXPECT_EQ(halves.x, -3);
    EXPECT_EQ(halves.y, 3);

    // One second of updates lets the popup settle before its pixels are read.
    for (int i = 0; i < 10; ++i)
        popup->Update(0.1f);
    BeginFrame();
    popup->Draw();
    EndFrame();
    // The picture is 20 pixels high from y 197, so it covers rows 197 to 216. Row 216 is its last,
    // and row 218 shows the background again.
    EXPECT_TRUE(RenderTest::ColourNear(Pixel(311, 199), 0xFFFF0000u, 8)) << "the picture over the popup's background";
    EXPECT_TRUE(RenderTest::ColourNear(Pixel(311, 216), 0xFFFF0000u, 8));
    EXPECT_TRUE(RenderTest::ColourNear(Pixel(311, 218), 0xFF2040A0u, 8)) << "the background above the picture";
}

TEST_F(PriceErrorPopupTest, ASecondRequestWhileOpenIsIgnoredAndAnotherPopupHasNoImages)
{
    popup->AcceptMessage(Request("NotEnoughMoneyPopup"));
    popup->AcceptMessage(Request("Plain"));
    EXPECT_EQ(popup->GetPopupName(), "NotEnoughMoneyPopup");
    EXPECT_EQ(popup->GetImages().size(), 2u);
    // The sender is the popup's name followed by the button's name, here "Ok".
    popup->AcceptMessage(Message("NotEnoughMoneyPopupOk", "up"));
    EXPECT_FALSE(popup->IsActive());
    popup->AcceptMessage(Request("Plain"));
    EXPECT_TRUE(popup->IsActive());
    // The images of the popup shown before must be dropped when another one opens.
    EXPECT_TRUE(popup->GetImages().empty());
}

}  // namespace
