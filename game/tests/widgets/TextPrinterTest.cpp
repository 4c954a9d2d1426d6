/*
 * Checks how a TextPrinter measures its text, shifts it from an anchor by the style's alignment,
 * and reports where the text ends. Styles reach the printer as text blocks stored in the global
 * resource manager under fresh ids, so the tests do not meet each other's blocks. A printer is
 * built from a style id, a text and an anchor, or from an XML element that carries the same three.
 * The test font has fixed advances, which lets the expected numbers be worked out by hand.
 */
#include "widgets/TextPrinter.h"

#include "fixtures/WidgetPictures.h"
#include "WidgetTestSupport.h"

#include "fixtures/TextTestSupport.h"
#include "render/text/TText.h"
#include "resources/ResourceManager.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A text block whose style prints in a font of 10-pixel advances and 20-pixel lines.
std::string StyleBlock(const std::string& attributes)
{
    TextTest::RegisterMonoFont("TextPrinterMono");
    const std::string id = WidgetTest::FreshId("TextPrinterStyle");
    // The block's own text stays empty because the printer brings its text; the attributes are
    // what it takes from here.
    Core::resourceManager.SetText(id, new TText("", "font=TextPrinterMono " + attributes));
    return id;
}

TEST(TextPrinterTest, OffsetsAndEndPointFollowTheStyleAlignment)
{
    // offsetX leads from the anchor to the middle of the text, so the end is anchor + offsetX +
    // half the width: left gives 100 + 15 + 15 = 130, right gives 100 - 15 + 15 = 100.
    struct Case {
        const char* attributes;
        float offsetX, verticalOffset, endX;
    };
    // "abc" is 30 pixels wide, a line 20 high; the anchor is (100, 50).
    const Case cases[] = {
        {"align=left valign=bottom", 15.0f, 0.0f, 130.0f},
        {"align=right valign=top", -15.0f, -20.0f, 100.0f},
        {"align=center valign=center", 0.0f, -10.0f, 115.0f},
        {"align=width valign=bottom", 0.0f, 0.0f, 115.0f},  // the width mode ends like centred text
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attributes);
        TextPrinter printer(StyleBlock(c.attributes), "abc", FPoint(100.0f, 50.0f));
        EXPECT_EQ(printer.GetTextWidth(), 30);
        EXPECT_EQ(printer.GetLineHeight(), 20);
        EXPECT_FLOAT_EQ(printer.GetAlignmentOffset().x, c.offsetX);
        EXPECT_FLOAT_EQ(printer.GetAlignmentOffset().y, 10.0f);
        EXPECT_FLOAT_EQ(printer.GetVerticalOffset(), c.verticalOffset);
        EXPECT_FLOAT_EQ(printer.GetEndPoint().x, c.endX);
        EXPECT_FLOAT_EQ(printer.GetEndPoint().y, 50.0f);
    }
}

TEST(TextPrinterTest, CopiesTheBlockStyleAndReadsItsElement)
{
    const std::string id = StyleBlock("align=left valign=bottom xScale=2");
    WidgetTest::XmlDocument xml("<label textId=\"" + id + "\" text=\"Hi\" x=\"12.5\"/>");
    TextPrinter printer(xml.Root());
    EXPECT_EQ(printer.text, "Hi");
    EXPECT_FLOAT_EQ(printer.position.x, 12.5f);
    EXPECT_FLOAT_EQ(printer.position.y, 0.0f);
    EXPECT_FLOAT_EQ(printer.GetStyle().xScale, 2.0f);
    EXPECT_EQ(printer.GetStyle().font.GetName(), "TextPrinterMono");
    // The text changed later measures anew; the end point follows it.
    printer.text = "Hello";
    // The end is 12.5 + 5 x 10 = 62.5: the style's xScale of 2 does not enter into it.
    EXPECT_FLOAT_EQ(printer.GetEndPoint().x, 62.5f);
}

TEST(TextPrinterTest, AnUnknownStyleIsLoggedAndGivesTheDefaultStyle)
{
    LogCapture log;
    TextPrinter printer("NoSuchTextPrinterStyle", "x", FPoint(1.0f, 2.0f));
    EXPECT_NE(log.Text().find("Not found text: NoSuchTextPrinterStyle"), std::string::npos);
    // Compared with a fresh TextStyle, so the test holds whatever the default alignment is.
    EXPECT_EQ(printer.GetStyle().hAlign, TextStyle().hAlign);
}

TEST(TextPrinterTest, ScaleFPointScalesEachAxis)
{
    const FPoint p = ScaleFPoint(FPoint(2.0f, -3.0f), 4.0f, 0.5f);
    EXPECT_FLOAT_EQ(p.x, 8.0f);
    EXPECT_FLOAT_EQ(p.y, -1.5f);
}

}  // namespace
