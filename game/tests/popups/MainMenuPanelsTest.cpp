/*
 * Checks the main menu's panels: which of them the settings allow, and what each one asks for when
 * it is clicked. Panels are made by their registered name, loaded from a small XML element and
 * clicked through the input system. The click helper plays the message loop by hand, passing the
 * button's queued messages to the panel and returning what the panel queues in answer. Settings
 * live in the global gameInfo and decide at creation whether some panels exist, so a test sets
 * them before it makes such a panel.
 */
#include "popups/ButtonsPanel.h"
#include "popups/ChangePlayerPanel.h"
#include "popups/MainMenuButtonPanels.h"
#include "popups/PopupsRegistration.h"

#include "../widgets/PopupTestSupport.h"
#include "fixtures/XmlTestDocument.h"
#include "gui/GUIManager.h"
#include "gui/InputSystemImpl.h"
#include "gui/Layer.h"
#include "gui/Widget.h"
#include "gui/WidgetTypeRegistry.h"
#include "core/xml/XmlReaders.h"
#include "support/LogCapture.h"
#include "widgets/Button.h"
#include "widgets/PanelMakers.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using WidgetTest::PopupTest;

// The tank screen's widget as the panels see it: it keeps what it is sent.
class RecordingTankWidget : public GUI::Widget {
public:
    explicit RecordingTankWidget(const Xml::TiXmlElement& element)
        : GUI::Widget(Xml::TiReadString(&element, "name"), element)
    {
    }
    // Stores a message instead of acting on it, in order of arrival, so a test can inspect what
    // reached the widget directly and not through the queue.
    void AcceptMessage(const Message& message) override { received.push_back(message); }
    static GUI::Widget* Create(const Xml::TiXmlElement& element) { return new RecordingTankWidget(element); }

    std::vector<Message> received;
};

class MainMenuPanelsTest : public PopupTest {
protected:
    void SetUp() override
    {
        PopupTest::SetUp();
        // A fresh base id for each test, under which the four pictures are declared; BubbleElement
        // passes the same base to the button as textureIdBase.
        bubbleBase = WidgetTest::FreshId("MenuBubble");
        const auto solid = [](int, int) -> std::uint32_t { return 0xFF3060C0; };
        for (const char* part : {"UpText", "UpGlass", "UpBackground", "OverBackground"})
            WidgetTest::DeclareTexture(bubbleBase + part, WidgetTest::Picture(80, 40, solid));
        RegisterPopupsTypes();
        // The extras setting is global, so its value is kept here and put back in TearDown.
        savedExtras = gameInfo.HasExtrasButton();
    }
    void TearDown() override
    {
        gameInfo.SetExtrasButton(savedExtras);
        // These two flags return to fixed values, not to saved ones; a test that needs others has
        // to set them itself.
        gameInfo.setGlobalBool("need_mtg", true);
        gameInfo.setGlobalBool("OptionsEnableScreensaver", false);
        PopupTest::TearDown();
    }

    // The registered panel of that panels-file name, loaded from the element.
    std::shared_ptr<Panel> Make(const std::string& name, const std::string& element)
    {
        // The result is null when the settings rule the panel out. Loading is then skipped and the
        // null handed on, so callers must check it or set the right settings first.
        std::shared_ptr<Panel> panel = MakeRegisteredPanel(name, 0);
        if (panel) {
            XmlTestDocument document(element);
            panel->Load(document.Root());
        }
        return panel;
    }
    std::string BubbleElement(const std::string& extra = "") const
    {
        // The button sits at panel position plus its own offset: 100 + 10 and 200 + 20 give (110,
        // 220), the point the tests click.
        return "<panel x='100' y='200'>" + extra + "<button name='Go' textureIdBase='" + bubbleBase +
               "' x='10' y='20'/></panel>";
    }
    // Hovers, presses and releases at the point, then hands the panel what
    // its button posted; answers what else was queued.
    static std::vector<Message> Click(Panel& panel, const IPoint& point)
    {
        // Throws away older messages, so that what is drained later comes from this click alone.
        Drain();
        panel.Update(0.0f);
        panel.MouseMove(point);
        // The input system learns of the button change before the panel gets the matching mouse
        // call, both for the press and for the release.
        Core::inputSystem.OnLeftButtonDown();
        panel.MouseDown(point);
        Core::inputSystem.OnLeftButtonUp();
        panel.MouseUp(point);
        // First drain: what the button posted. The panel then handles those messages and may queue
        // its own request, which the second drain returns.
        std::vector<Message> posted = Drain();
        for (const Message& message : posted)
            panel.AcceptMessage(message);
        return Drain();
    }
    static void ExpectRequest(const std::vector<Message>& queued, const std::string& layer, const std::string& popup)
    {
        // A failed ASSERT leaves only this helper, not the calling test; it also guards the access
        // to the first element below.
        ASSERT_EQ(queued.size(), 1u);
        const Message& request = queued[0];
        EXPECT_TRUE(request.is(layer, "Init")) << request.ToString();
        // The three expected variables are checked and then erased from this set, so anything left
        // over shows up as an unexpected extra.
        VariableSet variables = request.getVariables();
        EXPECT_EQ(variables.getString("name"), popup);
        EXPECT_EQ(variables.getString("callingLayerName"), "TankLayer");
        EXPECT_EQ(variables.getString("callingWidgetName"), "TankWidget");
        for (const char* name : {"name", "callingLayerName", "callingWidgetName"})
            variables.eraseName(name);
        EXPECT_TRUE(variables.empty()) << "exactly three variables: " << request.ToString();
    }

    std::string bubbleBase;
    bool savedExtras = false;
};

TEST_F(MainMenuPanelsTest, TheSettingsChooseBetweenExtrasAndScreensaverAndHideTheMoreGamesPanels)
{
    struct Case {
        bool extras;
        bool needMtg;
    };
    // Extras and screensaver exclude each other: with extras false only "screensaver" is made,
    // with true only "extras". The two panels tied to need_mtg come and go together, independent
    // of the extras setting.
    for (const Case c : {Case{false, true}, Case{true, true}, Case{false, false}}) {
        gameInfo.SetExtrasButton(c.extras);
        gameInfo.setGlobalBool("need_mtg", c.needMtg);
        std::shared_ptr<Panel> screensaver = MakeRegisteredPanel("screensaver", 0);
        EXPECT_EQ(screensaver != nullptr, !c.extras);
        if (screensaver) {
            EXPECT_EQ(screensaver->GetName(), "ScrensaverPanel");
        }
        EXPECT_EQ(MakeRegisteredPanel("extras", 0) != nullptr, c.extras);
        EXPECT_EQ(MakeRegisteredPanel("moreTolmaneGames", 0) != nullptr, c.needMtg);
        EXPECT_EQ(MakeRegisteredPanel("prequel", 0) != nullptr, c.needMtg);
    }
    // The last case left both settings false, so these seven panels are shown to exist even when
    // the optional ones are switched off.
    for (const char* always : {"start", "options", "changePlayer", "fishatlas", "exit", "buttons", "Quillar3D"})
        EXPECT_NE(MakeRegisteredPanel(always, 0), nullptr) << always;
    EXPECT_EQ(MakeRegisteredPanel("Quillar3D", 0)->GetName(), "Quillar3DPanel");
}

TEST_F(MainMenuPanelsTest, StartSwitchesTheTankWidgetToTheTank)
{
    // The GUI manager is global and keeps a loaded layer beyond this test, so type registration
    // and loading are done only when the layer is not there yet.
    if (!Core::guiManager.isLayerLoaded("TankLayer")) {
        Core::RegisterWidgetType("MenuTestTankWidget", &RecordingTankWidget::Create);
        const std::string file = dir.File("TankLayer.xml");
        TestSupport::WriteWholeFile(file, "<Layers><Layer name=\"TankLayer\"><Controls>"
                                          "<MenuTestTankWidget name=\"TankWidget\"/></Controls></Layer></Layers>");
        Core::guiManager.LoadLayers(file);
    }
    // The cast is unchecked: it relies on the loaded TankLayer holding the recording widget
    // declared above.
    auto* tank = static_cast<RecordingTankWidget*>(Core::guiManager.getLayer("TankLayer")->getWidget("TankWidget"));
    tank->received.clear();
    std::shared_ptr<Panel> start = Make("start", BubbleElement());
    ASSERT_NE(start, nullptr);
    EXPECT_EQ(start->GetName(), "StartPanel");

    // The queue stays empty because the start panel sends its message straight to the tank widget,
    // where the recorder picks it up.
    EXPECT_TRUE(Click(*start, IPoint(110, 220)).empty());
    ASSERT_EQ(tank->received.size(), 1u);
    EXPECT_TRUE(tank->received[0].is("SetWidgetState", "Tank"));
}

TEST_F(MainMenuPanelsTest, ExitAsksForTheExitQuestionThatFitsTheScreensaverOption)
{
    const std::string element = "<panel x='100' y='200'><button name='Exit' textureIdBase='" + buttonBase +
                                "' x='10' y='20'/></panel>";
    std::shared_ptr<Panel> exit = Make("exit", element);
    ASSERT_NE(exit, nullptr);
    // The same panel object answers both clicks differently, so the option is looked up at the
    // click and not fixed when the panel is made.
    gameInfo.setGlobalBool("OptionsEnableScreensaver", false);
    ExpectRequest(Click(*exit, IPoint(110, 220)), "PopupGroupLayer", "SSExitPopup");
    gameInfo.setGlobalBool("OptionsEnableScreensaver", true);
    ExpectRequest(Click(*exit, IPoint(110, 220)), "PopupGroupLayer", "ExitPopup");

    // From here on the panel is disappearing: it neither reacts to a click nor reports a hit,
    // though the point is still on its button.
    exit->AcceptMessage(Message("Set_STATE_DISAPPEARANCE"));
    ASSERT_EQ(exit->GetState(), Panel::kDisappearing);
    EXPECT_TRUE(Click(*exit, IPoint(110, 220)).empty()) << "a hiding panel ignores clicks";
    EXPECT_FALSE(exit->HitTest(IPoint(110, 220)));
}

TEST_F(MainMenuPanelsTest, TheBubblePanelsAskForTheirPopupsOrScreens)
{
    // Extras must be off here, or Make would return null for "screensaver" and the dereference
    // below would fail.
    gameInfo.SetExtrasButton(false);
    ExpectRequest(Click(*Make("options", BubbleElement("<popup name='OptionsPopup'/>")), IPoint(110, 220)),
                  "OptionsPopupLayer", "OptionsPopup");
    ExpectRequest(Click(*Make("screensaver", BubbleElement()), IPoint(110, 220)), "ScreensaverOptionsLayer",
                  "SSOptionsPopup");
    // This panel exists only while need_mtg is true, the value TearDown leaves behind.
    std::vector<Message> queued = Click(*Make("moreTolmaneGames", BubbleElement()), IPoint(110, 220));
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_TRUE(queued[0].is("ShowMTG"));
    // Switched over before the next Make, since "extras" is made only with the setting on.
    gameInfo.SetExtrasButton(true);
    queued = Click(*Make("extras", BubbleElement()), IPoint(110, 220));
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_TRUE(queued[0].is("ShowExtras"));
}

TEST_F(MainMenuPanelsTest, APanelWithoutItsButtonIsLoggedAndInert)
{
    // Capturing starts before Make, so that anything logged while loading is included.
    LogCapture log;
    std::shared_ptr<Panel> options = Make("options", "<panel x='1' y='2'/>");
    EXPECT_TRUE(Click(*options, IPoint(1, 2)).empty());
    EXPECT_EQ(options->GetCursorState(IPoint(1, 2)), 0);
    EXPECT_NE(log.Text().find("OptionsPanel: the panel element has no \"button\""), std::string::npos) << log.Text();
}

TEST_F(MainMenuPanelsTest, TheWelcomeLineIsCentredWithTheNameBeforeTheWelcome)
{
    const ChangePlayerPanel::WelcomeLine line = ChangePlayerPanel::LayOutWelcomeLine(1024, 100, IPoint(200, 30), 500);
    EXPECT_EQ(line.x, 462);
    EXPECT_EQ(line.rect.x, 362);
    EXPECT_EQ(line.rect.y, 485);
    EXPECT_EQ(line.rect.width, 300);
    EXPECT_EQ(line.rect.height, 30);
    // Odd sums truncate toward zero.
    EXPECT_EQ(ChangePlayerPanel::LayOutWelcomeLine(1023, 100, IPoint(200, 31), 500).x, 461);
}

TEST_F(MainMenuPanelsTest, AReleaseOnTheWelcomeLineAsksForTheChangePlayerPopup)
{
    Core::resourceManager.SetText("MenuClickHere", new TText("Click here", "font=PopupMono"));
    Core::resourceManager.SetText("MenuWelcome", new TText("welcome", "font=PopupMono"));
    std::shared_ptr<Panel> panel = Make("changePlayer",
                                        "<panel x='0' y='600'><popup name='ChangePlayerPopup'/>"
                                        "<clickHere textId='MenuClickHere' x='512' y='40'/>"
                                        "<welcomeTo textId='MenuWelcome' x='0' y='80'/>"
                                        "<nameText textId='PopupStyle' x='0' y='80'/></panel>");
    auto& changePlayer = static_cast<ChangePlayerPanel&>(*panel);
    // The line's place depends on the measured text widths, so the test aims at the middle of the
    // reported rectangle and not at fixed numbers.
    const IRect line = changePlayer.GetWelcomeLineRect();
    const IPoint onLine(line.x + line.width / 2, line.y + line.height / 2);
    // The panel lies at y 600 and the text at y 40 within it, which gives 640 on the screen.
    EXPECT_TRUE(changePlayer.GetClickHereRect().Contains(IPoint(512, 640)));

    Drain();
    // The request below still comes, because only the point of release counts and not where the
    // press began.
    panel->MouseDown(IPoint(10, 10));  // pressed elsewhere
    panel->MouseUp(onLine);
    ExpectRequest(Drain(), "ChangePlayerPopupLayer", "ChangePlayerPopup");
    panel->MouseUp(IPoint(512, 640));
    ExpectRequest(Drain(), "ChangePlayerPopupLayer", "ChangePlayerPopup");
    // Outside both rectangles, so nothing is asked for.
    panel->MouseUp(IPoint(5, 5));
    EXPECT_TRUE(Drain().empty());

    panel->AcceptMessage(Message("Set_STATE_DISAPPEARANCE"));
    panel->MouseUp(onLine);
    EXPECT_TRUE(Drain().empty()) << "a hiding panel ignores the release";
}

TEST_F(MainMenuPanelsTest, TheButtonFramePlaysItsSoundWhenItStartsToMoveAndTakesNoClicks)
{
    // The frame with its sounds recorded instead of played.
    class ListenedFrame : public ButtonsPanel {
    public:
        std::vector<std::string> played;

    protected:
        void PlaySound(const std::string& id) override { played.push_back(id); }
    };
    ListenedFrame frame;
    XmlTestDocument document("<panel x='100' y='50'><texture textureId='" + back + "' x='5' y='6'/></panel>");
    frame.Load(document.Root());
    EXPECT_EQ(frame.GetName(), "ButtonsPanel");
    // Panel position plus texture offset: 100 + 5 and 50 + 6.
    EXPECT_EQ(frame.GetTexturePosition(), IPoint(105, 56));
    EXPECT_NE(frame.GetTexture(), nullptr);
    EXPECT_FALSE(frame.HitTest(IPoint(200, 150)));
    EXPECT_FALSE(frame.MouseDown(IPoint(200, 150)));

    // Three messages but two sounds: starting to hide and starting to appear play one each, while
    // reaching the hidden state adds none.
    frame.AcceptMessage(Message("Set_STATE_DISAPPEARANCE"));
    frame.AcceptMessage(Message("Set_DISAPPEARED"));
    frame.AcceptMessage(Message("Set_STATE_APPEARANCE"));
    EXPECT_EQ(frame.played, (std::vector<std::string>{"PanelMove", "PanelMove"}));
}

}  // namespace
