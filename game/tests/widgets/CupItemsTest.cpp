/*
 * Loads cup picture and text items from small XML elements and checks the fields they fill, the
 * values used for absent attributes and the messages logged when an id is missing or unknown.
 * Pictures are found by the element's id, texts by its text_id joined with a suffix from the
 * caller.
 */
#include "widgets/CupItems.h"

#include "fixtures/WidgetPictures.h"
#include "WidgetTestSupport.h"

#include "fixtures/RenderTestSupport.h"
#include "render/text/TText.h"
#include "resources/ResourceManager.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class CupItemsTest : public RenderTest::DeviceTest {
protected:
    void SetUp() override
    {
        RenderTest::DeviceTest::SetUp();
        cup = WidgetTest::FreshId("Cup");
        WidgetTest::DeclareTexture(cup, WidgetTest::Picture(101, 75, [](int, int) { return 0xFFE0C040u; }));
    }
    std::string cup;
};

TEST_F(CupItemsTest, PictureItemsReadPositionPictureAndPivot)
{
    WidgetTest::XmlDocument centred("<CupItemBig x='512.5' y='300' id='" + cup + "' visible_height='0.8'/>");
    CupPictureItem big;
    big.Load(centred.Root(), true);
    // The pivot is half the picture size in whole pixels: 101 / 2 gives 50 and 75 / 2 gives 37,
    // not 50.5 and 37.5.
    EXPECT_FLOAT_EQ(big.pivot.x, 50.0f);
    EXPECT_FLOAT_EQ(big.pivot.y, 37.0f);
    EXPECT_FLOAT_EQ(big.position.x, 512.5f);
    EXPECT_FLOAT_EQ(big.position.y, 300.0f);
    EXPECT_EQ(big.imageRect.width, 101);
    EXPECT_EQ(big.imageRect.height, 75);
    EXPECT_FLOAT_EQ(big.visibleHeight, 0.8f);
    EXPECT_EQ(big.texture, Core::resourceManager.GetTexture(cup));

    WidgetTest::XmlDocument plain("<CupBack id='" + cup + "'/>");
    CupPictureItem back;
    // A pivot set beforehand shows that loading without centring leaves it alone rather than
    // zeroing it.
    back.pivot = FPoint(3.0f, 4.0f);
    back.Load(plain.Root(), false);
    EXPECT_FLOAT_EQ(back.pivot.x, 3.0f);  // kept without a centre pivot
    EXPECT_FLOAT_EQ(back.pivot.y, 4.0f);
    EXPECT_FLOAT_EQ(back.position.x, 0.0f);
    EXPECT_FLOAT_EQ(back.visibleHeight, 1.0f);

    LogCapture log;
    WidgetTest::XmlDocument missing("<CupItemSmall x='1' y='2'/>");
    CupPictureItem small;
    // Without an id the item ends up with a null texture, so whoever uses it has to allow for
    // that; the log names the element.
    small.Load(missing.Root(), true);
    EXPECT_EQ(small.texture, nullptr);
    EXPECT_NE(log.Text().find("Cup picture item \"CupItemSmall\" has no \"id\""), std::string::npos);
}

TEST_F(CupItemsTest, TextItemsLookUpTheTextIdWithTheSuffix)
{
    Core::resourceManager.SetText("CupItemsCaption2", new TText("Second caption", ""));
    Core::resourceManager.SetText("CupItemsClick", new TText("Click", ""));
    WidgetTest::XmlDocument caption("<CaptionText x='10' y='-20' text_id='CupItemsCaption'/>");
    CupTextItem second;
    // The suffix is appended to the id, so one element can serve several captions:
    // "CupItemsCaption" and "2" find "CupItemsCaption2".
    second.Load(caption.Root(), "2");
    EXPECT_EQ(second.position.x, 10);
    EXPECT_EQ(second.position.y, -20);
    EXPECT_EQ(second.text, Core::resourceManager.GetText("CupItemsCaption2"));

    WidgetTest::XmlDocument click("<ClickToContinueText text_id='CupItemsClick'/>");
    CupTextItem plain;
    plain.Load(click.Root(), "");
    EXPECT_EQ(plain.text, Core::resourceManager.GetText("CupItemsClick"));

    LogCapture log;
    CupTextItem unknown;
    // Nothing is registered under "CupItemsCaption7". Unlike a picture item's texture, the text is
    // still not null after a failed lookup, and the same holds below for an element without a
    // text_id.
    unknown.Load(caption.Root(), "7");
    ASSERT_NE(unknown.text, nullptr);
    EXPECT_NE(log.Text().find("Not found text: CupItemsCaption7"), std::string::npos);
    WidgetTest::XmlDocument noId("<DescriptionText x='1'/>");
    CupTextItem none;
    none.Load(noId.Root(), "0");
    ASSERT_NE(none.text, nullptr);
    EXPECT_NE(log.Text().find("Cup text item \"DescriptionText\" has no \"text_id\""), std::string::npos);
}

}  // namespace
