// The tank screen's panels file: which elements make panels, their ids and
// states, the handles the screen keeps, and the developer reload.
#include "TankWidgetFixture.h"

#include "match3fx/EyePanel.h"
#include "support/LogCapture.h"
#include "tankscreen/CursorPanel.h"
#include "tankscreen/TankButtonPanels.h"
#include "widgets/Panel.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

// Mixes good elements with ones that must be refused: "nosuchpanel" names no panel and "Bogus"
// names no state. "Eye" makes a panel that is reached by its handle and not through the list. The
// order of the elements decides the ids, so moving or adding one changes the numbers the tests
// expect.
const char* const kSamplePanelsFile = R"(<Panels>
  <panel name="money" stateName="Tank" stateName2="Design" stateName3="Backgrounds" stateName4="MainMenu"/>
  <panel name="moreTolmaneGames" stateName="MainMenu"><button name="More" x="0" y="0"/></panel>
  <panel name="cursor" stateName="Tank" x="100" y="40"><button name="cursor" x="0" y="0" textureIdBase="C"/></panel>
  <panel name="nosuchpanel" stateName="Tank"/>
  <panel name="extras" stateName="MainMenu"><button name="Extras" x="0" y="0"/></panel>
  <panel name="screensaver" stateName="MainMenu"><button name="Saver" x="0" y="0"/></panel>
  <panel name="prequel" stateName="MainMenu"><button name="Prequel" x="0" y="0"/></panel>
  <panel name="bonus_levels_left" stateName="Tank"><button name="BonusLeft" x="0" y="0"/></panel>
  <panel name="bonus_levels_right" stateName="Tank"><button name="BonusRight" x="0" y="0"/></panel>
  <panel name="Eye" stateName="none" parent_widget="TankWidget" parent_layer="TankLayer">
    <button name="EyeButton" x="0" y="0" textureIdBase="ButtonEye"/></panel>
  <panel name="designButton" stateName="Tank" stateName3="Bogus"><button name="designMode" x="0" y="0"/></panel>
</Panels>)";

// Each test names its panels file and sets the flags before making the screen, because they are
// read while the screen is being made.
class TankPanelsFileTest : public TankWidgetFixture {
protected:
    // A screen made from the sample file with the two flags.
    void MakeFromSample(bool needMoreGames, bool extras)
    {
        TestSupport::WriteWholeFile(dir.File("TestPanels.xml"), kSamplePanelsFile);
        gameInfo.setGlobalString("PanelsFilename", "TestPanels.xml");
        gameInfo.setGlobalBool("need_mtg", needMoreGames);
        gameInfo.SetExtrasButton(extras);
        MakeWidget();
    }
    void TearDown() override
    {
        // The screen goes before the settings it was made from are put back. Note that "need_mtg"
        // returns to true while the other flags return to false, so later tests start from the
        // same values.
        widget.reset();
        gameInfo.setGlobalString("PanelsFilename", "");
        gameInfo.setGlobalBool("need_mtg", true);
        gameInfo.SetExtrasButton(false);
        gameInfo.setGlobalBool("devMode", false);
        TankWidgetFixture::TearDown();
    }
    // Each listed panel's name with its draw priority.
    std::vector<std::pair<std::string, int>> Listed() const
    {
        std::vector<std::pair<std::string, int>> listed;
        for (const TankWidget::PanelEntry& entry : widget->GetPanels())
            listed.emplace_back(entry.panel->GetName(), entry.drawPriority);
        return listed;
    }
};

TEST_F(TankPanelsFileTest, TheFlagsChooseTheElementsAndOnlyMadePanelsTakeIds)
{
    struct Case {
        bool needMoreGames;
        bool extras;
        std::vector<std::pair<std::string, int>> listed;
    };
    // Ids count the panels made, not the elements. In the first row money, cursor, extras and the
    // bonus panel take 0 to 3, the eye panel takes 4 without being listed, and so the design panel
    // gets 5. The second row leaves out the extras but makes three others, which moves the design
    // panel to 7. In both rows just one of the two bonus elements makes a panel.
    const Case cases[] = {
        {false, true,
         {{"MoneyPanel", 0}, {"CursorPanel", 1}, {"ExtrasPanel", 2}, {"ScrensaverPanel", 3},
          {"DesignButtonPanel", 5}}},
        {true, false,
         {{"MoneyPanel", 0}, {"MoreTolmaneGamesPanel", 1}, {"CursorPanel", 2}, {"ScreensaverPanel", 3},
          {"PrequelPanel", 4}, {"ScrensaverPanel", 5}, {"DesignButtonPanel", 7}}},
    };
    for (const Case& c : cases) {
        MakeFromSample(c.needMoreGames, c.extras);
        EXPECT_EQ(Listed(), c.listed) << "need_mtg " << c.needMoreGames << ", extras " << c.extras;
        // An assertion, because the next line uses the handle.
        ASSERT_TRUE(widget->GetPanelHandle("eyePanel"));
        // The eye element stands right before the design button's, the last one listed, so its id
        // is one less: 4 in the first case and 6 in the second.
        EXPECT_EQ(widget->GetPanelHandle("eyePanel")->GetId(), c.listed.back().second - 1)
            << "the eye panel took an id but is kept only by its handle";
    }
}

TEST_F(TankPanelsFileTest, NumberedStatesStartAtThreeAndUnknownNamesAndStatesAreLoggedAndSkipped)
{
    // Created before the screen so that it catches what loading writes.
    LogCapture log;
    MakeFromSample(true, false);
    const Panel& money = *widget->GetPanels().front().panel;
    // The element also gives "Design" as "stateName2", and that state is missing from the set; the
    // numbered names count from "stateName3".
    EXPECT_EQ(money.stateNames, (std::set<std::string>{"Tank", "Backgrounds", "MainMenu"}))
        << "\"stateName2\" is not read";
    const Panel& design = *widget->GetPanels().back().panel;
    // The unknown state is dropped alone: the panel is still made and keeps its good one.
    EXPECT_EQ(design.stateNames, std::set<std::string>{"Tank"});
    const std::string text = log.Text();
    EXPECT_NE(text.find("TestPanels.xml: no panel is named \"nosuchpanel\""), std::string::npos) << text;
    EXPECT_NE(text.find("names no widget state \"Bogus\""), std::string::npos) << text;
    EXPECT_TRUE(std::dynamic_pointer_cast<EyePanel>(widget->GetPanelHandle("eyePanel")));
    EXPECT_TRUE(widget->GetPanelHandle("moneyPanel"));
    EXPECT_FALSE(widget->GetPanelHandle("spongePanel")) << "no sponge in the file";
}

TEST_F(TankPanelsFileTest, AMissingOrBrokenFileLeavesTheScreenWithoutPanels)
{
    // The empty text stands for a file that does not exist, the second breaks off inside a tag,
    // and the third is well formed but lists nothing.
    for (const char* text : {"", "<Panels><panel name=\"money\"", "<Panels/>"}) {
        LogCapture log;
        if (*text)
            TestSupport::WriteWholeFile(dir.File("Broken.xml"), text);
        gameInfo.setGlobalString("PanelsFilename", *text ? "Broken.xml" : "Missing.xml");
        MakeWidget();
        EXPECT_TRUE(widget->GetPanels().empty()) << text;
        // An empty but valid list is no error, so a log entry naming the file is demanded for the
        // other two alone.
        if (std::string(text) != "<Panels/>") {
            EXPECT_NE(log.Text().find(*text ? "Broken.xml" : "Missing.xml"), std::string::npos) << text;
        }
    }
}

TEST_F(TankPanelsFileTest, FElevenInDeveloperModeMakesEveryPanelAndHandleAnew)
{
    MakeFromSample(true, false);
    // Holding the old panels keeps them alive through the reload, so a new panel cannot land at an
    // old address and the pointer comparisons below are reliable.
    const std::shared_ptr<Panel> oldEye = widget->GetPanelHandle("eyePanel");
    const std::shared_ptr<Panel> oldMoney = widget->GetPanelHandle("moneyPanel");
    const std::shared_ptr<Panel> oldFirst = widget->GetPanels().front().panel;
    const auto listed = Listed();

    // The key of the reload, sent first with developer mode off; further down "-121" checks that a
    // neighbouring key does nothing with the mode on.
    Send("KeyPress", "-122");
    EXPECT_EQ(widget->GetPanelHandle("eyePanel"), oldEye) << "only in developer mode";

    gameInfo.setGlobalBool("devMode", true);
    Send("KeyPress", "-121");
    EXPECT_EQ(widget->GetPanelHandle("eyePanel"), oldEye) << "only F11";
    Send("KeyPress", "-122");
    EXPECT_NE(widget->GetPanelHandle("eyePanel"), oldEye);
    EXPECT_NE(widget->GetPanelHandle("moneyPanel"), oldMoney);
    EXPECT_NE(widget->GetPanels().front().panel, oldFirst);
    // The same names and priorities as before: the reload replaces the list instead of adding to
    // it, and the ids count from 0 again.
    EXPECT_EQ(Listed(), listed);
}

}  // namespace
