// The coin counter's roll and additions, the hidden-object mode's counters on
// their plate, the free-coin offer's countdown in play time and the play
// button's call for attention.
#include "HudPanelFixture.h"

#include "common/UserDataFolder.h"
#include "render/Texture.h"
#include "resources/ResourceManager.h"
#include "state/GameInfo.h"
#include "state/PlayerInfo.h"
#include "support/TempDir.h"
#include "tankscreen/FreeCoinButton.h"
#include "tankscreen/MoneyPanel.h"
#include "tankscreen/PlayPanel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

const char* const kMoneyElement =
    "<panel x='512' y='730'><background x='-110' y='-22'/><coin x='-100' y='-17'/>"
    "<money textId='TankCoin_Money' x='20' y='0'/></panel>";

// Adds the measuring of the coin counter's roll to the common fixture. The counter's target is the
// stored "Money" variable, so a test starts a roll by changing that variable.
class HudCounterPanelsTest : public HudPanelTest {
protected:
    // The counter's speeds, in order, while it rolls to the stored money.
    std::vector<double> RollSpeeds(MoneyPanel& money, float step)
    {
        std::vector<double> speeds;
        const double target = gameInfo.getLocalInt("Money", 0);
        // The limit ends a roll that does not arrive; the caller's own checks then fail instead of
        // the loop running on.
        for (int i = 0; i < 100000 && money.GetShownMoney() != target; ++i) {
            const double before = money.GetShownMoney();
            money.UpdateContent(step);
            EXPECT_LE(money.GetShownMoney(), target) << "no overshoot";
            // Rounded because the difference of two shown values divided by a float step is not
            // quite whole. Equal speeds in a row are noted once.
            const double speed = std::round((money.GetShownMoney() - before) / step);
            // The step that reaches the target is left out: it is cut short there and would be
            // measured as a speed the counter does not use.
            if (money.GetShownMoney() != target && (speeds.empty() || speeds.back() != speed))
                speeds.push_back(speed);
        }
        return speeds;
    }
};

TEST_F(HudCounterPanelsTest, TheCounterRollsADecadeAtATimeWithoutOvershootAndShowsWholeCoins)
{
    gameInfo.setLocalInt("Money", 100);
    MoneyPanel money(0);
    Load(money, kMoneyElement);
    // Loading takes over the stored money at once, without a roll.
    EXPECT_EQ(money.GetShownMoney(), 100.0);

    gameInfo.setLocalInt("Money", 105);
    // A difference below 10 rolls at 10 coins a second, so 5 coins take about 50 frames. After 49
    // the counter is still short, and the 51st allows for the rounding of the frame time.
    for (int i = 0; i < 49; ++i)
        money.UpdateContent(kFrame);
    EXPECT_LT(money.GetShownMoney(), 105.0);
    money.UpdateContent(kFrame);
    money.UpdateContent(kFrame);
    EXPECT_EQ(money.GetShownMoney(), 105.0) << "a difference of 5 takes half a second";

    gameInfo.setLocalInt("Money", 105 + 12345);
    // The speed falls with the distance left: five digits roll at 100000 a second, and each lower
    // decade at a tenth of the one before. The small step of a millisecond makes each stage long
    // enough to be measured.
    EXPECT_EQ(RollSpeeds(money, 0.001f), (std::vector<double>{100000, 10000, 1000, 100, 10}));
    EXPECT_EQ(money.GetShownMoney(), 105.0 + 12345);

    gameInfo.setLocalInt("Money", 99);
    // Loaded again so that 99 is shown at once. One coin at 10 a second takes 0.1 seconds: after
    // 0.05 the counter stands at 99.5 and reads "99", after 0.11 it has arrived.
    Load(money, kMoneyElement);
    gameInfo.setLocalInt("Money", 100);
    money.UpdateContent(0.05f);
    EXPECT_EQ(money.GetMoneyText(), "99") << "truncated while rolling";
    money.UpdateContent(0.06f);
    EXPECT_EQ(money.GetMoneyText(), "100");
    EXPECT_FALSE(money.IsCounting()) << "at rest the counting sound is off";
}

TEST_F(HudCounterPanelsTest, AddedMoneyIsClampedButCountedWhole)
{
    MoneyPanel money(0);
    Load(money, kMoneyElement);
    const struct Case {
        int stored, added, expected;
    } cases[] = {
        {GameInfo::kMoneyLimit - 2000, 5000, GameInfo::kMoneyLimit},
        {300, -1000, 0},
        {300, 50, 350},
    };
    for (const Case& c : cases) {
        gameInfo.setLocalInt("Money", c.stored);
        // The statistic grows from case to case, so each is compared with its value just before.
        // It takes the full amount even where the money is cut: 300 - 1000 stores 0 but still
        // counts -1000.
        const int earned = gameInfo.GetStat("MoneyEarned");
        money.AcceptMessage(Message("AddMoney", c.added));
        EXPECT_EQ(gameInfo.getLocalInt("Money", -1), c.expected) << c.stored << " + " << c.added;
        EXPECT_EQ(gameInfo.GetStat("MoneyEarned"), earned + c.added) << c.stored << " + " << c.added;
    }
    gameInfo.setLocalInt("Shells", 4);
    // The two ways to change the shells differ and cannot be swapped: ChangeShells stops 4 - 10 at
    // 0, while AddShells goes on from there to -10.
    money.ChangeShells(-10);
    EXPECT_EQ(gameInfo.getLocalInt("Shells", -1), 0);
    JewelryPanel jewelry(0);
    jewelry.AddShells(-10);
    EXPECT_EQ(gameInfo.getLocalInt("Shells", 0), -10) << "the shells' own addition has no limits";
}

TEST_F(HudCounterPanelsTest, FlyingAmountsNeedAPlaceAndAnAmountAndLeaveWithANewPlayer)
{
    MoneyPanel money(0);
    Load(money, kMoneyElement);
    // One message is reused and gains a variable at each step: first a position only, then an
    // amount, then a pause.
    Message text("AddMoneyText");
    text.getVariables().setFPoint("Position", FPoint(200.0f, 300.0f));
    money.AcceptMessage(text);
    EXPECT_TRUE(money.GetFlyTexts().empty()) << "no amount: logged and dropped";
    text.getVariables().setInt("Money", 25);
    money.AcceptMessage(text);
    text.getVariables().setFloat("pause", 5.0f);
    money.AcceptMessage(text);
    ASSERT_EQ(money.GetFlyTexts().size(), 2u);
    // Two seconds finish the first text, while the second is still in its pause of 5 and is there
    // for the new player to clear.
    money.UpdateFlyTexts(2.0f);
    EXPECT_EQ(money.GetFlyTexts().size(), 1u) << "the one without a pause has finished";
    money.AcceptMessage(Message("InitPlayer"));
    EXPECT_TRUE(money.GetFlyTexts().empty());
}

// The sample hidden-object panels' counters over the sample pictures: the
// shell and the shells' number (up to three digits) stand on the plate that
// the coins' counter stands on.
TEST_F(HudCounterPanelsTest, TheHiddenObjectModesShellAndItsNumberStandOnTheCountersPlate)
{
    const char* source = std::getenv("QUILLAR_SOURCE_DIR");
    const std::string data = std::string(source ? source : ".") + "/data/";
    // The list is made here because its base path is known only at run time. It is loaded before
    // the panel so that the counters and the width checks below find their pictures.
    TestSupport::WriteWholeFile(dir.File("JewelryTestResources.xml"),
                                "<Resources><Textures basePath='" + data + "textures/'>"
                                "<texture id='JewelryPanelBackground' path='JewelryPanelBackground.png' biteMask='true'/>"
                                "<texture id='CoinWithShade' path='match3/CoinWithShade.png'/>"
                                "<texture id='TankHudShell' path='TankHudShell.png'/>"
                                "<texture id='TankNameBackground' path='TankNameBackground.png'/></Textures></Resources>");
    Core::resourceManager.LoadResourceFile(dir.File("JewelryTestResources.xml"));
    // Owns the parsed nodes, so it has to outlive each element pointer taken from it below.
    XmlTestDocument panels(TestSupport::ReadWholeFile(data + "ISpyPanels.xml"));
    // Walks the panels until the name matches and gives null when none does, which is why the
    // elements are asserted before use.
    auto panel = [&panels](const char* name) {
        rapidxml::xml_node<char>* element = panels.Root()->first_node("panel");
        while (element && std::strcmp(element->first_attribute("name")->value(), name) != 0)
            element = element->next_sibling("panel");
        return element;
    };
    auto attribute = [](rapidxml::xml_node<char>* element, const char* name) {
        return std::atoi(element->first_attribute(name)->value());
    };
    rapidxml::xml_node<char>* element = panel("money");
    ASSERT_NE(element, nullptr);
    JewelryPanel counters(0);
    counters.Load(element);

    // The plate stands between the tank's name plate and the rank star,
    // covering neither.
    rapidxml::xml_node<char>* name = panel("tankName");
    rapidxml::xml_node<char>* star = panel("experienceStar");
    ASSERT_TRUE(name && star);
    // A child's place is relative to its panel, so both are added to get screen positions. The
    // neighbours may touch the plate but not overlap it.
    const int plateLeft = attribute(element, "x") + attribute(element->first_node("background"), "x");
    const int plateRight = plateLeft + Core::resourceManager.GetTexture("JewelryPanelBackground")->GetImageRect().width;
    const int nameRight = attribute(name, "x") + attribute(name->first_node("background"), "x") +
                          Core::resourceManager.GetTexture("TankNameBackground")->GetImageRect().width;
    EXPECT_GE(plateLeft, nameRight) << "the name plate covers the coin";
    EXPECT_LE(plateRight, attribute(star, "x") + attribute(star->first_node("star"), "x")) << "the star covers the shells";

    // The panel is asked with an empty point, so the answer comes from the mouse position set just
    // before.
    auto onThePlate = [&counters](float x, float y) {
        Mouse(int(x), int(y));
        return counters.HitTest(IPoint());
    };
    const FPoint shell = counters.GetShellPos();
    const IRect picture = Core::resourceManager.GetTexture("TankHudShell")->GetImageRect();
    // Each corner is tested 2 pixels inside the picture, measured from the shell's place as its
    // lowest x and y.
    for (const FPoint& corner : {FPoint(2, 2), FPoint(float(picture.width - 2), 2), FPoint(2, float(picture.height - 2)),
                                 FPoint(float(picture.width - 2), float(picture.height - 2))})
        EXPECT_TRUE(onThePlate(shell.x + corner.x, shell.y + corner.y))
            << "the shell's corner " << corner.x << ", " << corner.y << " at " << shell.x << ", " << shell.y;
    const FPoint number = counters.GetShellTextPos();
    EXPECT_GT(number.x - 20.0f, shell.x + float(picture.width)) << "the number beside the shell";
    // The number is centred on its place, and 20 pixels to either side stand for its widest case
    // of three digits.
    for (float dx : {-20.0f, 20.0f})
        EXPECT_TRUE(onThePlate(number.x + dx, number.y)) << "the number at " << number.x << ", " << number.y;
}

// Prepares an offer that has a link but has not been clicked yet, for a player with some play time
// behind them.
class FreeCoinButtonTest : public HudCounterPanelsTest {
protected:
    void SetUp() override
    {
        HudCounterPanelsTest::SetUp();
        // The script function counts the openings and keeps the link, so a test can tell whether a
        // click opened the widget and with which offer.
        Run("opened = 0\nfunction TankWidgetFunc(m) opened = opened + 1; link = m:getVariables():getString('link') end");
        gameInfo.setLocalString("CurrentFreeCoinLink", "offer1");
        gameInfo.setLocalBool("ShowFreeCoinButton", true);
        // Not zero, so the countdown has to be measured from the click and not from the start of
        // the game: it ends at 100 + 1200 = 1300.
        player->totalPlayerTime = 100.0f;
    }
    static const char* Element() { return "<panel x='512' y='680'><button name='FreeCoin' x='0' y='0'/></panel>"; }
};

TEST_F(FreeCoinButtonTest, TheFirstClickStartsTwentyMinutesOfPlayTimeThatLastAcrossReloads)
{
    {
        // This button lives in a block of its own, because the time left is asked of the existing
        // button and becomes -1 once it is destroyed.
        FreeCoinButton button(1);
        Load(button, Element());
        EXPECT_TRUE(button.IsShown());
        EXPECT_EQ(GetFreeCoinSecondsLeft(), -1) << "before the first click";
        button.AcceptMessage(Message("FreeCoin", "up"));
        EXPECT_EQ(GetFreeCoinSecondsLeft(), 1200);
        EXPECT_EQ(TakeSent(), (std::vector<std::string>{"ActivateCursorMode:", "WidgetOnScreen:"}));
        EXPECT_EQ(Number("opened"), 1);
        EXPECT_EQ(String("link"), "offer1");

        // 1300 - 700 = 600. A restart at the second click would give 1200 again.
        player->totalPlayerTime = 700.0f;
        button.AcceptMessage(Message("FreeCoin", "up"));
        EXPECT_EQ(GetFreeCoinSecondsLeft(), 600) << "a later click does not restart the countdown";
    }
    EXPECT_EQ(GetFreeCoinSecondsLeft(), -1) << "no button, no countdown";

    // Set before saving, so the file goes to the test's own folder.
    UserDataFolder = user.Path() + "/";
    ASSERT_TRUE(gameInfo.Save());
    gameInfo.Load();
    // Loading may replace the player's object, so the fixture's pointer is fetched again before it
    // is used.
    player = gameInfo.GetActivePlayerInfo();
    ASSERT_TRUE(player);
    EXPECT_FLOAT_EQ(player->totalPlayerTime, 700.0f);
    FreeCoinButton reloaded(1);
    Load(reloaded, Element());
    EXPECT_EQ(GetFreeCoinSecondsLeft(), 600) << "recomputed from the saved start";
}

TEST_F(FreeCoinButtonTest, ARunOutOfferClearsTheLinkAndHidesTheButton)
{
    FreeCoinButton button(1);
    Load(button, Element());
    button.AcceptMessage(Message("FreeCoin", "up"));
    // Half a second past the end at 1300.
    player->totalPlayerTime = 100.0f + 1200.5f;
    button.Update(0.5f);
    button.UpdateTimer();
    EXPECT_EQ(button.GetSecondsLeft(), -1.0f);
    EXPECT_EQ(gameInfo.getLocalString("CurrentFreeCoinLink", "?"), "");
    EXPECT_FALSE(gameInfo.getLocalBool("ShowFreeCoinButton", true));
    // The button stays shown while it disappears, so frames are run until it is gone, with 100 as
    // the limit.
    for (int i = 0; i < 100 && button.IsShown(); ++i)
        button.Update(kFrame);
    EXPECT_FALSE(button.IsShown()) << "gone once it has disappeared";
    EXPECT_TRUE(button.IsDisappeared());
    EXPECT_FALSE(button.HitTest(IPoint(512, 680))) << "a hidden button is never hit";

    const int opened = int(Number("opened"));
    button.AcceptMessage(Message("ShowFreeCoinButton"));
    // The comparison covers the whole way out, whether the button is still disappearing or already
    // gone.
    EXPECT_GE(button.GetState(), Panel::kDisappearing) << "shown without a link, hidden again at once";
    button.AcceptMessage(Message("FreeCoin", "up"));
    EXPECT_EQ(Number("opened"), opened) << "no link: nothing opens";
}

TEST_F(HudCounterPanelsTest, ThePlayButtonPulsesAfterFifteenSecondsButNotWhileThePanelsAreHidden)
{
    PlayPanel play(2);
    Load(play, "<panel x='880' y='60'><button name='PlayButton' x='880' y='60' textureIdBase='P'/></panel>");
    PlayBubbleButton* button = play.GetPlayButton();
    ASSERT_TRUE(button);
    EXPECT_EQ(button->GetPosition().x, 880.0f) << "the button's place is on the screen, not in the panel";
    screenState = "WithoutPanels";
    // 20 seconds, longer than the 15 before the first pulse, yet the countdown must not have moved
    // while the panels are hidden.
    for (int i = 0; i < 200; ++i)
        play.Update(0.1f);
    EXPECT_EQ(button->GetAttentionCountdown(), PlayBubbleButton::kFirstAttention);
    EXPECT_EQ(button->GetPulseProgress(), 1.0f);

    screenState = "Tank";
    // 14.9 seconds, just short of 15. The next 0.11 goes past it, whatever the rounding of the
    // sum, and the update after that moves the pulse. A progress of 1 means that the button is at
    // rest.
    for (int i = 0; i < 149; ++i)
        play.Update(0.1f);
    EXPECT_EQ(button->GetPulseProgress(), 1.0f);
    play.Update(0.11f);
    play.Update(0.1f);
    EXPECT_LT(button->GetPulseProgress(), 1.0f) << "the pulse has started";
    // After the first pulse the countdown starts again from the period for repeated calls, not
    // from the first wait.
    EXPECT_NEAR(button->GetAttentionCountdown(), PlayBubbleButton::kAttentionPeriod, 0.2f);
    for (int i = 0; i < 10; ++i)
        play.Update(0.1f);
    EXPECT_EQ(button->GetPulseProgress(), 1.0f) << "a pulse lasts one second";

    // The message starts a pulse at once, without waiting for the countdown.
    play.AcceptMessage(Message("PushMe"));
    play.Update(0.1f);
    EXPECT_LT(button->GetPulseProgress(), 1.0f) << "asked for by the screen";
    play.AcceptMessage(Message("PlayButton", "up"));
    EXPECT_EQ(TakeSent(), std::vector<std::string>{"PlayButtonPressed:"});
}

}  // namespace
