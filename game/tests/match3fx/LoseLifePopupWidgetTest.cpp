/*
 * Drives a lose popup with messages and checks what reaches the handlers of the two layers it
 * talks to. The fixture installs a recording handler on each layer, and the handlers append to one
 * shared list, so a test can compare both the content and the order of what was sent. The popup is
 * opened with the message from Request, then button messages are passed straight to AcceptMessage.
 * The layers, global strings and message queue outlive a test, so SetUp prepares them and TearDown
 * clears the screen, handlers, popup file name and queue.
 */
#include "match3fx/LoseLifePopupWidget.h"

#include "Match3FxTestSupport.h"

#include "core/messages/Message.h"
#include "core/messages/MessageHandlers.h"
#include "core/messages/MessageManagerImpl.h"
#include "fixtures/RenderTestSupport.h"
#include "gui/GUIManager.h"
#include "gui/Layer.h"
#include "gui/ScreenImpl.h"
#include "state/GameInfo.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// What the layers' handlers were given, in order, as "layer: name/data".
std::vector<std::string> handled;

class RecordingHandler : public MessageFunc {
public:
    explicit RecordingHandler(std::string layer_) : layer(std::move(layer_)) {}
    void Handle(const Message& message) override
    {
        // Messages published by "Layer" are left out, so the exact lists compared in the tests
        // hold only what the popup's buttons cause.
        if (message.is("Layer"))
            return;
        std::string entry = layer + ": " + message.getPublisher() + "/" + message.getData();
        // The message arrives const, so its variables are read through a copy.
        Message copy = message;
        if (copy.getVariables().findName("ExitToTankType"))
            entry += " " + copy.getVariables().getString("ExitToTankType");
        handled.push_back(entry);
    }

private:
    std::string layer;
};

// A lose popup that counts its openings.
class CountingLosePopup : public LoseLifePopupWidget {
public:
    explicit CountingLosePopup(const Xml::TiXmlElement& element) : LoseLifePopupWidget("LosePopup", element) {}
    void OpenPopup(const Message& message) override
    {
        // Counts the call before the real opening runs, so every request that gets as far as
        // opening is seen.
        ++openings;
        LoseLifePopupWidget::OpenPopup(message);
    }
    int openings = 0;
};

class LoseLifePopupTest : public RenderTest::DeviceTest {
protected:
    void SetUp() override
    {
        RenderTest::DeviceTest::SetUp();
        // The GUI manager is global and keeps its layers from test to test, so the file is written
        // and loaded only when the popup's layer is not there yet.
        if (!Core::guiManager.isLayerLoaded("LoseLifePopupLayer")) {
            const std::string file = dir.File("Layers.xml");
            TestSupport::WriteWholeFile(file, "<Layers><Layer name=\"RifGameFieldLayer\"/>"
                                              "<Layer name=\"LoseLifePopupLayer\"/></Layers>");
            Core::guiManager.LoadLayers(file);
        }
        for (const char* layer : {"RifGameFieldLayer", "LoseLifePopupLayer"})
            Core::guiManager.getLayer(layer)->SetHandler(std::make_shared<RecordingHandler>(layer));
        const std::string back = Match3FxTest::FreshId("LoseBack");
        Match3FxTest::DeclareSolidTexture(back, 300, 200, 0xFF204060);
        const std::string popups = dir.File("Popups.xml");
        TestSupport::WriteWholeFile(popups, "<Popups><LoseLifePopup x=\"100\" y=\"100\"><background textureId=\"" +
                                                back + "\"/></LoseLifePopup></Popups>");
        // The popup's place and background come from the file named by this global string. The old
        // name is kept so that TearDown can put it back.
        savedPopups = gameInfo.getGlobalString("PopupsFilename", "");
        gameInfo.setGlobalString("PopupsFilename", popups);
        gameInfo.setGlobalBool("match3_only", true);
        Xml::TiXmlDocument document;
        document.Parse("<LoseLifePopupWidget name=\"LosePopup\"/>");
        popup = std::make_unique<CountingLosePopup>(*document.RootElement());
        // Cleared last, so nothing recorded during the set-up counts in a test.
        handled.clear();
    }
    void TearDown() override
    {
        Core::screen.Clear();
        for (const char* layer : {"RifGameFieldLayer", "LoseLifePopupLayer"})
            Core::guiManager.getLayer(layer)->SetHandler(nullptr);
        gameInfo.setGlobalString("PopupsFilename", savedPopups);
        // Takes whatever is still queued, so that no message of this test is delivered in the next
        // one.
        Message message;
        while (Core::messageManager.TakeMessage(message)) {
        }
        popup.reset();
        RenderTest::DeviceTest::TearDown();
    }
    // Builds the opening request, naming the popup to show and the layer and widget that ask for
    // it. The buttons later answer to that calling layer.
    static Message Request()
    {
        Message request("LoseLifePopupLayer", "Init");
        request.getVariables().setString("name", "LoseLifePopup");
        request.getVariables().setString("callingLayerName", "RifGameFieldLayer");
        request.getVariables().setString("callingWidgetName", "RifGameFieldWidget");
        return request;
    }

    TestSupport::TempDir dir;
    std::string savedPopups;
    std::unique_ptr<CountingLosePopup> popup;
};

TEST_F(LoseLifePopupTest, ASecondRequestWhileOpenDoesNotOpenItAgain)
{
    popup->AcceptMessage(Request());
    EXPECT_EQ(popup->openings, 1);
    EXPECT_TRUE(popup->IsActive());
    EXPECT_EQ(popup->GetPopupName(), "LoseLifePopup");
    popup->Update(0.1f);
    popup->AcceptMessage(Request());
    EXPECT_EQ(popup->openings, 1);
    // The point lies inside the 300 x 200 background's neighbourhood but on no button, and the
    // press is reported as not taken.
    EXPECT_FALSE(popup->MouseDown(IPoint(200, 200)));
}

TEST_F(LoseLifePopupTest, RestartGoesToTheFieldThenClosesThePopup)
{
    Core::screen.PushLayer("RifGameFieldLayer");
    popup->AcceptMessage(Request());
    popup->AcceptMessage(Message("LoseLifePopupRestart", "up"));
    // The order matters here: the field hears of the restart before the popup's own layer is told
    // to close.
    EXPECT_EQ(handled, (std::vector<std::string>{"RifGameFieldLayer: Restart/", "LoseLifePopupLayer: Close/"}));
}

TEST_F(LoseLifePopupTest, ExitToTankTellsTheFieldTheLevelWasLost)
{
    Core::screen.PushLayer("RifGameFieldLayer");
    popup->AcceptMessage(Request());
    popup->AcceptMessage(Message("LoseLifePopupExitToTank", "up"));
    // The message carries no data, so the entry ends its first part at the slash, and " loseLife"
    // is the ExitToTankType variable added by the recorder. The single entry also shows that no
    // Close was sent.
    EXPECT_EQ(handled, (std::vector<std::string>{"RifGameFieldLayer: FromGameToTank/ loseLife"}));
    EXPECT_TRUE(popup->IsActive());  // the field's leaving takes the popup away
}

TEST_F(LoseLifePopupTest, WithoutTheFieldOnScreenTheButtonsDoNothing)
{
    // The field layer is never pushed here, yet its handler is installed as in the other tests, so
    // an empty list means that nothing was sent rather than that nobody listened.
    popup->AcceptMessage(Request());
    popup->AcceptMessage(Message("LoseLifePopupRestart", "up"));
    popup->AcceptMessage(Message("LoseLifePopupExitToTank", "up"));
    EXPECT_TRUE(handled.empty());
    EXPECT_TRUE(popup->IsActive());
}

}  // namespace
