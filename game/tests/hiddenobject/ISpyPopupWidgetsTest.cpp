// The hidden-object screen's menu button panel, lose popup and help sheet.
#include "ScreenFixture.h"

#include "core/messages/MessageHandlers.h"
#include "fixtures/QueuedMessages.h"
#include "gui/ScreenImpl.h"
#include "hiddenobject/ISpyHelpWidget.h"
#include "hiddenobject/ISpyLoseWidget.h"
#include "support/LogCapture.h"

#include <gmock/gmock.h>

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Turns messages into "name/data", so that a whole queue can be compared at once in order and
// number. A message without data still ends in the slash, as in "CloseHelp/".
std::vector<std::string> Names(const std::vector<Message>& messages)
{
    std::vector<std::string> names;
    for (const Message& message : messages)
        names.push_back(message.getPublisher() + "/" + message.getData());
    return names;
}

// Every delivery in order, as "where: name/data[ ExitToTankType]".
std::vector<std::string> deliveries;

std::string Entry(const std::string& where, const Message& message)
{
    std::string entry = where + ": " + message.getPublisher() + "/" + message.getData();
    // The message comes in const, so its variables are read from a copy. The type is added to the
    // entry just when the message carries one.
    Message copy = message;
    if (copy.getVariables().findName("ExitToTankType"))
        entry += " " + copy.getVariables().getString("ExitToTankType");
    return entry;
}

// Takes the place of a layer's own handler and writes down what arrives without acting on it, so a
// Close is recorded but closes nothing.
class RecordingLayerHandler : public MessageFunc {
public:
    explicit RecordingLayerHandler(std::string layer_) : layer(std::move(layer_)) {}
    void Handle(const Message& message) override
    {
        // Messages named "Layer" are left out, which keeps the expected lists down to what the
        // popup itself sends.
        if (!message.is("Layer"))
            deliveries.push_back(Entry(layer + " handler", message));
    }

private:
    std::string layer;
};

class ISpyPopupWidgetsTest : public ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        deliveries.clear();
        // Throws away what the start of the screen queued, so that a test counts its own messages.
        // The clear above is needed as well because the list is global.
        TakeQueuedMessages();
    }
    void TearDown() override
    {
        // Undoes what a test may have set before the base class takes the screen down: the popups
        // file name, the pushed layers and the hook that writes to the global list.
        gameInfo.setGlobalString("PopupsFilename", "");
        Core::screen.Clear();
        screen->onMessage = nullptr;
        ScreenTest::TearDown();
    }

    // The lose layer with its popup widget; both layers' handlers and the
    // screen widget record what they get.
    ISpyLoseWidget* LoadLoseLayer()
    {
        Install("ISpyPopups.xml", "<Popups><LoseLifePopup x='100' y='100'/></Popups>");
        gameInfo.setGlobalString("PopupsFilename", "ISpyPopups.xml");
        // The type must be registered, and the popups file installed and named, before the layers
        // are loaded, since loading makes the widget from its type name.
        Core::RegisterWidgetType("ISpyLoseWidget", &ISpyLoseWidget::Create);
        Install("ISpyLoseLayer.xml", "<Layers><Layer name='ISpyLoseLayer'><Controls>"
                                     "<ISpyLoseWidget name='ISpyLoseWidget'/></Controls></Layer></Layers>");
        Core::guiManager.LoadLayers(install.File("ISpyLoseLayer.xml"));
        // Done after loading, when both layers exist. Each recorder gets the name of its layer, so
        // an entry tells where the message went.
        for (const char* layer : {"ISpyLayer", "ISpyLoseLayer"})
            Core::guiManager.getLayer(layer)->SetHandler(std::make_shared<RecordingLayerHandler>(layer));
        // The screen widget sees other messages too; recording just the reload keeps those out of
        // the expected order.
        screen->onMessage = [](const Message& message) {
            if (message.is("Reload"))
                deliveries.push_back(Entry("screen", message));
        };
        // The cast is not checked at run time and relies on the type registered above under the
        // same name.
        return static_cast<ISpyLoseWidget*>(Core::guiManager.getLayer("ISpyLoseLayer")->getWidget("ISpyLoseWidget"));
    }
    // The name matches the LoseLifePopup element of the installed popups file, and the other two
    // variables tell the popup which layer and widget asked for it.
    static Message LoseRequest()
    {
        Message request("ISpyLoseLayer", "Init");
        request.getVariables().setString("name", "LoseLifePopup");
        request.getVariables().setString("callingLayerName", "ISpyLayer");
        request.getVariables().setString("callingWidgetName", "ISpyWidget");
        return request;
    }
};

// The screen's panels file names the menu panel: its button, or Escape
// whatever the data, asks for the game menu over the hidden-object screen.
TEST_F(ISpyPopupWidgetsTest, TheMenuPanelOpensTheGameMenuForTheScreen)
{
    Install("ISpyPanels.xml", "<root><ISpyWidget><panel name='ISpyMenuPanel' x='960' y='30'>"
                              "<button name='ISpyMenuButton' x='4' y='6'/></panel></ISpyWidget></root>");
    // Reads the panels again, so that the file installed just above replaces those the screen
    // started with.
    screen->ReadPanels();
    ASSERT_EQ(screen->panels.size(), 1u);
    Panel& panel = *screen->panels.front();
    EXPECT_EQ(panel.GetName(), "ISpyMenuPanel");
    // The button counts when released, Escape with or without data. Taking the queue in every pass
    // empties it, so the size of 1 holds for that message alone.
    for (const Message& message : {Message("ISpyMenuButton", "up"), Message("Escape"), Message("Escape", "x")}) {
        panel.AcceptMessage(message);
        std::vector<Message> queued = TakeQueuedMessages();
        ASSERT_EQ(queued.size(), 1u);
        VariableSet& variables = queued[0].getVariables();
        EXPECT_TRUE(queued[0].is("GameMenuPopupLayer", "Init"));
        EXPECT_EQ(variables.getString("name"), "GameMenuPopup");
        EXPECT_EQ(variables.getString("callingLayerName"), "ISpyLayer");
        EXPECT_EQ(variables.getString("callingWidgetName"), "ISpyWidget");
    }
    // Pressing the button down asks for nothing; the release does, so one click opens one menu.
    panel.AcceptMessage(Message("ISpyMenuButton", "down"));
    EXPECT_TRUE(TakeQueuedMessages().empty());
}

TEST_F(ISpyPopupWidgetsTest, AMenuPanelWithoutItsButtonIsLoggedAndHasNone)
{
    // Has to exist before ReadPanels, which writes the line checked below.
    LogCapture log;
    Install("ISpyPanels.xml", "<root><ISpyWidget><panel name='ISpyMenuPanel' x='960' y='30'/></ISpyWidget></root>");
    screen->ReadPanels();
    EXPECT_THAT(log.Text(), HasSubstr("ISpyMenuPanel: the panel element has no \"button\""));
    ASSERT_EQ(screen->panels.size(), 1u);
    // A press at the panel's own place finds nothing to take it, but Escape still opens the menu,
    // as it does not depend on the button.
    EXPECT_FALSE(screen->panels.front()->MouseDown(IPoint(960, 30)));
    screen->panels.front()->AcceptMessage(Message("Escape"));
    EXPECT_EQ(TakeQueuedMessages().size(), 1u);
}

TEST_F(ISpyPopupWidgetsTest, TheLosePopupOpensOnceAndLeavingClosesItBeforeTheScreenHears)
{
    ISpyLoseWidget* popup = LoadLoseLayer();
    // Puts the hidden-object layer on the screen. Without it the popup's buttons send nothing, as
    // a later test shows.
    Core::screen.PushLayer("ISpyLayer");
    popup->AcceptMessage(LoseRequest());
    EXPECT_TRUE(popup->IsActive());
    EXPECT_EQ(popup->GetPopupName(), "LoseLifePopup");
    EXPECT_EQ(popup->GetPopups().size(), 1u);
    // A second request while the popup is open must not add another one on top of it.
    popup->AcceptMessage(LoseRequest());  // while open: nothing more
    EXPECT_EQ(popup->GetPopups().size(), 1u);
    popup->AcceptMessage(Message("LoseLifePopupExitToTank", "up"));
    // The close comes first, and then the calling layer hears that play is left, with "lose" as
    // the exit type. Both arrive within the button's message, without a queue to run.
    EXPECT_THAT(deliveries,
                ElementsAre("ISpyLoseLayer handler: Close/", "ISpyLayer handler: FromGameToTank/ lose"));
}

TEST_F(ISpyPopupWidgetsTest, TheLosePopupsRestartReloadsBeforeItCloses)
{
    SetParameters(0, 60);  // the reload starts a level with them
    ISpyLoseWidget* popup = LoadLoseLayer();
    Core::screen.PushLayer("ISpyLayer");
    popup->AcceptMessage(LoseRequest());
    popup->AcceptMessage(Message("LoseLifePopupRestart", "up"));
    // The order is the reverse of leaving: the screen widget gets the reload while the lose layer
    // is still open, and the close follows.
    EXPECT_THAT(deliveries, ElementsAre("screen: Reload/", "ISpyLoseLayer handler: Close/"));
}

TEST_F(ISpyPopupWidgetsTest, TheLosePopupsButtonsDoNothingWithoutTheScreen)
{
    // The hidden-object layer is loaded but not pushed here, so both buttons stay silent and not
    // even the Close is sent.
    ISpyLoseWidget* popup = LoadLoseLayer();
    popup->AcceptMessage(LoseRequest());
    popup->AcceptMessage(Message("LoseLifePopupRestart", "up"));
    popup->AcceptMessage(Message("LoseLifePopupExitToTank", "up"));
    EXPECT_TRUE(deliveries.empty());
}

// F1 and a release are ignored until Init; each opening posts "CloseHelp"
// once, whichever of the two comes first.
TEST_F(ISpyPopupWidgetsTest, TheHelpClosesOncePerOpening)
{
    ISpyHelpWidget help("ISpyHelpWidget");
    // Neither event may close a help sheet that has not been opened, so the queue stays empty.
    help.MouseUp(IPoint(5, 5));
    help.AcceptMessage(Message("KeyPress", "-112"));
    EXPECT_TRUE(TakeQueuedMessages().empty());
    help.AcceptMessage(Message("ISpyHelpLayer", "Init"));
    // A second Init while the sheet is shown must not make it close twice.
    help.AcceptMessage(Message("ISpyHelpLayer", "Init"));
    EXPECT_TRUE(help.IsShown());
    help.AcceptMessage(Message("KeyPress", "-113"));
    help.AcceptMessage(Message("KeyPress", "-112"));
    // The key before it has already closed the sheet, so this release posts nothing and a single
    // message is left in the queue.
    help.MouseUp(IPoint(5, 5));
    EXPECT_THAT(Names(TakeQueuedMessages()), ElementsAre("CloseHelp/"));
    EXPECT_FALSE(help.IsShown());
    // The second opening turns the order round: the release closes the sheet, and the key after it
    // is ignored. That a message comes at all shows that Init arms the sheet again.
    help.AcceptMessage(Message("ISpyHelpLayer", "Init"));
    help.MouseUp(IPoint(5, 5));
    help.AcceptMessage(Message("KeyPress", "-112"));
    EXPECT_THAT(Names(TakeQueuedMessages()), ElementsAre("CloseHelp/"));
}

}  // namespace
