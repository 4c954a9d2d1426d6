/*
 * Builds a group of switches from XML, drives it with pointer events and checks which switch is
 * selected, which picture each one shows and what is posted. Selection is read from the group,
 * pictures from the switches' faces and from rendered pixels, and messages from the global queue.
 * That queue is shared by the whole program, so it is emptied around each test. A press depends on
 * the preceding MouseMove, and a picture is compared only after Settle has let the fades end.
 */
#include "widgets/SwitchGroupWidget.h"
#include "widgets/WidgetKitTypes.h"

#include "fixtures/WidgetPictures.h"

#include "core/messages/Message.h"
#include "core/messages/MessageManagerImpl.h"
#include "core/xml/XmlReaders.h"
#include "fixtures/RenderTestSupport.h"
#include "gui/ButtonFace.h"
#include "gui/WidgetTypeRegistry.h"
#include "resources/ResourceManager.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using RenderTest::ColourNear;

// Three 40 x 20 switches side by side at x 0, 50, 100 of a widget at (200,
// 300); each picture is opaque but for its 4 x 4 lower-left corner.
class SwitchGroupTest : public RenderTest::DeviceTest {
protected:
    void SetUp() override
    {
        RenderTest::DeviceTest::SetUp();
        // Messages left by earlier tests would otherwise be counted as this group's.
        DrainQueue();
        base = WidgetTest::FreshId("Switch");
        Declare("Normal", 0xFF304050);
        Declare("Active", 0xFF30C050);
        Declare("Pressed", 0xFFE04030);
    }
    void TearDown() override
    {
        DrainQueue();
        RenderTest::DeviceTest::TearDown();
    }
    // The colour marks the state, so a pixel tells which picture was drawn. The clear corner lets
    // the tests tell a hit on opaque pixels from a hit on the rectangle.
    void Declare(const std::string& kind, std::uint32_t colour)
    {
        WidgetTest::DeclareTexture(base + kind, WidgetTest::Picture(40, 20, [colour](int x, int y) {
                                       return x < 4 && y < 4 ? 0x00000000u : colour;
                                   }));
    }
    // The x is relative to the group, so a switch at 50 appears at 200 + 50 = 250 on the screen.
    std::string Button(const std::string& name, int x) const
    {
        return "<button name='" + name + "' x='" + std::to_string(x) + "' y='0' normal='" + base +
               "Normal' active='" + base + "Active' pressed='" + base + "Pressed'/>";
    }
    std::unique_ptr<GUI::Widget> Make(const std::string& children)
    {
        // The type has to be registered before the element is turned into a widget. Each test may
        // be the first to run, so this happens on every call.
        RegisterWidgetKitTypes();
        const std::string text = "<SwitchGroupWidget name='Tabs'><position x='200' y='300' width='140' "
                                 "height='20'/>" + children + "</SwitchGroupWidget>";
        Xml::TiXmlDocument document;
        document.Parse(text.c_str());
        // The caller owns the new widget; the tests cast it to the group and stop there if the
        // cast yields null.
        return std::unique_ptr<GUI::Widget>(Core::CreateWidgetFromXml(*document.RootElement()));
    }
    // Taking a message removes it, so a second call returns only what was posted since the first.
    // The publisher carries the name of the chosen switch.
    static std::vector<std::string> DrainQueue()
    {
        std::vector<std::string> names;
        Message message;
        while (Core::messageManager.TakeMessage(message))
            names.push_back(message.getPublisher());
        return names;
    }
    // The faces are compared by texture pointer, so this asks the resource manager for the same id
    // that the button's XML names.
    Render::Texture* Picture(const std::string& kind) { return Core::resourceManager.GetTexture(base + kind); }
    // Lets every cross-fade finish.
    static void Settle(GUI::Widget& widget)
    {
        // Ten updates of 0.1 add up to 1 second.
        for (int i = 0; i < 10; ++i)
            widget.Update(0.1f);
    }

    std::string base;
};

TEST_F(SwitchGroupTest, TheFirstSwitchStartsSelectedAndNothingIsPosted)
{
    std::unique_ptr<GUI::Widget> widget = Make(Button("One", 0) + Button("Two", 50) + Button("Three", 100));
    auto* group = dynamic_cast<SwitchGroupWidget*>(widget.get());
    ASSERT_NE(group, nullptr);
    ASSERT_EQ(group->GetSwitches().size(), 3u);
    EXPECT_EQ(group->GetSelectedIndex(), 0);
    Settle(*group);
    // The selected switch rests on its pressed picture although nobody has pressed it.
    EXPECT_EQ(group->GetSwitches()[0].face->GetImage(), Picture("Pressed"));
    EXPECT_EQ(group->GetSwitches()[1].face->GetImage(), Picture("Normal"));
    EXPECT_TRUE(DrainQueue().empty());

    // Drawn at the widget's position plus the switch's.
    BeginFrame();
    group->Draw();
    EndFrame();
    EXPECT_TRUE(ColourNear(Pixel(210, 310), 0xE04030, 3));
    // 260 is 10 into the second switch, which starts at 250.
    EXPECT_TRUE(ColourNear(Pixel(260, 310), 0x304050, 3));
    EXPECT_TRUE(ColourNear(Pixel(201, 301), 0x000000, 0));  // the transparent corner
    // 45 into the group falls after the first switch ends at 40 and before the second starts at
    // 50.
    EXPECT_TRUE(ColourNear(Pixel(245, 310), 0x000000, 0));  // between the switches
}

// Selecting queues the chosen switch's name once, not once per switch.
TEST_F(SwitchGroupTest, ClickingTheThirdSelectsItAndPostsItsNameOnce)
{
    std::unique_ptr<GUI::Widget> widget = Make(Button("One", 0) + Button("Two", 50) + Button("Three", 100));
    auto* group = dynamic_cast<SwitchGroupWidget*>(widget.get());
    ASSERT_NE(group, nullptr);
    // 320 is 20 into the third switch, which starts at 300. Hovering alone changes its picture to
    // the active one but does not select it.
    group->MouseMove(IPoint(320, 310));
    Settle(*group);
    EXPECT_EQ(group->GetSwitches()[2].face->GetImage(), Picture("Active"));
    EXPECT_TRUE(group->MouseDown(IPoint(0, 0)));  // judged at the last move, not at the press point
    EXPECT_EQ(group->GetSelectedIndex(), 2);
    Settle(*group);
    EXPECT_EQ(group->GetSwitches()[0].face->GetImage(), Picture("Normal"));
    EXPECT_EQ(group->GetSwitches()[1].face->GetImage(), Picture("Normal"));
    EXPECT_EQ(group->GetSwitches()[2].face->GetImage(), Picture("Pressed"));
    // The whole queue is compared, so a message from the switch that lost the selection would fail
    // here too.
    EXPECT_EQ(DrainQueue(), std::vector<std::string>{"Three"});

    // The selected one under the pointer: taken, nothing posted or changed.
    group->MouseMove(IPoint(320, 310));
    EXPECT_TRUE(group->MouseDown(IPoint(320, 310)));
    EXPECT_EQ(group->GetSelectedIndex(), 2);
    EXPECT_TRUE(DrainQueue().empty());
    // The release must stay silent as well, or one click would report twice.
    group->MouseUp(IPoint(320, 310));
    EXPECT_TRUE(DrainQueue().empty());
}

TEST_F(SwitchGroupTest, PressesOffTheOpaquePixelsAreNotTaken)
{
    std::unique_ptr<GUI::Widget> widget = Make(Button("One", 0) + Button("Two", 50));
    auto* group = dynamic_cast<SwitchGroupWidget*>(widget.get());
    ASSERT_NE(group, nullptr);
    // No move yet: the last point is (-1, -1) and nothing is selected.
    EXPECT_FALSE(group->MouseDown(IPoint(260, 310)));
    EXPECT_EQ(group->GetSelectedIndex(), 0);
    // Between the switches and on a transparent corner.
    group->MouseMove(IPoint(245, 310));
    EXPECT_FALSE(group->MouseDown(IPoint(245, 310)));
    // (251, 301) is 1 by 1 into the second switch, inside its clear corner, so being within the
    // rectangle is not enough.
    group->MouseMove(IPoint(251, 301));
    EXPECT_FALSE(group->MouseDown(IPoint(251, 301)));
    EXPECT_EQ(group->GetSelectedIndex(), 0);
    EXPECT_TRUE(DrainQueue().empty());
}

TEST_F(SwitchGroupTest, BrokenButtonsAreLoggedAndAnEmptyGroupDoesNothing)
{
    LogCapture log;
    std::unique_ptr<GUI::Widget> empty = Make("");
    auto* group = dynamic_cast<SwitchGroupWidget*>(empty.get());
    ASSERT_NE(group, nullptr);
    // With no switches there is no index to select, and -1 stands for that. Moving, pressing and
    // drawing must cope with it.
    EXPECT_EQ(group->GetSelectedIndex(), -1);
    group->MouseMove(IPoint(210, 310));
    EXPECT_FALSE(group->MouseDown(IPoint(210, 310)));
    BeginFrame();
    group->Draw();
    EndFrame();

    // The button without active and pressed pictures comes first, so it is the one selected at the
    // start.
    std::unique_ptr<GUI::Widget> broken = Make("<button name='Lone' x='0' y='0' normal='" + base + "Normal'/>" +
                                               Button("Two", 50));
    group = dynamic_cast<SwitchGroupWidget*>(broken.get());
    ASSERT_NE(group, nullptr);
    EXPECT_NE(log.Text().find("SwitchGroupWidget \"Tabs\": a button has no \"active\" picture"), std::string::npos)
        << log.Text();
    // Once settled, the selected first switch should show its pressed picture, and it has none.
    // The black pixel below shows that the normal one is not used instead.
    Settle(*group);
    BeginFrame();
    group->Draw();  // the missing pressed picture draws nothing
    EndFrame();
    EXPECT_TRUE(ColourNear(Pixel(210, 310), 0x000000, 0));
    // A broken neighbour must not spoil the rest: the second switch still takes the press and
    // posts its name.
    group->MouseMove(IPoint(260, 310));
    EXPECT_TRUE(group->MouseDown(IPoint(260, 310)));
    EXPECT_EQ(DrainQueue(), std::vector<std::string>{"Two"});
    EXPECT_TRUE(DrainQueue().empty());
}

}  // namespace
