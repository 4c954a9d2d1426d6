/*
 * Checks the menu and eye panels, which wrap a button and turn its messages into requests, and the
 * factory that builds the screen panels by name. The menu panel's request goes through the global
 * message queue, so its tests drain the queue and look at what was in it. The eye panel's message
 * goes to a widget on a layer, so its fixture loads a layer with a recording widget and reads the
 * messages from there. Both kinds of test also follow how the button's state, hit test and cursor
 * change as the panel hides and shows again.
 */
#include "Match3FxTestSupport.h"

#include "core/messages/Message.h"
#include "core/messages/MessageManagerImpl.h"
#include "core/xml/XmlReaders.h"
#include "fixtures/RenderTestSupport.h"
#include "gui/GUIManager.h"
#include "gui/InputSystemImpl.h"
#include "gui/Layer.h"
#include "gui/Widget.h"
#include "gui/WidgetTypeRegistry.h"
#include "match3board/Match3Panels.h"
#include "match3fx/EyePanel.h"
#include "match3fx/Match3FxRegistration.h"
#include "match3fx/Match3MenuPanel.h"
#include "match3fx/Match3MoneyPanel.h"
#include "match3fx/Match3TimerPanel.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "widgets/UsualButton.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Match3FxTest::XmlDocument;

// Empties the global queue and returns the messages in the order they were taken. Many callers
// ignore the result and use it just to start from an empty queue.
std::vector<Message> DrainQueue()
{
    std::vector<Message> taken;
    Message message;
    while (Core::messageManager.TakeMessage(message))
        taken.push_back(message);
    return taken;
}

// A widget that keeps every message it gets.
class RecorderWidget : public GUI::Widget {
public:
    // The widget takes its name from the XML element, which is how the fixture finds it again as
    // "Screen".
    explicit RecorderWidget(const Xml::TiXmlElement& element)
        : GUI::Widget(Xml::TiReadString(&element, "name"), element)
    {
    }
    void AcceptMessage(const Message& message) override { messages.push_back(message); }
    // Has the form the widget type registry asks for. The new widget is handed to the caller,
    // which has to own it.
    static GUI::Widget* Create(const Xml::TiXmlElement& element) { return new RecorderWidget(element); }
    std::vector<Message> messages;
};

class ScreenPanelsTest : public RenderTest::DeviceTest {
protected:
    void SetUp() override
    {
        RenderTest::DeviceTest::SetUp();
        // The queue and the input system are shared by the whole run, so messages and a held left
        // button from an earlier test are cleared first.
        DrainQueue();
        Core::inputSystem.OnLeftButtonUp();
    }
    void TearDown() override
    {
        DrainQueue();
        RenderTest::DeviceTest::TearDown();
    }
    // Declares one opaque 40 x 20 picture for each of the four button states under base + state,
    // and returns the base so that it can go straight into the button's XML.
    static std::string DeclareButtonPictures(const std::string& base)
    {
        for (const char* state : {"Up", "Over", "Down", "Inactive"})
            Match3FxTest::DeclareSolidTexture(base + state, 40, 20, 0xFFC08020);
        return base;
    }
};

bool Logged(const LogCapture& log, const std::string& text)
{
    return log.Text().find(text) != std::string::npos;
}

// True only when the layer, the data and all three variables match. The check reads the variables
// from a copy, since the message is const.
bool IsGameMenuRequest(const Message& m)
{
    Message copy = m;
    return m.is("GameMenuPopupLayer", "Init") && copy.getVariables().getString("name") == "GameMenuPopup" &&
           copy.getVariables().getString("callingLayerName") == "RifGameFieldLayer" &&
           copy.getVariables().getString("callingWidgetName") == "RifGameFieldWidget";
}

// The menu panel's button pictures have a fixed name, so the device they are
// uploaded on serves this one test.
TEST_F(ScreenPanelsTest, TheMenuPanelOpensTheGameMenuOnItsButtonOrEscapeInEveryState)
{
    DeclareButtonPictures("ButtonMainMenu");
    Match3MenuPanel panel;
    XmlDocument document("<panel name='Match3MenuPanel' x='100' y='600'><button name='MenuButton' x='30' y='10'/>"
                         "</panel>");
    panel.Load(document.Root());
    EXPECT_EQ(panel.GetName(), "Match3MenuPanel");
    ASSERT_TRUE(panel.GetButton());
    // The button's coordinates are added to the panel's: 100 + 30 = 130 and 600 + 10 = 610.
    EXPECT_EQ(panel.GetButton()->GetPosition().x, 130.0f);
    EXPECT_EQ(panel.GetButton()->GetPosition().y, 610.0f);
    EXPECT_TRUE(panel.HitTest(IPoint(130, 610)));

    for (const char* state : {"Set_STATE_APPEARANCE", "Set_STATE_DISAPPEARANCE", "Set_DISAPPEARED",
                              "Reset_STATE_APPEARANCE"}) {
        SCOPED_TRACE(state);
        panel.AcceptMessage(Message(state));
        // Drops anything the change of state queued, so that the single message counted below is
        // the answer to Escape.
        DrainQueue();
        panel.AcceptMessage(Message("Escape"));
        const std::vector<Message> queued = DrainQueue();
        ASSERT_EQ(queued.size(), 1u);
        EXPECT_TRUE(IsGameMenuRequest(queued[0]));
    }
    panel.AcceptMessage(Message("MenuButton", "up"));
    std::vector<Message> queued = DrainQueue();
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_TRUE(IsGameMenuRequest(queued[0]));
    // Neither a press without a release nor another button's release may open the menu.
    panel.AcceptMessage(Message("MenuButton", "down"));
    panel.AcceptMessage(Message("OtherButton", "up"));
    EXPECT_TRUE(DrainQueue().empty());

    // While the panel disappears, presses and hit tests do not reach the button.
    panel.AcceptMessage(Message("Set_STATE_DISAPPEARANCE"));
    // Either hiding state will do, as the checks that follow must hold in both.
    ASSERT_TRUE(panel.GetState() == Panel::kDisappearing || panel.GetState() == Panel::kGoingBack);
    EXPECT_FALSE(panel.MouseDown(IPoint(130, 610)));
    EXPECT_FALSE(panel.HitTest(IPoint(130, 610)));
    EXPECT_EQ(panel.GetCursorState(IPoint(130, 610)), 0);

    // Shown again: the appearance puts a hovered button back to normal.
    panel.AcceptMessage(Message("Set_STATE_APPEARANCE"));
    panel.Update(0.1f);
    // The pointer is put on the button's centre, which must be live again now that the panel is
    // appearing.
    panel.MouseMove(IPoint(130, 610));
    ASSERT_EQ(panel.GetButton()->GetState(), Button::kOver);
    EXPECT_EQ(panel.GetCursorState(IPoint(130, 610)), 1);
    panel.Update(0.1f);  // a new frame: the button may change again
    panel.AcceptMessage(Message("Set_STATE_APPEARANCE"));
    EXPECT_EQ(panel.GetButton()->GetState(), Button::kNormal);
    DrainQueue();
}

TEST_F(ScreenPanelsTest, AMenuPanelWithoutAButtonIsLoggedAndInert)
{
    LogCapture log;
    Match3MenuPanel panel;
    XmlDocument document("<panel name='Match3MenuPanel' x='0' y='0'/>");
    // Loading without a button has to leave a usable panel: the calls below must cope with there
    // being none.
    panel.Load(document.Root());
    EXPECT_TRUE(Logged(log, "Match3MenuPanel"));
    EXPECT_FALSE(panel.MouseDown(IPoint(0, 0)));
    EXPECT_FALSE(panel.HitTest(IPoint(0, 0)));
    panel.Update(0.1f);
    panel.AcceptMessage(Message("Escape"));  // the menu still opens by key
    EXPECT_EQ(DrainQueue().size(), 1u);
}

class EyePanelTest : public ScreenPanelsTest {
protected:
    void SetUp() override
    {
        ScreenPanelsTest::SetUp();
        if (!Core::guiManager.isLayerLoaded("EyeTestLayer")) {
            // The type has to be registered before the layer file is loaded, since the file
            // creates a widget by this name. Both happen once, as the loaded layer stays for the
            // later tests.
            Core::RegisterWidgetType("Match3FxRecorder", &RecorderWidget::Create);
            const std::string file = dir.File("Layers.xml");
            TestSupport::WriteWholeFile(file, "<Layers><Layer name=\"EyeTestLayer\"><Controls>"
                                              "<Match3FxRecorder name=\"Screen\"/></Controls></Layer></Layers>");
            Core::guiManager.LoadLayers(file);
        }
        // The cast relies on the layer file above declaring "Screen" with the recorder type. The
        // widget stays with the layer between tests, so its old messages are cleared.
        screen = static_cast<RecorderWidget*>(Core::guiManager.getLayer("EyeTestLayer")->getWidget("Screen"));
        screen->messages.clear();
        base = DeclareButtonPictures(Match3FxTest::FreshId("EyeButton"));
    }
    // Loads the panel from XML with the attributes pasted in as text, so each test can choose the
    // parent widget, the layer and the tooltip setting. The panel stands at (500, 500), far from
    // its button at (40, 60).
    void Load(EyePanel& panel, const std::string& attributes)
    {
        XmlDocument document("<panel name='Match3EyePanel' x='500' y='500' " + attributes +
                             "><button name='Eye' x='40' y='60' textureIdBase='" + base + "'/></panel>");
        panel.Load(document.Root());
    }

    TestSupport::TempDir dir;
    RecorderWidget* screen = nullptr;
    std::string base;
};

TEST_F(EyePanelTest, AClickTellsTheParentWidgetToShowTheBarePicture)
{
    EyePanel panel(0);
    Load(panel, "parent_widget='Screen' parent_layer='EyeTestLayer'");
    EXPECT_TRUE(panel.NeedsTooltip());
    ASSERT_TRUE(panel.GetButton());
    // The button stands at its own coordinates, not moved by the panel's.
    EXPECT_EQ(panel.GetButton()->GetPosition().x, 40.0f);
    EXPECT_EQ(panel.GetButton()->GetPosition().y, 60.0f);
    EXPECT_TRUE(panel.HitTest(IPoint(40, 60)));
    // Hovering and other buttons must stay silent; only the release of the panel's own button
    // sends the message.
    panel.AcceptMessage(Message("Eye", "over"));
    panel.AcceptMessage(Message("Other", "up"));
    EXPECT_TRUE(screen->messages.empty());
    panel.AcceptMessage(Message("Eye", "up"));
    // The message is there as soon as the click returns, without anything being taken from the
    // queue.
    ASSERT_EQ(screen->messages.size(), 1u);
    EXPECT_TRUE(screen->messages[0].is("SetWidgetState", "Eye"));
}

TEST_F(EyePanelTest, ItsTooltipCanBeSwitchedOffAndAMissingScreenIsLogged)
{
    EyePanel panel(0);
    Load(panel, "parent_widget='Nobody' parent_layer='EyeTestLayer' need_tooltip='false'");
    EXPECT_FALSE(panel.NeedsTooltip());
    // The capture starts after Load, so the logged "Nobody" comes from the click, when the parent
    // widget is looked up.
    LogCapture log;
    panel.AcceptMessage(Message("Eye", "up"));
    EXPECT_TRUE(Logged(log, "Nobody"));
    EXPECT_TRUE(screen->messages.empty());

    // A panel with neither a parent nor a button: both gaps are logged, and updating, idling and
    // hit testing still work.
    EyePanel unplaced(0);
    XmlDocument document("<panel name='Match3EyePanel'/>");
    unplaced.Load(document.Root());
    EXPECT_TRUE(Logged(log, "parent_widget"));
    EXPECT_TRUE(Logged(log, "button"));
    unplaced.Update(0.1f);
    unplaced.OnIdle();
    EXPECT_FALSE(unplaced.HitTest(IPoint(0, 0)));
}

TEST_F(EyePanelTest, AHiddenPanelPutsItsButtonBackToNormal)
{
    EyePanel panel(0);
    Load(panel, "parent_widget='Screen' parent_layer='EyeTestLayer' need_tooltip='false'");
    panel.Update(0.0f);
    panel.MouseMove(IPoint(40, 60));
    ASSERT_EQ(panel.GetButton()->GetState(), Button::kOver);
    EXPECT_EQ(panel.GetCursorState(IPoint(40, 60)), 1);
    panel.AcceptMessage(Message("Set_STATE_DISAPPEARANCE"));
    EXPECT_FALSE(panel.MouseDown(IPoint(40, 60)));
    panel.AcceptMessage(Message("Set_DISAPPEARED"));
    // The button is checked after the panel has been told it is gone and has had one more update.
    // The pointer has not moved, so the return to normal is the panel's doing.
    panel.Update(0.1f);
    EXPECT_EQ(panel.GetButton()->GetState(), Button::kNormal);
}

TEST_F(ScreenPanelsTest, TheFieldsFactoryBuildsEveryScreenPanelByName)
{
    // The element has no button, timer or money part, so this also shows that each panel can be
    // made from a bare element.
    XmlDocument document("<panel x='0' y='0'/>");
    RegisterMatch3FxTypes();
    const Match3PanelFactory& factory = GetMatch3PanelFactory();
    // The cast is null when the factory gives nothing or another type, so one check covers both.
    // The temporary pointer keeps the panel alive until the end of the statement.
    EXPECT_TRUE(dynamic_cast<Match3TimerPanel*>(factory("Match3TimerPanel", document.Root()).get()));
    EXPECT_TRUE(dynamic_cast<Match3MenuPanel*>(factory("Match3MenuPanel", document.Root()).get()));
    EXPECT_TRUE(dynamic_cast<EyePanel*>(factory("Match3EyePanel", document.Root()).get()));
    EXPECT_TRUE(dynamic_cast<Match3MoneyPanel*>(factory("Match3MoneyPanel", document.Root()).get()));
    SetMatch3PanelFactory(nullptr);
}

}  // namespace
