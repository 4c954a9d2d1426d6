/*
 * Checks how achievements gain progress, pass stages and announce themselves, how their popups
 * queue up and fade, and whether the sample data has the texts they need. A call to AddProgress
 * leads to two results the tests watch: a message through the screen hooks, recorded in sent, and
 * a popup in achievementPopups. The popup tests add a settings file with known times, because
 * their checks depend on exact moments. The last test uses no fixture and reads the game's data
 * files, so it needs the source folder.
 */
#include "GameStateFixture.h"

#include "core/messages/Message.h"
#include "render/text/TText.h"
#include "resources/ResourceManager.h"
#include "state/Achievement.h"
#include "support/TempDir.h"
#include "support/ScopedEnvironment.h"

#include <cstdlib>
#include <set>
#include <string>
#include <vector>

namespace {

// The document dies when the function returns, so an Achievement has to read what it needs from
// the element in its constructor and must not keep the pointer. A missing id attribute leaves the
// id at 0. The text has to contain a root element.
std::shared_ptr<Achievement> Parsed(const std::string& text)
{
    Xml::TiXmlDocument document;
    document.Parse(text.c_str());
    int id = 0;
    document.RootElement()->QueryIntAttribute("id", &id);
    return std::make_shared<Achievement>(id, document.RootElement());
}

// Records what the achievements tell the screens; the match-3 field's layer
// is on screen when match3 is set.
class Achievements : public GameStateTest {
protected:
    Achievements()
    {
        GameInfo::ScreenHooks hooks;
        // The hooks capture the fixture and read match3 when they are called, so a test can change
        // the screen after construction.
        hooks.isLayerOnScreen = [this](const std::string& layer) { return match3 && layer == "RifGameFieldLayer"; };
        // Exactly one of the two layers counts as loaded at a time, which decides who receives the
        // message.
        hooks.isLayerLoaded = [this](const std::string& layer) {
            return layer == (match3 ? "RifGameFieldLayer" : "TankLayer");
        };
        hooks.sendToWidget = [this](const std::string& layer, const std::string& widget, Message& message) {
            // The recorded form is layer/widget:publisher(data), and the expected lists below
            // compare whole strings in the order sent.
            sent.push_back(layer + "/" + widget + ":" + message.getPublisher() + "(" + message.getData() + ")");
            return true;
        };
        gameInfo.SetScreenHooks(hooks);
    }

    bool match3 = true;
    std::vector<std::string> sent;
};

TEST_F(Achievements, ASingleGoalCapsItsProgressAndFinishesOnce)
{
    auto achievement = Parsed(R"(<Achievement id="9" iconId="Cup" intermediate="10" progress="4"/>)");
    EXPECT_EQ(achievement->GetState(), 1);
    // 4 + 7 would be 11, but progress stops at the goal of 10 and the state goes from 1 to 2.
    // After that neither a gain nor a loss changes it, and no second message or popup follows.
    achievement->AddProgress(7);
    EXPECT_EQ(achievement->GetProgress(), 10);
    EXPECT_EQ(achievement->GetState(), 2);
    achievement->AddProgress(5);
    achievement->AddProgress(-3);
    EXPECT_EQ(achievement->GetProgress(), 10);
    EXPECT_EQ(sent, (std::vector<std::string>{"RifGameFieldLayer/RifGameFieldWidget:OnNewAchievment(9)"}));
    EXPECT_EQ(achievementPopups.GetQueueSize(), 1u);
}

TEST_F(Achievements, ALargeStepPassesEveryStageWithAPopupEach)
{
    auto player = ActivePlayer();
    auto achievement =
        Parsed(R"(<Achievement id="7" iconId="Cup" intermediate="5" advanced="10" expert="20" hasStage="1"/>)");
    EXPECT_EQ(achievement->GetStage(), 1);
    EXPECT_EQ(achievement->GetState(), 0);
    // A loss cannot take progress below zero.
    achievement->AddProgress(-1);
    EXPECT_EQ(achievement->GetProgress(), 0);
    // One step of 25 passes the goals 5, 10 and 20 in turn. Progress ends at the last goal and the
    // stage at 4, one past the three goals, while each goal passed sends its own message with the
    // id and stage number.
    achievement->AddProgress(25);
    EXPECT_EQ(achievement->GetStage(), 4);
    EXPECT_EQ(achievement->GetProgress(), 20);
    EXPECT_EQ(achievement->GetState(), 2);
    EXPECT_EQ(sent, (std::vector<std::string>{"RifGameFieldLayer/RifGameFieldWidget:OnNewAchievment(7_1)",
                                              "RifGameFieldLayer/RifGameFieldWidget:OnNewAchievment(7_2)",
                                              "RifGameFieldLayer/RifGameFieldWidget:OnNewAchievment(7_3)"}));
    EXPECT_EQ(achievementPopups.GetQueueSize(), 3u);
    EXPECT_EQ(achievementPopups.GetFront()->x, 770);
    // The player's counter grows once per stage passed, not once per call of AddProgress.
    EXPECT_EQ(player->getInt("AchievmentsInMatch3", 0), 3);
}

TEST_F(Achievements, OutsideTheMatch3FieldTheTankScreenIsTold)
{
    // Set after the fixture was built, which works because the hooks look at the flag on each
    // call. This message carries no id, and the popup stands at a different place than in match-3.
    match3 = false;
    auto achievement = Parsed(R"(<Achievement id="4" iconId="Cup" intermediate="1"/>)");
    achievement->AddProgress(1);
    EXPECT_EQ(sent, (std::vector<std::string>{"TankLayer/TankWidget:GetNewAchievment()"}));
    EXPECT_EQ(achievementPopups.GetFront()->x, 830);
    EXPECT_EQ(achievementPopups.GetFront()->y, 620);
}

TEST_F(Achievements, ReadingClampsStagesAndOneSessionProgressStartsAtZero)
{
    // The stored progress of 30 is above the last goal, so reading caps it at 20 and moves the
    // stage to 4, although the attribute says 1.
    auto staged = Parsed(R"(<Achievement id="1" iconId="a" intermediate="5" advanced="10" expert="20" stage="1" progress="30"/>)");
    EXPECT_EQ(staged->GetStage(), 4);
    EXPECT_EQ(staged->GetProgress(), 20);
    EXPECT_EQ(staged->GetState(), 2);
    auto single = Parsed(R"(<Achievement id="2" iconId="a" intermediate="5" progress="9"/>)");
    EXPECT_EQ(single->GetProgress(), 5);
    // The stored 4 is ignored, because progress marked one_session counts within a single session,
    // and ResetSession takes it back to 0.
    auto session = Parsed(R"(<Achievement id="3" iconId="a" intermediate="5" progress="4" one_session="true"/>)");
    EXPECT_EQ(session->GetProgress(), 0);
    session->AddProgress(2);
    session->ResetSession();
    EXPECT_EQ(session->GetProgress(), 0);
    // Reading an achievement that is already complete must not announce it, or finished ones would
    // be announced again on loading.
    EXPECT_TRUE(sent.empty());
}

TEST_F(Achievements, GetPlayerAchievementAddsNothing)
{
    auto player = ActivePlayer();
    player->achievements[5] = Parsed(R"(<Achievement id="5" iconId="a" intermediate="2"/>)");
    EXPECT_EQ(GetPlayerAchievement(5), player->achievements[5]);
    // Indexing a standard map with an unknown id would insert an empty entry, so the lookup has to
    // work without that; the size check proves it.
    EXPECT_EQ(GetPlayerAchievement(6), nullptr);
    EXPECT_EQ(player->achievements.size(), 1u);
}

TEST_F(Achievements, OwningAWholeThemeAdvancesItsAchievementInMatch3Only)
{
    // The theme consists of just these two decorations, so owning Flag alone is not enough and
    // adding Chest completes it.
    GameInfoTestAccess::Decorations() = {Decoration("Flag", "beauty", "pirate"),
                                         Decoration("Chest", "beauty", "pirate")};
    for (int mode : {GameInfo::MODE_MATCH3, GameInfo::MODE_ISPY}) {
        gameInfo.SetGameMode(mode);
        auto player = ActivePlayer();
        player->achievements[47] = Parsed(R"(<Achievement id="47" iconId="a" intermediate="1"/>)");
        player->achievements[48] = Parsed(R"(<Achievement id="48" iconId="a" intermediate="1"/>)");
        player->AddBuyingInfo("Flag", "pirate");
        player->CheckThemeAchievements("pirate", 2, 2);
        EXPECT_EQ(player->achievements[47]->GetProgress(), 0);
        player->AddBuyingInfo("Chest", "pirate");
        player->CheckThemeAchievements("pirate", 2, 2);
        // Completing the theme moves achievement 47 in match-3 only, while 48 moves in both modes.
        EXPECT_EQ(player->achievements[47]->GetProgress(), mode == GameInfo::MODE_MATCH3 ? 1 : 0) << mode;
        EXPECT_EQ(player->achievements[48]->GetProgress(), 1) << mode;
        // In the other mode 47 is still at 0, so the player cannot have all achievements at their
        // last stage.
        EXPECT_FALSE(player->IsAllAchievmensMaxStage() && mode == GameInfo::MODE_ISPY);
    }
}

// Popup timing with a settings file of known times: 0.5 s to appear, 3 s in all.
class AchievementPopupTiming : public Achievements {
protected:
    AchievementPopupTiming() : folder(dir.Path())
    {
        TestSupport::WriteWholeFile(dir.File("Achievments_Settings.xml"), R"(<root>
            <AchievementPopup yInitialShift="50" totalTime="3" appearanceTime="0.5">
                <Caption x="40" y="-30"/><Text x="40" y="-60"/><Icon x="10" y="10"/>
            </AchievementPopup></root>)");
    }

    void ShowTwo()
    {
        achievementPopups.Show(nullptr, "Cup", "1");
        achievementPopups.Show(nullptr, "Cup", "2");
    }

    // The order matters: folder is built from dir's path and is destroyed first, so its scope ends
    // while the directory still exists.
    TestSupport::TempDir dir;
    TestSupport::ScopedCurrentFolder folder;
};

TEST_F(AchievementPopupTiming, TheNextPopupStartsWhileThePreviousLeaves)
{
    ShowTwo();
    EXPECT_FLOAT_EQ(AchievementPopups::settings.totalTime, 3.0f);
    auto first = achievementPopups.GetFront();
    // The next popup starts when the first has 0.25 s left, half its appearance time, so at 2.75
    // s. The 22nd step lands exactly there, since 0.125 has no rounding error in binary.
    for (int i = 0; i < 21; ++i)
        achievementPopups.Update(0.125f);  // 2.625 s: not yet 3 - 0.25
    EXPECT_EQ(achievementPopups.GetFront(), first);
    achievementPopups.Update(0.125f);
    EXPECT_EQ(achievementPopups.GetCurrent(), first);
    EXPECT_EQ(achievementPopups.GetQueueSize(), 1u);
    // The first popup has moved from the queue to the current place, where it finishes leaving
    // while the second is at the front.
    EXPECT_NE(achievementPopups.GetFront(), first);

    achievementPopups.Update(0.125f);
    EXPECT_EQ(achievementPopups.GetCurrent(), first);  // both still shown
    // The second popup began at 0 in the step that moved the first, so its clock is one step on
    // while the first stands at 2.875 s.
    EXPECT_FLOAT_EQ(achievementPopups.GetFront()->time, 0.125f);
    achievementPopups.Update(0.125f);
    EXPECT_EQ(achievementPopups.GetCurrent(), nullptr);  // the first has finished
    EXPECT_EQ(achievementPopups.GetQueueSize(), 1u);
}

TEST_F(AchievementPopupTiming, AClickWhileShownMakesThePopupLeave)
{
    achievementPopups.Show(nullptr, "Cup", "1");
    auto popup = achievementPopups.GetFront();
    const IPoint centre(popup->x, popup->y);
    achievementPopups.Update(0.25f);  // still appearing
    EXPECT_FALSE(achievementPopups.MouseDown(centre));
    // The popup is now at 1 s, past its appearance time of 0.5 s, so it takes clicks. One 400 to
    // the side still misses it.
    achievementPopups.Update(0.75f);
    EXPECT_FALSE(achievementPopups.MouseDown(IPoint(centre.x + 400, centre.y)));
    EXPECT_TRUE(achievementPopups.MouseDown(centre));
    achievementPopups.MouseUp(centre);
    // The click moves the clock forward to 3 - 0.5 = 2.5 s, where leaving starts, so the popup
    // fades out as usual and does not vanish at once.
    EXPECT_FLOAT_EQ(popup->time, 2.5f);
    EXPECT_FALSE(achievementPopups.MouseDown(centre));  // leaving now
}

// Every achievement of the sample templates (each mode's) has a name of its
// own, a description, and a popup for each goal that names it.
TEST(SampleAchievements, EachHasANameADescriptionAndAPopupPerGoalThatNamesIt)
{
    // Without the variable the data folder is looked up below the current folder.
    const char* source = std::getenv("QUILLAR_SOURCE_DIR");
    const std::string data = std::string(source ? source : ".") + "/data/";
    // The resource manager is shared by the whole program, so texts loaded earlier are cleared
    // first, or they could hide a gap in the sample files.
    Core::resourceManager.ClearTexts();
    ASSERT_TRUE(Core::resourceManager.LoadExcelTexts(data + "Texts.xml", false));
    ASSERT_TRUE(Core::resourceManager.LoadExcelTexts(data + "PopupsTexts.xml", false));
    // A missing text and an empty one both come back as an empty string, so the checks below treat
    // them alike.
    auto text = [](const std::string& id) {
        const std::shared_ptr<TText> found = Core::resourceManager.GetText(id);
        return found ? found->GetSource() : std::string();
    };
    Xml::TiXmlDocument templates;
    templates.Parse(TestSupport::ReadWholeFile(data + "EmptyPlayerInfo.xml").c_str());
    ASSERT_NE(templates.RootElement(), nullptr);
    int checked = 0;
    std::set<std::string> names;  // the template's and the name
    for (const Xml::TiXmlElement* player = templates.RootElement()->FirstChildElement(); player;
         player = player->NextSiblingElement())
        for (const Xml::TiXmlElement* element = player->FirstChildElement("Achievements")->FirstChildElement();
             element; element = element->NextSiblingElement()) {
            const std::string prefix = "Achievement" + std::string(element->Attribute("id"));
            const std::string name = text(prefix + "Name");
            EXPECT_FALSE(name.empty()) << prefix;
            EXPECT_NE(name, "Trophy " + std::string(element->Attribute("id"))) << "a numbered stand-in";
            // The key joins the template's element name with the achievement's name: two modes may
            // share a name, but within one template a repeated name makes the insert fail.
            EXPECT_TRUE(names.insert(std::string(player->Value()) + name).second) << prefix << ": " << name;
            EXPECT_FALSE(text(prefix + "Description").empty()) << prefix;
            const bool staged = element->Attribute("hasStage") != nullptr;
            // Staged achievements have a popup text for each of three goals, such as
            // Achievement7Accept1, while the others use the key without a number.
            for (const std::string& goal : staged ? std::vector<std::string>{"1", "2", "3"} : std::vector<std::string>{""}) {
                const std::string popup = text(prefix + "Accept" + goal);
                // rfind with position 0 gives 0 only if the popup text begins with the
                // achievement's name.
                EXPECT_EQ(popup.rfind(name, 0), 0u) << prefix << "Accept" << goal << ": \"" << popup << "\"";
                // The first goal uses the description without a number, which was checked above;
                // goals 2 and 3 need their own.
                if (staged && goal != "1") {
                    EXPECT_FALSE(text(prefix + "Description" + goal).empty()) << prefix << goal;
                }
            }
            ++checked;
        }
    // Three templates of 52 achievements make 156. The count keeps the test from passing when the
    // loops find fewer elements than expected.
    EXPECT_EQ(checked, 3 * 52);
    Core::resourceManager.ClearTexts();
}

}  // namespace
