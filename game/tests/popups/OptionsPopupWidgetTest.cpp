// The options popup: the sliders store and apply the volumes in the same
// frame; "Cancle" puts back what was in force at the opening (100 % when
// nothing was stored), through the boxes' own switches; "Escape" keeps the
// changes; the relax box tells the match-3 field once; the pictures follow
// their game mode; the popup aquarium draws the farther fish first.
#include "PopupAquariumFixture.h"

#include "MM/Manager.h"
#include "fish/FishPath.h"
#include "popups/OptionsPopupWidget.h"
#include "widgets/HandSlider.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

// The %ORANGE% and %BLUE% marks are replaced with depths by WriteFishDepths before the file is
// written. A picture without draw_for shows in both game modes, "0" in match-3 and "1" in the
// hidden-object mode; PosM3Mode gives the place used in match-3 instead of x and y.
constexpr const char* kOptionsPopupFile = R"(<Popups><OptionsPopup x="200" y="150">
  <button name="Ok" textureBase="Missing" x="100" y="40"/>
  <soundSlider><progressBar x="40" y="300"><bottom textureId="Missing" x="0" y="0"/>
    <progress textureId="Missing" x="0" y="0" w1="10" w2="280" w3="10"/></progressBar>
    <slider textureBase="Missing" x="0" y="0"/></soundSlider>
  <musicSlider><progressBar x="40" y="240"><bottom textureId="Missing" x="0" y="0"/>
    <progress textureId="Missing" x="0" y="0" w1="10" w2="280" w3="10"/></progressBar>
    <slider textureBase="Missing" x="0" y="0"/></musicSlider>
  <Aquarium x="590" y="260"/>
  <FishClipping x="590" y="260" width="190" height="270"/>
  <OrangeFish><Direction x="1" y="0" z="0"/><Position x="650" y="400" z="%ORANGE%"/></OrangeFish>
  <BlueFish><Direction x="-1" y="0" z="0"/><Position x="700" y="350" z="%BLUE%"/></BlueFish>
  <image textureId="Both" x="10" y="20"/>
  <image textureId="Match3Only" x="30" y="40" draw_for="0"><PosM3Mode x="35" y="45"/></image>
  <image textureId="ISpyOnly" x="50" y="60" draw_for="1"/>
</OptionsPopup></Popups>)";

// The window and cursor switches the popup asks for, recorded.
class RecordingOptionsPopup : public OptionsPopupWidget {
public:
    using OptionsPopupWidget::OptionsPopupWidget;
    // Window switches, cursor switches and layer messages share one list in the order they were
    // asked for, so a test can compare the whole sequence or just the last entry.
    std::vector<std::string> switches;

protected:
    void SetFullScreen(bool fullScreen) override { switches.push_back(fullScreen ? "full screen" : "windowed"); }
    void SetCustomCursor(bool own) override { switches.push_back(own ? "own cursor" : "system cursor"); }
    void SendToLayerHandler(const std::string& layer, const Message& message) override
    {
        // Flattened to one text, for example "ISpyLayer:ISpyTutorial:1", so that layer, publisher
        // and number are compared at once.
        switches.push_back(layer + ":" + message.getPublisher() + ":" + std::to_string(message.getIntegerParam()));
    }
};

// Opens a recording popup against a temporary popups file and replaced screen hooks. What the
// popup does then shows up in three places: the popup's switches, the sent list and the global
// gameInfo values.
class OptionsPopupTest : public PopupAquariumTest {
protected:
    void SetUp() override
    {
        PopupAquariumTest::SetUp();
        // Writes the popups file and points gameInfo at it, which has to happen before Open;
        // orange at -500 is the nearer fish, blue at -800 the farther.
        WriteFishDepths(-500.0f, -800.0f);
        GameInfo::ScreenHooks hooks;
        hooks.isLayerLoaded = [](const std::string&) { return true; };
        // The hook reads fieldShown through this at each call, so a test can change the flag after
        // SetUp and the popup sees the new value.
        hooks.isLayerOnScreen = [this](const std::string& layer) { return layer == "RifGameFieldLayer" && fieldShown; };
        hooks.sendToWidget = [this](const std::string& layer, const std::string& widget, Message& message) {
            // Only layer, widget and publisher are kept; returning true reports the message as
            // delivered.
            sent.push_back(layer + ":" + widget + ":" + message.getPublisher());
            return true;
        };
        gameInfo.SetScreenHooks(hooks);
        Xml::TiXmlElement element("OptionsPopupWidget");
        popup = std::make_unique<RecordingOptionsPopup>("OptionsPopupWidget", element);
    }
    void TearDown() override
    {
        // The popup goes first, while the hooks are still in place. The hooks hold a pointer to
        // this fixture, so they must be cleared before it is destroyed.
        popup.reset();
        gameInfo.SetScreenHooks({});
        // The game mode is global and some tests switch it, so it is put back for the next one.
        gameInfo.SetGameMode(GameInfo::MODE_MATCH3);
        PopupAquariumTest::TearDown();
    }
    void WriteFishDepths(float orange, float blue)
    {
        std::string text = kOptionsPopupFile;
        // The counts 8 and 6 are the lengths of the marks and must change with them. A mark that
        // is missing makes find return npos, and replace then throws std::out_of_range.
        text.replace(text.find("%ORANGE%"), 8, std::to_string(orange));
        text.replace(text.find("%BLUE%"), 6, std::to_string(blue));
        TestSupport::WriteWholeFile(dir.File("Popups.xml"), text);
        gameInfo.setGlobalString("PopupsFilename", dir.File("Popups.xml"));
    }
    void Open()
    {
        // Builds the request a calling screen would send, with the popup's name and the layer and
        // widget to answer. The ASSERTs leave only this helper, so a test goes on even after a
        // failed opening.
        Message init("OptionsPopupLayer", "Init");
        init.getVariables().setString("name", "OptionsPopup");
        init.getVariables().setString("callingLayerName", "TankLayer");
        init.getVariables().setString("callingWidgetName", "TankWidget");
        popup->AcceptMessage(init);
        ASSERT_TRUE(popup->IsActive());
        ASSERT_NE(popup->GetSoundSlider(), nullptr);
        ASSERT_NE(popup->GetMusicSlider(), nullptr);
    }
    void Click(const std::string& button) { popup->AcceptMessage(Message("OptionsPopup" + button, "up")); }
    // What a check box does on its click.
    void Tick(const std::string& variable)
    {
        // The value is flipped before the message goes out, so the popup finds the new state when
        // it reacts. A variable that was never stored counts as false and becomes true on its
        // first tick.
        gameInfo.setGlobalBool(variable, !gameInfo.getGlobalBool(variable, false));
        popup->AcceptMessage(Message("SwitchCheckbox", variable));
    }

    std::unique_ptr<RecordingOptionsPopup> popup;
    std::vector<std::string> sent;
    // Makes the isLayerOnScreen hook report the match-3 field as visible.
    bool fieldShown = false;
};

TEST_F(OptionsPopupTest, TheSlidersStoreTheNearestPercentAndSetTheVolumeInTheSameFrame)
{
    struct Case {
        float value;
        int percent;
    };
    Open();
    // Rounding is to the nearest percent: 45.6 gives 46, 45.4 gives 45, and half a percent goes up
    // to 1.
    for (const Case& c : {Case{0.456f, 46}, Case{0.454f, 45}, Case{0.005f, 1}, Case{1.0f, 100}}) {
        popup->GetSoundSlider()->SetProgress(c.value);
        popup->GetMusicSlider()->SetProgress(c.value);
        popup->UpdateTopPopup(0.01f);
        // The fallback of -1 is no possible percentage, so a value that was never stored cannot
        // pass for a real one.
        EXPECT_EQ(gameInfo.getGlobalInt("OptionsSound", -1), c.percent) << c.value;
        EXPECT_EQ(gameInfo.getGlobalInt("OptionsMusic", -1), c.percent) << c.value;
        EXPECT_FLOAT_EQ(MM::manager.GetSoundVolume(), float(c.percent)) << c.value;
        EXPECT_FLOAT_EQ(MM::manager.GetMusicVolume(), float(c.percent)) << c.value;
    }
}

TEST_F(OptionsPopupTest, CancleRestoresTheVolumesOfTheOpeningAndAHundredWhenNoneWereStored)
{
    // The pass without stored values has to run first, since its own Cancle stores 100 and later
    // passes would find that. The stored 0 for the music checks that silence is not mistaken for a
    // missing value.
    for (bool stored : {false, true}) {
        SCOPED_TRACE(stored ? "stored 30 and 0" : "nothing stored");
        if (stored) {
            gameInfo.setGlobalInt("OptionsSound", 30);
            gameInfo.setGlobalInt("OptionsMusic", 0);
        }
        Open();
        EXPECT_FLOAT_EQ(popup->GetSoundSlider()->GetProgress(), stored ? 0.3f : 1.0f);
        // Both volumes are really moved to 50 and applied by the update, so that Cancle has
        // something to undo.
        popup->GetSoundSlider()->SetProgress(0.5f);
        popup->GetMusicSlider()->SetProgress(0.5f);
        popup->UpdateTopPopup(0.01f);
        Click("Cancle");
        EXPECT_EQ(gameInfo.getGlobalInt("OptionsSound", -1), stored ? 30 : 100);
        EXPECT_EQ(gameInfo.getGlobalInt("OptionsMusic", -1), stored ? 0 : 100);
        EXPECT_FLOAT_EQ(MM::manager.GetSoundVolume(), stored ? 30.0f : 100.0f);
        EXPECT_FLOAT_EQ(MM::manager.GetMusicVolume(), stored ? 0.0f : 100.0f);
        // Closes the popup, so that the same object can be opened afresh in the next pass.
        popup->AcceptMessage(Message("PopupGroupLayer", "SetInactive"));
    }
}

TEST_F(OptionsPopupTest, CancleSwitchesBackThroughTheBoxesAndEscapeKeepsTheChanges)
{
    // Starts as true, so the tick below turns it off and Cancle has to turn it on again.
    gameInfo.setGlobalBool("OptionsShowTips", true);
    player->activated = true;
    Open();
    Tick("OptionsFullScreen");
    Tick("OptionsCustomCursor");
    Tick("OptionsShowTips");
    // Three ticks but two entries: the tips box asks for no window or cursor switch.
    EXPECT_EQ(popup->switches, (std::vector<std::string>{"full screen", "own cursor"}));
    Click("Cancle");
    // The list is not cleared in between, so the last two entries are the ones Cancle added.
    EXPECT_EQ(popup->switches,
              (std::vector<std::string>{"full screen", "own cursor", "windowed", "system cursor"}));
    EXPECT_FALSE(gameInfo.getGlobalBool("OptionsFullScreen", true));
    EXPECT_FALSE(gameInfo.getGlobalBool("OptionsCustomCursor", true));
    EXPECT_TRUE(gameInfo.getGlobalBool("OptionsShowTips", false)) << "the global tips value is the one kept";

    popup->AcceptMessage(Message("PopupGroupLayer", "SetInactive"));
    Open();
    // Cancle had put full screen back to false, so this tick turns it on once more.
    Tick("OptionsFullScreen");
    popup->GetSoundSlider()->SetProgress(0.2f);
    popup->UpdateTopPopup(0.01f);
    popup->AcceptMessage(Message("Escape"));
    EXPECT_TRUE(gameInfo.getGlobalBool("OptionsFullScreen", false));
    EXPECT_EQ(gameInfo.getGlobalInt("OptionsSound", -1), 20);
    // No "windowed" follows, which shows that Escape did not switch back.
    EXPECT_EQ(popup->switches.back(), "full screen");
}

TEST_F(OptionsPopupTest, RelaxOverTheFieldTellsTheFieldOnceAndHintsTellTheHiddenObjectScreen)
{
    // With the field reported as on screen, the relax tick has to reach it with exactly one
    // message; the choice is stored both locally and globally.
    fieldShown = true;
    Open();
    Tick("OptionsRelax");
    EXPECT_EQ(sent, (std::vector<std::string>{"RifGameFieldLayer:RifGameFieldWidget:OnShangeStateGame"}));
    EXPECT_TRUE(gameInfo.getLocalBool("OptionsRelax", false));
    EXPECT_TRUE(gameInfo.getGlobalBool("OptionsRelax", false));

    popup->AcceptMessage(Message("PopupGroupLayer", "SetInactive"));
    gameInfo.SetGameMode(GameInfo::MODE_ISPY);
    fieldShown = false;
    Open();
    // The starting value is not fixed by the test, so the expectations are relative to it: hints
    // on before the tick ends in ":0", hints off in ":1".
    const bool hints = gameInfo.getGlobalBool("OptionsShowHints", true);
    Tick("OptionsShowHints");
    EXPECT_EQ(gameInfo.getLocalBool("OptionsShowHints", hints), !hints);
    EXPECT_EQ(popup->switches.back(), "ISpyLayer:ISpyTutorial:" + std::to_string(hints ? 0 : 1));
}

TEST_F(OptionsPopupTest, EachPictureShowsInTheGameModeOfItsDrawFor)
{
    struct Case {
        GameInfo::GameMode mode;
        std::vector<std::string> places;
    };
    // In match-3 the second picture is expected at 35,45, its PosM3Mode place, and not at 30,40.
    // The picture without draw_for comes first in both lists.
    for (const Case& c : {Case{GameInfo::MODE_MATCH3, {"10,20", "35,45"}}, Case{GameInfo::MODE_ISPY, {"10,20", "50,60"}}}) {
        gameInfo.SetGameMode(c.mode);
        Open();
        std::vector<std::string> places;
        for (const PopupPicture& image : popup->GetImages())
            places.push_back(std::to_string(int(image.position.x)) + "," + std::to_string(int(image.position.y)));
        EXPECT_EQ(places, c.places) << "game mode " << int(c.mode);
        popup->AcceptMessage(Message("PopupGroupLayer", "SetInactive"));
    }
}

TEST_F(OptionsPopupTest, TheAquariumDrawsTheFartherFishFirstIntoItsPictureTheBlueOneOnATie)
{
    struct Case {
        float orange, blue;
        bool blueFirst;
    };
    // The smaller z is the farther one: blue at -800 goes before orange at -500, while blue at
    // -500 waits for orange at -800. Equal depths let blue go first.
    for (const Case& c : {Case{-500.0f, -800.0f, true}, Case{-800.0f, -500.0f, false}, Case{-600.0f, -600.0f, true}})
        EXPECT_EQ(PopupAquarium::BlueDrawnFirst(c.orange, c.blue), c.blueFirst) << c.orange << " " << c.blue;

    Open();
    const PopupAquarium& aquarium = popup->GetAquarium();
    ASSERT_NE(aquarium.GetOrangeFish(), nullptr);
    ASSERT_NE(aquarium.GetBlueFish(), nullptr);
    EXPECT_NEAR(aquarium.GetOrangeFish()->fish->GetPath()->Pos().z, -500.0f, 20.0f);
    EXPECT_NEAR(aquarium.GetBlueFish()->fish->GetPath()->Pos().z, -800.0f, 20.0f);
    EXPECT_EQ(aquarium.GetClipping(), IRect(590, 260, 190, 270));
    // Drops the device calls made so far, so that only the single frame below is examined.
    device.device.calls.clear();
    popup->UpdateTopPopup(0.0f);
    // Each fish places its shadow at its own depth: the depths in drawing order.
    std::vector<float> depths;
    for (const std::string& call : device.Calls({"Translate(["})) {
        float x = 0.0f, y = 0.0f, z = 0.0f;
        // Only translations whose three numbers could all be read count, and the limit of -100
        // keeps out those that are not at a fish's depth.
        if (std::sscanf(call.c_str(), "Translate([%f %f %f])", &x, &y, &z) == 3 && z < -100.0f)
            depths.push_back(z);
    }
    // Has to stop the test on a wrong count, because both entries are read by index below.
    ASSERT_EQ(depths.size(), 2u);
    EXPECT_NEAR(depths[0], -800.0f, 20.0f) << "the farther fish first";
    EXPECT_NEAR(depths[1], -500.0f, 20.0f);
    // One begin and one end: both fish are drawn within a single pass into the picture.
    EXPECT_EQ(device.Calls({"BeginRenderToTarget", "EndRenderToTarget"}).size(), 2u);
}

}  // namespace
