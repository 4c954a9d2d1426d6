/*
 * Checks the money panel's gliding digits, its counting sound, its drawing and its creation
 * through the panel factory. A probe subclass replaces the sound calls with records, so the tests
 * can compare when the loop starts and stops without a sound system. The fixture loads the panel
 * from one XML text and updates it past its appearance, so each fixture test begins with a fully
 * shown panel holding no money. Time passes only through Update, which makes the glide's state
 * after a given number of steps predictable.
 */
#include "match3fx/Match3MoneyPanel.h"

#include "Match3FxTestSupport.h"

#include "core/messages/Message.h"
#include "match3board/Match3Panels.h"
#include "match3fx/Match3FxRegistration.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The appearance lasts 0.01 s, so that a single short update finishes it. The money position (130,
// 36) and panel position (120, 40) are the numbers the tests below calculate with.
const char* const kPanelXml = R"(<panel name="Match3MoneyPanel" x="120" y="40">
    <rect x="0" y="0" width="240" height="80"/>
    <appearance><PosSpline duration="0.01" shiftX="0" shiftY="0"/></appearance>
    <stage textId="Match3StageText" x="0" y="22"/>
    <money textId="Match3MoneyText" x="130" y="36"/>
    <effect name="" x="60" y="40"/>
  </panel>)";

// A money panel whose counting loop is recorded instead of played. The
// sound system hands out the handles in turn, starting at 0.
class ProbeMoneyPanel : public Match3MoneyPanel {
public:
    ProbeMoneyPanel() : Match3MoneyPanel(3) {}

    std::vector<std::string> sounds;
    std::vector<float> volumes;
    // Stays true unless a test changes it, so the panel sees its loop as still playing until it
    // stops it itself.
    bool playing = true;

protected:
    int StartCounterSound() override
    {
        // Records the handle about to be given out, then moves on: the first loop is "start 0", a
        // second would be "start 1".
        sounds.push_back("start " + std::to_string(nextHandle));
        return nextHandle++;
    }
    bool IsCounterSoundPlaying(int) override { return playing; }
    void SetCounterSoundVolume(int, float volume) override { volumes.push_back(volume); }
    void StopCounterSound(int handle) override { sounds.push_back("stop " + std::to_string(handle)); }

private:
    int nextHandle = 0;
};

class MoneyPanelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The recording device is a member and so exists before SetUp runs, as the upload of the
        // pictures needs one.
        Match3FxTest::DeclareMatch3Resources();
        // rapidxml parses in place and its nodes point into this local text, so the document may
        // be read only until SetUp returns.
        std::string text = kPanelXml;
        document.parse<0>(&text[0]);
        panel.Load(document.first_node());
        panel.Reset();
        panel.Update(0.02f);  // the short appearance is over
        ASSERT_EQ(panel.GetState(), Panel::kShown);
    }

    Match3FxTest::RecordingDeviceScope scope;
    rapidxml::xml_document<> document;
    ProbeMoneyPanel panel;
};

TEST_F(MoneyPanelTest, MoneyIsCountedAtOnceWhileTheDigitsGlideForASecond)
{
    panel.AddMoney(50);
    EXPECT_EQ(panel.GetMoney(), 50);
    EXPECT_EQ(panel.GetShownMoney(), 0);
    std::vector<int> shown;
    // Four steps of 0.25 s make the full second: the digits have moved after the first, are short
    // of 50 after the third and reach it with the fourth.
    for (int i = 0; i < 4; ++i) {
        panel.Update(0.25f);
        shown.push_back(panel.GetShownMoney());
    }
    EXPECT_GT(shown[0], 0);
    EXPECT_LT(shown[2], 50);
    EXPECT_EQ(shown[3], 50);
    // Another addition restarts from what is shown, over a full second.
    panel.AddMoney(100);
    panel.Update(0.5f);
    EXPECT_GT(panel.GetShownMoney(), 50);
    EXPECT_LT(panel.GetShownMoney(), 150);
    // Added in the middle of a glide, which moves the goal to 50 + 100 + 10 = 160 and gives the
    // digits a new full second: still short after 0.9 s, there after 1.0 s.
    panel.AddMoney(10);
    const int from = panel.GetShownMoney();
    panel.Update(0.9f);
    EXPECT_LT(panel.GetShownMoney(), 160);
    panel.Update(0.1f);
    EXPECT_EQ(panel.GetShownMoney(), 160);
    EXPECT_GT(from, 50);
}

TEST_F(MoneyPanelTest, TheCountingLoopPlaysWhileTheDigitsMoveAndStopsWithHandleZeroToo)
{
    panel.AddMoney(10);
    panel.Update(0.1f);
    EXPECT_EQ(panel.sounds, (std::vector<std::string>{"start 0"}));
    EXPECT_EQ(panel.GetCounterSample(), 0);
    panel.Update(0.1f);
    // The volume never exceeds the gap / 50: 10 coins at most 0.2.
    for (float volume : panel.volumes)
        EXPECT_LE(volume, 0.2f + 1e-6f);
    // With the two steps before, these make 1.2 s, more than the second the glide takes.
    for (int i = 0; i < 10; ++i)
        panel.Update(0.1f);
    // At rest the loop stops, though its handle is 0.
    EXPECT_EQ(panel.sounds, (std::vector<std::string>{"start 0", "stop 0"}));
    EXPECT_EQ(panel.GetCounterSample(), -1);
    EXPECT_EQ(panel.GetCounterVolume(), 0.0f);
}

TEST_F(MoneyPanelTest, HidingStopsTheLoopWhileTheDigitsKeepGliding)
{
    panel.AddMoney(500);
    panel.Update(0.1f);
    ASSERT_EQ(panel.sounds, (std::vector<std::string>{"start 0"}));
    // The gap is still large and the probe reports the loop as playing, so the stop that follows
    // can only come from the hiding.
    panel.AcceptMessage(Message("Set_STATE_DISAPPEARANCE"));
    const int before = panel.GetShownMoney();
    panel.Update(0.1f);
    EXPECT_EQ(panel.sounds, (std::vector<std::string>{"start 0", "stop 0"}));
    EXPECT_GT(panel.GetShownMoney(), before);
    // The same point is a hit while the panel is shown, as the next test checks.
    EXPECT_FALSE(panel.HitTest(IPoint(120, 40)));
}

TEST_F(MoneyPanelTest, StageCaptionCoinPlaceAndHitTest)
{
    panel.SetStage(4);
    EXPECT_EQ(panel.GetStageText(), "Stage 4");
    EXPECT_EQ(panel.GetMoneyPosition().x, 130.0f);
    EXPECT_TRUE(panel.HitTest(IPoint(120, 40)));   // the middle of the plate
    EXPECT_FALSE(panel.HitTest(IPoint(2, 2)));     // the transparent corner
    EXPECT_FALSE(panel.HitTest(IPoint(900, 40)));  // outside the picture

    // 1234 coins: the coin 80 left of and 15 below the money position.
    panel.AddMoney(1234);
    // A whole second, so that the digits have settled on 1234 before the drawing is recorded.
    panel.Update(1.0f);
    scope.device.ClearCalls();
    panel.DrawForeground();
    const std::vector<std::string> quads = scope.Calls({"DrawQuad"});
    ASSERT_FALSE(quads.empty());
    // 130 - 80 = 50 and 36 - 15 = 21. The panel's own position is not part of the recorded
    // coordinates.
    EXPECT_NE(quads[0].find("[50 21 0]"), std::string::npos) << quads[0];

    // The background pass draws the plate alone, centred on the panel.
    scope.device.ClearCalls();
    panel.DrawBackground();
    const std::vector<std::string> plate = scope.Calls({"DrawQuad"});
    ASSERT_EQ(plate.size(), 1u);
    EXPECT_NE(plate[0].find("[0 0 0]"), std::string::npos) << plate[0];
}

TEST(Match3FxRegistration, TheFieldFactoryMakesAndLoadsTheMoneyPanelByName)
{
    Match3FxTest::RecordingDeviceScope scope;
    Match3FxTest::DeclareMatch3Resources();
    RegisterMatch3FxTypes();
    std::string text = kPanelXml;
    rapidxml::xml_document<> document;
    document.parse<0>(&text[0]);
    std::shared_ptr<Panel> panel = GetMatch3PanelFactory()("Match3MoneyPanel", document.first_node());
    ASSERT_NE(dynamic_cast<Match3MoneyPanel*>(panel.get()), nullptr);
    EXPECT_EQ(panel->GetPosition().x, 120);
    EXPECT_EQ(panel->GetName(), "Match3MoneyPanel");

    LogCapture log;
    // An unknown name gives a null panel and a log line with that name, instead of a failure.
    EXPECT_EQ(GetMatch3PanelFactory()("Match3UnknownPanel", document.first_node()), nullptr);
    EXPECT_NE(log.Text().find("Match3UnknownPanel"), std::string::npos);
    // The factory is global, so it is taken out again and later tests do not inherit it.
    SetMatch3PanelFactory(nullptr);
}

}  // namespace
