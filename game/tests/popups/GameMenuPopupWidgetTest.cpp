// The in-game menu: opening pauses the level once; over the hidden-object
// screen it resumes on "Close", leaves, restarts and opens the options
// itself; over the match-3 field it only pauses and opens the options.
#include "PopupAquariumFixture.h"

#include "popups/GameMenuPopupWidget.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// The menu acts on the game by sending messages, and these tests compare that traffic as one
// ordered list of lines. It has three ways out: the layer handler and the script call, which
// RecordingGameMenu overrides, and the widget hook, which the fixture installs in gameInfo. All
// three write to the same log, so the order between them is checked too. Which layer counts as
// being on screen comes from the fixture's own string, and the game mode from gameInfo; a test
// sets them before it opens the menu.
constexpr const char* kGameMenuPopupFile = R"(<Popups><GameMenuPopup x="280" y="190">
  <button name="Ok" textureBase="Missing" x="350" y="270"/>
  <Aquarium x="306" y="254"/>
  <FishClipping x="306" y="254" width="220" height="246"/>
  <OrangeFish><Direction x="1" y="0" z="0"/><Position x="380" y="420" z="-100"/></OrangeFish>
  <BlueFish><Direction x="-1" y="0" z="0"/><Position x="460" y="330" z="-50"/></BlueFish>
  <image textureId="Shell" x="10.5" y="20.25"/>
  <image textureId="Star" draw_for="1"/>
</GameMenuPopup></Popups>)";

// Where the menu's messages go, recorded in order.
class RecordingGameMenu : public GameMenuPopupWidget {
public:
    // The log is kept by reference and belongs to the fixture, so it has to outlive the menu.
    RecordingGameMenu(const std::string& name, const Xml::TiXmlElement& element, std::vector<std::string>& log_)
        : GameMenuPopupWidget(name, element), log(log_)
    {
    }

protected:
    // Nothing is passed on to a layer, so a close request is only noted and the menu stays open
    // for the next click. The exit type is added only when the message has one.
    void SendToLayerHandler(const std::string& layer, const Message& message) override
    {
        std::string entry = "handler " + layer + ":" + message.getPublisher();
        VariableSet variables = message.getVariables();
        if (variables.findName("ExitToTankType"))
            entry += " " + variables.getString("ExitToTankType");
        log.push_back(entry);
    }
    // The caller's names are logged as well, because the script needs them to know whom the
    // options popup answers.
    void CallScript(const std::string& function, const Message& message) override
    {
        VariableSet variables = message.getVariables();
        log.push_back("script " + function + ":" + message.getPublisher() + "," + message.getData() + "," +
                      variables.getString("callingLayerName") + "," + variables.getString("callingWidgetName"));
    }

private:
    std::vector<std::string>& log;
};

class GameMenuPopupTest : public PopupAquariumTest {
protected:
    void SetUp() override
    {
        PopupAquariumTest::SetUp();
        TestSupport::WriteWholeFile(dir.File("Popups.xml"), kGameMenuPopupFile);
        // Set before the menu is built and opened, so that it finds this layout.
        gameInfo.setGlobalString("PopupsFilename", dir.File("Popups.xml"));
        GameInfo::ScreenHooks hooks;
        hooks.isLayerLoaded = [](const std::string&) { return true; };
        // Captures the fixture and not a copy of the string, so a test can choose the screen after
        // the hooks are installed.
        hooks.isLayerOnScreen = [this](const std::string& layer) { return layer == screen; };
        hooks.sendToWidget = [this](const std::string& layer, const std::string& widget, Message& message) {
            log.push_back("widget " + layer + "/" + widget + ":" + message.getPublisher());
            // Reports the message as delivered; no real widget exists behind it.
            return true;
        };
        gameInfo.SetScreenHooks(hooks);
        Xml::TiXmlElement element("GameMenuPopupWidget");
        menu = std::make_unique<RecordingGameMenu>("GameMenuPopupWidget", element, log);
    }
    void TearDown() override
    {
        // The menu is declared before the log and would otherwise be destroyed after it, while
        // still holding a reference to it.
        menu.reset();
        // The hooks hold a pointer to this fixture, and gameInfo outlives it; they have to be gone
        // before the fixture is.
        gameInfo.SetScreenHooks({});
        gameInfo.SetGameMode(GameInfo::MODE_MATCH3);
        PopupAquariumTest::TearDown();
    }
    void Open(const std::string& callingLayer)
    {
        Message init("GameMenuPopupLayer", "Init");
        init.getVariables().setString("name", "GameMenuPopup");
        init.getVariables().setString("callingLayerName", callingLayer);
        // A neutral name: the widget names seen in the logs are therefore the menu's own choice
        // and not copied from the request.
        init.getVariables().setString("callingWidgetName", "Widget");
        menu->AcceptMessage(init);
    }
    void Click(const std::string& button) { menu->AcceptMessage(Message("GameMenuPopup" + button, "up")); }

    std::unique_ptr<RecordingGameMenu> menu;
    std::vector<std::string> log;
    std::string screen;
};

TEST_F(GameMenuPopupTest, OverTheFieldItPausesOnceAndOnlyOpensTheOptions)
{
    screen = "RifGameFieldLayer";
    Open("RifGameFieldLayer");
    // Opening an open menu must not pause again: the log below holds a single pause for both
    // calls.
    Open("RifGameFieldLayer");
    ASSERT_TRUE(menu->IsActive());
    // Leaving, restarting and closing add no line of their own over the field; of these clicks
    // only the options leave a trace.
    Click("ExitToTank");
    Click("Restart");
    menu->AcceptMessage(Message("Close"));
    Click("Options");
    EXPECT_EQ(log, (std::vector<std::string>{
                       "widget RifGameFieldLayer/RifGameFieldWidget:PauseTimer",
                       "script RifGameFieldLayerFunc:OptionsPopupLayer,Init,RifGameFieldLayer,RifGameFieldWidget",
                   }));
}

TEST_F(GameMenuPopupTest, OverTheHiddenObjectScreenItDrivesTheScreenItself)
{
    gameInfo.SetGameMode(GameInfo::MODE_ISPY);
    screen = "ISpyLayer";
    Open("ISpyLayer");
    Open("ISpyLayer");
    Click("Restart");
    Click("ExitToTank");
    Click("Options");
    menu->AcceptMessage(Message("Close"));
    // Two openings give one pause. A restart reloads the level first and closes the menu after,
    // while leaving closes the menu first and then changes the screen. Closing by message resumes
    // the timer.
    EXPECT_EQ(log, (std::vector<std::string>{
                       "handler ISpyLayer:PauseTimer",
                       "widget ISpyLayer/ISpyWidget:Reload",
                       "handler GameMenuPopupLayer:Close",
                       "handler GameMenuPopupLayer:Close",
                       "handler ISpyLayer:FromGameToTank menu",
                       "script ISpyLayerFunc:OptionsPopupLayer,Init,ISpyLayer,ISpyWidget",
                       "handler ISpyLayer:ResumeTimer",
                   }));
}

TEST_F(GameMenuPopupTest, ItsAquariumHasTheMenusFishAndItsPicturesTakeEveryImageAtItsPlace)
{
    struct Case {
        GameInfo::GameMode mode;
        int orange, blue;
    };
    // The fish depend on the game mode at the opening: kinds 5 and 3 over match-3, 12 and 7 over
    // the hidden-object screen.
    for (const Case& c : {Case{GameInfo::MODE_MATCH3, 5, 3}, Case{GameInfo::MODE_ISPY, 12, 7}}) {
        gameInfo.SetGameMode(c.mode);
        Open("Layer");
        const PopupAquarium& aquarium = menu->GetAquarium();
        ASSERT_NE(aquarium.GetOrangeFish(), nullptr);
        EXPECT_EQ(aquarium.GetOrangeFish()->kindIndex, c.orange);
        EXPECT_EQ(aquarium.GetBlueFish()->kindIndex, c.blue);
        // The second image has a draw_for attribute and is still taken, so the attribute does not
        // filter here. It has no x either, which reads as 0.
        ASSERT_EQ(menu->GetImages().size(), 2u) << "no draw_for here";
        EXPECT_FLOAT_EQ(menu->GetImages()[0].position.x, 10.5f);
        EXPECT_FLOAT_EQ(menu->GetImages()[0].position.y, 20.25f);
        EXPECT_FLOAT_EQ(menu->GetImages()[1].position.x, 0.0f);
        // The menu has to be inactive before the next round, or its opening would be ignored and
        // the fish of the first mode would remain.
        menu->AcceptMessage(Message("PopupGroupLayer", "SetInactive"));
    }
}

}  // namespace
