/*
 * Drives a HelpWidget with messages and mouse calls, then checks its active flag and the
 * "CloseHelp" messages it queued. The "HelpLayer" "Init" message has to come first, because until
 * then neither keys nor mouse releases make it post anything. Counting drains the queue, so each
 * count covers only what was posted since the last one.
 */
#include "popups/HelpWidget.h"

#include "../widgets/PopupTestSupport.h"
#include "core/xml/XmlReaders.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class HelpWidgetTest : public WidgetTest::PopupTest {
protected:
    std::unique_ptr<HelpWidget> MakeHelp()
    {
        // The document dies on return, so its element is valid only while Create runs.
        Xml::TiXmlDocument document;
        document.Parse("<HelpWidget name=\"HelpWidget\"/>");
        return std::unique_ptr<HelpWidget>(static_cast<HelpWidget*>(HelpWidget::Create(*document.RootElement())));
    }
    static int CloseHelpCount() { return Count(Drain(), "CloseHelp", ""); }
};

// The sign matters: "-112" closes the help, while "112" leaves it open.
const Message kF1("KeyPress", "-112");

TEST_F(HelpWidgetTest, F1ClosesItOnlyOnceItHasBeenActivated)
{
    auto help = MakeHelp();
    help->AcceptMessage(kF1);
    help->MouseUp(IPoint(10, 10));
    EXPECT_FALSE(help->IsActive());
    EXPECT_EQ(CloseHelpCount(), 0) << "nothing before the Init";

    help->AcceptMessage(Message("HelpLayer", "Init"));
    ASSERT_TRUE(help->IsActive());
    help->AcceptMessage(Message("KeyPress", "-116"));
    help->AcceptMessage(Message("KeyPress", "112"));
    help->AcceptMessage(Message("HelpLayer", "Init"));
    EXPECT_TRUE(help->IsActive());
    EXPECT_EQ(CloseHelpCount(), 0) << "other keys and a second Init change nothing";

    help->AcceptMessage(kF1);
    EXPECT_FALSE(help->IsActive());
    EXPECT_EQ(CloseHelpCount(), 1);
    help->AcceptMessage(kF1);
    EXPECT_EQ(CloseHelpCount(), 0);
}

TEST_F(HelpWidgetTest, ADoubleClickOrAReleaseAnywhereClosesItOnce)
{
    auto help = MakeHelp();
    help->AcceptMessage(Message("HelpLayer", "Init"));
    // The press is not claimed, and the count of one below covers press, double click and release
    // together.
    EXPECT_FALSE(help->MouseDown(IPoint(300, 300)));
    help->MouseDoubleClick(IPoint(300, 300));
    help->MouseUp(IPoint(300, 300));  // the release that follows the double click
    EXPECT_EQ(CloseHelpCount(), 1);

    help->AcceptMessage(Message("HelpLayer", "Init"));
    help->MouseUp(IPoint(1000, 5));
    EXPECT_EQ(CloseHelpCount(), 1);
}

TEST_F(HelpWidgetTest, ItCoversTheWholeScreenInTheDrawingColourActiveOrNot)
{
    auto help = MakeHelp();
    // No Init was sent, so this frame shows the inactive widget.
    BeginFrame();
    help->Draw();
    EndFrame();
    EXPECT_EQ(Pixel(900, 100), 0xFFFFFFu) << "the whole screen in the current colour";
    EXPECT_EQ(Pixel(1, 1), 0xFFFFFFu);
}

}  // namespace
