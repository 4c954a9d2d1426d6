// The tank chooser and the tank name panel that owns it: the chooser's
// entries follow the player's tanks (always one not owned at the end), an
// owned tank switches the screen, a buyable one opens the store, a locked
// one does nothing; the name panel renames the tank, runs the level
// ceremony only with the tank layer on top, counts achievement 49 once and
// opens the chooser from "myTanksButton".
#include "HudPanelFixture.h"

#include "resources/ResourceManager.h"
#include "state/Achievement.h"
#include "state/PlayerInfo.h"
#include "support/TempDir.h"
#include "tankscreen/ChooseTankPanel.h"
#include "tankscreen/TankNamePanel.h"
#include "widgets/SmoothScrollableList.h"
#include "widgets/UsualButton.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace {

// Serves the chooser tests directly and is embedded in TankNameElement() for the chooser that the
// name panel owns. Two details are tested: the x of 84 in "tankButtonsShiftY" is the distance
// between the two buttons of a row, and the fourth thumb is one more than the panel accepts, which
// it logs.
const char* const kChooserElement =
    "<chooseTankPanel x='300' y='688'>"
    "<list name='ChooseTankList' easeA='0.3' easeB='0.5' easeDuration='0.35' activeStatesNumber='3'>"
    "<firstScrollingObjectPos x='-45' y='-45'/><shift x='0' y='-68'/>"
    "<clippingRect x='-112' y='-226' width='200' height='216'/>"
    "<scrollLeftButton x='98' y='-40' textureIdBase='ChooseTankHide'/>"
    "<scrollRightButton x='98' y='-200' textureIdBase='ChooseTankHide'/></list>"
    "<tankButtonsShiftY x='84' y='0'/><myTanksButtonPos x='-110' y='34'/>"
    "<hideButton x='0' y='-244' textureIdBase='ChooseTankHide'/>"
    "<bottom textureId='ChooseTankBottom' x='-120' y='-258'/>"
    "<buy textureIdBase='ChooseTankBuy' x='0' y='-16'/>"
    "<buyAnimation effectId='ThumbAppear1' x='0' y='0'/>"
    "<tankButton textureIdBase='ChooseTankButton' textIdUp='' textIdOver='' textIdDown=''/>"
    "<unavaliableTank textureId='ChooseTankLock'/>"
    "<Thumbs><thumb id='TankNameThumb1' x='14' y='6'/><thumb id='TankNameThumb2' x='14' y='6'/>"
    "<thumb id='TankNameThumb3' x='14' y='6'/><thumb id='TankNameThumb3' x='0' y='0'/></Thumbs>"
    "</chooseTankPanel>";

// Wraps the chooser's element in the name panel's own, so loading this makes both panels. The
// "renamePopup" name is the one a "Close" message must carry as its data for a rename to be
// accepted.
std::string TankNameElement()
{
    return std::string("<panel x='300' y='730'>"
                       "<myTanksButton textureIdBase='MyTanksButton' x='-110' y='-6'/>"
                       "<background textureId='TankNameBackground' x='-135' y='-42'/>"
                       "<fishInfo textId='' textureId='TankNameFishIcon' x='440' y='700'/>"
                       "<name textId='' x='-15' y='13'><MaskRect x='0' y='0' width='170' height='24'/></name>"
                       "<renamePopup name='RenameTankPopup'/>"
                       "<progressBar x='210' y='696'><bottom textureId='TankNameBarBottom' x='0' y='0'/>"
                       "<progress textureId='TankNameBarFill' x='5' y='4' w1='4' w2='132' w3='4'/></progressBar>"
                       "<Thumbs id='TankNameThumbFrame' x='383' y='692'><thumb id='TankNameThumb1' x='3' y='3'/>"
                       "<thumb id='TankNameThumb2' x='24' y='3'/><thumb id='TankNameThumb3' x='45' y='3'/>"
                       "<thumb id='TankNameThumb3' x='66' y='3'/></Thumbs>"
                       "<smile textureId='TankNameSmile' x='374' y='704'/><smileText x='374' y='716'/>") +
           kChooserElement + "<chooseTankPanelClippingRect x='0' y='0' width='1024' height='768'/></panel>";
}

// Records its sounds.
template <class PanelClass>
class Listened : public PanelClass {
public:
    using PanelClass::PanelClass;
    int Played(const std::string& id) const { return int(std::count(samples.begin(), samples.end(), id)); }
    std::vector<std::string> samples;

protected:
    // Does not call the base class, so the id is noted and the panel's own sound code is skipped.
    // The inherited constructors let Listened stand in for the panel with the same arguments.
    void PlaySound(const std::string& id) override { samples.push_back(id); }
};

// Gives the panels a price table, real textures and recording scripts. Tests set up the player
// first, then make a panel, and pass its time with Frames().
class TankNamePanelsTest : public HudPanelTest {
protected:
    void SetUp() override
    {
        HudPanelTest::SetUp();
        GameInfoTestAccess::TankPrices() = {{0, 6, 0}, {1000, 8, 1}, {3000, 10, 4}};
        // Starts from the hooks the base fixture installed and replaces one of them, so message
        // recording goes on working.
        GameInfo::ScreenHooks hooks = gameInfo.GetScreenHooks();
        // Reads `topLayer` at the moment of the call, so a test can put another layer on top in
        // mid-run by assigning the member.
        hooks.mainLayerName = [this] { return topLayer; };
        gameInfo.SetScreenHooks(hooks);
        // Without the variable the textures are looked for under the working directory, in
        // "./data/textures/".
        const char* source = std::getenv("QUILLAR_SOURCE_DIR");
        const std::string textures = std::string(source ? source : ".") + "/data/textures/";
        std::string resources = "<Resources><Textures basePath='" + textures + "'>";
        for (const char* id : {"ChooseTankBottom", "ChooseTankHideUp", "ChooseTankHideOver", "ChooseTankHideDown",
                               "ChooseTankButtonUp", "ChooseTankButtonOver", "ChooseTankButtonDown",
                               "ChooseTankButtonInactive", "MyTanksButtonUp", "MyTanksButtonOver", "MyTanksButtonDown",
                               "MyTanksButtonInactive", "TankNameBackground", "TankNameBarBottom", "TankNameSmile",
                               "TankNameThumbFrame"})
            resources += std::string("<texture id='") + id + "' path='" + id + ".png' biteMask='true'/>";
        for (const char* id : {"ChooseTankBuyUp", "ChooseTankBuyOver", "ChooseTankBuyDown", "ChooseTankLock",
                               "TankNameBarFill", "TankNameThumb1", "TankNameThumb2", "TankNameThumb3",
                               "TankNameFishIcon"})
            resources += std::string("<texture id='") + id + "' path='" + id + ".png'/>";
        // The list goes to the temporary directory while its base path points into the source
        // tree, so no picture has to be copied.
        TestSupport::WriteWholeFile(dir.Path() + "/TankNameTestResources.xml", resources + "</Textures></Resources>");
        Core::resourceManager.LoadResourceFile(dir.Path() + "/TankNameTestResources.xml");
        // The scripts write down their calls in order. A cup call adds the publisher and the
        // integer parameter, as in "InitShowCupWidget0;", and an upgrade to level 1 adds "1;".
        Run("cupLevels = ''\nupgrades = ''\n"
            "function CupFunc(m) cupLevels = cupLevels .. m:getPublisher() .. m:getIntegerParam() .. ';' end\n"
            "function AquariumUpgrade(level) upgrades = upgrades .. level .. ';' end");
    }
    void TearDown() override
    {
        // The table is reached by reference and outlives the test, so it is emptied here.
        GameInfoTestAccess::TankPrices().clear();
        HudPanelTest::TearDown();
    }

    // Makes the first `owned` tanks bought, adding tanks as needed but removing none. `current`
    // counts from 0 while SetCurrentTankNumber() counts from 1: OwnTanks(2, 0) passes 1, and
    // GetCurrentTankId() then answers 0.
    void OwnTanks(int owned, int current)
    {
        while (int(player->tanks.size()) < owned)
            player->AddTankInfo();
        for (int i = 0; i < owned; ++i)
            player->tanks[std::size_t(i)].bought = true;
        player->SetCurrentTankNumber(current + 1);
    }
    // Returns a chooser that has finished appearing, with the messages of its appearance thrown
    // away, so a test sees what its own actions cause. Tanks and rank must be set before the call,
    // because the frames run here already build the entries.
    std::unique_ptr<Listened<ChooseTankPanel>> MakeChooser()
    {
        auto chooser = std::make_unique<Listened<ChooseTankPanel>>(-1);
        Load(*chooser, kChooserElement);
        Frames(*chooser, 50);
        EXPECT_EQ(chooser->GetState(), Panel::kShown);
        TakeSent();
        TakeQueuedMessages();
        return chooser;
    }
    // Like MakeChooser(), drops the messages of the first 50 frames. The chooser inside is loaded
    // as well but starts hidden.
    std::unique_ptr<Listened<TankNamePanel>> MakeNamePanel()
    {
        auto panel = std::make_unique<Listened<TankNamePanel>>(0);
        Load(*panel, TankNameElement());
        // The list gets a plain pointer; the returned unique_ptr remains the owner.
        screenPanels.push_back(panel.get());
        Frames(*panel, 50);
        TakeSent();
        TakeQueuedMessages();
        return panel;
    }
    // The panels' time passes only through here, so the timed tests count in frames. Both updates
    // belong to a frame, the content's first.
    static void Frames(Panel& panel, int count)
    {
        for (int i = 0; i < count; ++i) {
            panel.UpdateContent(kFrame);
            panel.Update(kFrame);
        }
    }
    // Items of the given pulchritude in the current tank.
    void SetBeauty(int pulchritude)
    {
        TankInfo& tank = player->GetCurrentTankInfo();
        // Clearing first makes the given value the tank's whole beauty and not an addition: 7000
        // followed by 3000 leaves 3000. The tests then send "CalculateParameters" to have the
        // panel take it in.
        tank.items.clear();
        auto item = std::make_shared<TankInfo::ItemInfo>();
        item->pulchritude = pulchritude;
        item->type = "beauty";
        tank.items.push_back(item);
    }
    // Frames until the panel's level changes or the limit; the frames taken, -1 at the limit.
    static int FramesUntilLevelChanges(TankNamePanel& panel, int limit)
    {
        // A fall counts as a change just as a rise does. The level is compared after each frame,
        // so the result is the exact frame of the change.
        const int before = panel.GetLevel();
        for (int i = 1; i <= limit; ++i) {
            Frames(panel, 1);
            if (panel.GetLevel() != before)
                return i;
        }
        return -1;
    }
    void GiveCupAchievement()
    {
        Xml::TiXmlDocument document;
        document.Parse("<Achievement id='49' iconId='a' intermediate='100'/>");
        // Goes straight into the player's table, replacing any entry under 49, so the progress
        // read later starts from a fresh achievement.
        player->achievements[49] = std::make_shared<Achievement>(49, document.RootElement());
    }

    TestSupport::TempDir dir;
    std::string topLayer = "TankLayer";
};

TEST_F(TankNamePanelsTest, OneOwnedTankShowsTwoEntriesInOneRowTheCurrentOneInactive)
{
    OwnTanks(1, 0);
    auto chooser = MakeChooser();
    // The player owns one tank, and updating the chooser appended a second that is not bought. The
    // list counts rows, so these two entries make a single item.
    ASSERT_EQ(chooser->GetEntryCount(), 2u);
    EXPECT_EQ(player->tanks.size(), 2u);
    EXPECT_FALSE(player->tanks[1].bought);
    EXPECT_EQ(chooser->GetList().GetItemCount(), 1);
    EXPECT_TRUE(chooser->GetTankButton(0).IsInactive());
    EXPECT_EQ(chooser->GetTankButton(1).GetState(), Button::kNormal);
    // The second of a row stands beside the first.
    EXPECT_EQ(chooser->GetTankButton(1).GetPosition().x - chooser->GetTankButton(0).GetPosition().x, 84.0f);
}

TEST_F(TankNamePanelsTest, AnOwnedOtherTankSwitchesTheScreenInOrderAndCloses)
{
    OwnTanks(2, 0);
    gameInfo.setLocalInt("Rank", 1);
    auto chooser = MakeChooser();
    // The number in the button's name is the tank's index from 0, so "tankButton1" is the second
    // tank, whose id is 1.
    chooser->AcceptMessage(Message("tankButton1", "up"));
    // The whole list is compared, so the order counts too: the tank being left is saved before the
    // other one is loaded.
    EXPECT_EQ(TakeSent(), (std::vector<std::string>{"SaveTankInfo:", "BlockDirtUpdate:", "ReleaseResource:",
                                                     "LoadTank:", "ActivateMyTanksButton:"}));
    EXPECT_EQ(player->GetCurrentTankId(), 1);
    EXPECT_EQ(chooser->GetState(), Panel::kDisappearing);
    EXPECT_EQ(chooser->Played("PanelMove"), 1);
    // The inactive mark follows the current tank, so the button of the tank just left can be
    // pressed again.
    EXPECT_TRUE(chooser->GetTankButton(1).IsInactive());
    EXPECT_FALSE(chooser->GetTankButton(0).IsInactive());
}

TEST_F(TankNamePanelsTest, ABuyableTankOpensTheStoresTankPopupAndStaysOpen)
{
    OwnTanks(1, 0);
    // With the rank at 1 the second tank can be bought; the next test sets 0 and finds the same
    // tank locked.
    gameInfo.setLocalInt("Rank", 1);
    auto chooser = MakeChooser();
    chooser->AcceptMessage(Message("tankButton1", "up"));
    EXPECT_EQ(TakeSent(), std::vector<std::string>{"ActivateCursorMode:"});
    std::vector<Message> store;
    // Other messages may be queued as well; the test insists only on exactly one that opens the
    // store.
    for (const Message& message : TakeQueuedMessages())
        if (message.is("StoreLayer", "Open"))
            store.push_back(message);
    ASSERT_EQ(store.size(), 1u);
    VariableSet variables = store[0].getVariables();
    EXPECT_EQ(variables.getString("bookmark"), "Tank");
    EXPECT_EQ(variables.getString("popup"), "StoreBuyTankPopup");
    // Counted from 0 like the button's name, so the store offers the very tank that was pressed.
    EXPECT_EQ(variables.getInt("tankIndex"), 1);
    EXPECT_EQ(chooser->GetState(), Panel::kShown);
    EXPECT_EQ(player->GetCurrentTankId(), 0);
}

TEST_F(TankNamePanelsTest, LockedTanksAndIndicesOutsideTheListDoNothing)
{
    OwnTanks(1, 0);
    gameInfo.setLocalInt("Rank", 0);
    auto chooser = MakeChooser();
    // The list has two entries, so index 1 exists but is locked, 7 lies past the end, -1 lies
    // before the start and "x" is no number. None of them may send anything, open the store or
    // close the panel.
    for (const char* name : {"tankButton1", "tankButton7", "tankButton-1", "tankButtonx"}) {
        SCOPED_TRACE(name);
        chooser->AcceptMessage(Message(name, "up"));
        EXPECT_TRUE(TakeSent().empty());
        for (const Message& message : TakeQueuedMessages())
            EXPECT_FALSE(message.is("StoreLayer"));
        EXPECT_EQ(chooser->GetState(), Panel::kShown);
    }
    EXPECT_NE(Logged().find("\"tankButton7\" names no tank"), std::string::npos);
}

TEST_F(TankNamePanelsTest, ThePanelIgnoresAFourthThumbAndAPressBesideItsPictureClosesIt)
{
    OwnTanks(1, 0);
    auto chooser = MakeChooser();
    // The note is written while the element loads, since it lists four thumbs.
    EXPECT_NE(Logged().find("more than three \"thumb\""), std::string::npos);
    // The press returns false even though it closes the panel. The point lies far from the
    // picture, which hangs at about (300, 688).
    EXPECT_FALSE(chooser->MouseDown(IPoint(900, 100)));
    EXPECT_EQ(chooser->GetState(), Panel::kDisappearing);
    EXPECT_FALSE(chooser->MouseDown(IPoint(300, 600)));  // hidden: input ignored
}

TEST_F(TankNamePanelsTest, MyTanksButtonOpensTheOwnedChooserWhichStartsHidden)
{
    OwnTanks(1, 0);
    auto panel = MakeNamePanel();
    // A plain pointer into the name panel, valid as long as `panel` lives.
    ChooseTankPanel* chooser = panel->GetChooser();
    ASSERT_NE(chooser, nullptr);
    EXPECT_TRUE(chooser->IsDisappeared());
    EXPECT_EQ(chooser->GetEntryCount(), 1u);  // not updated while hidden: no tank appended yet
    panel->AcceptMessage(Message("myTanksButton", "up"));
    // The sound is counted on the name panel, because the chooser inside it is not a Listened one.
    EXPECT_EQ(panel->Played("PanelMove"), 1);
    // Enough frames for the chooser to appear. Now that it is updated it also appends the tank not
    // owned, which takes the count from 1 to 2.
    Frames(*panel, 60);
    EXPECT_EQ(chooser->GetState(), Panel::kShown);
    EXPECT_EQ(chooser->GetEntryCount(), 2u);
}

TEST_F(TankNamePanelsTest, RenameTakesTheTrimmedNewNameOnlyFromItsOwnPopupsOk)
{
    OwnTanks(1, 0);
    auto panel = MakeNamePanel();
    struct Case {
        const char* popup;
        const char* result;
        const char* newName;
        const char* expected;
    };
    player->GetCurrentTankInfo().name = "Old";
    // The rows run in order on the same tank, so an ignored answer must leave the name of the row
    // before it. The first row cuts the trailing spaces, the next two fail on the result and on
    // the popup's name, and the last shows that a name of spaces alone is accepted and becomes
    // empty.
    for (const Case& c : {Case{"RenameTankPopup", "Ok", "Coral reef   ", "Coral reef"},
                          Case{"RenameTankPopup", "Cancle", "Lagoon", "Coral reef"},
                          Case{"OtherPopup", "Ok", "Lagoon", "Coral reef"},
                          Case{"RenameTankPopup", "Ok", "    ", ""}}) {
        Message close("Close", c.popup);
        close.getVariables().setString("result", c.result);
        close.getVariables().setString("NewName", c.newName);
        panel->AcceptMessage(close);
        EXPECT_EQ(player->GetCurrentTankInfo().name, c.expected) << c.popup << " " << c.result;
    }
}

TEST_F(TankNamePanelsTest, AClickOnTheNamePostsTheRenamePopupWithTheCurrentName)
{
    OwnTanks(1, 0);
    player->GetCurrentTankInfo().name = "Reef";
    auto panel = MakeNamePanel();
    // The press is consumed here, unlike the one beside the chooser's picture. It tells the screen
    // at once to return to the cursor, while the popup is asked for through the queue.
    EXPECT_TRUE(panel->MouseDown(panel->GetNamePoint()));
    EXPECT_EQ(TakeSent(), std::vector<std::string>{"ActivateCursorMode:"});
    std::vector<Message> opened;
    for (const Message& message : TakeQueuedMessages())
        if (message.is("PopupGroupLayer", "Init"))
            opened.push_back(message);
    ASSERT_EQ(opened.size(), 1u);
    VariableSet variables = opened[0].getVariables();
    EXPECT_EQ(variables.getString("name"), "RenameTankPopup");
    // Layer and widget name the receiver of the popup's answer. "NewName" carries the old name
    // out, and the closing message brings the new one back under the same key.
    EXPECT_EQ(variables.getString("callingLayerName"), "TankLayer");
    EXPECT_EQ(variables.getString("callingWidgetName"), "TankWidget");
    EXPECT_EQ(variables.getString("NewName"), "Reef");
}

TEST_F(TankNamePanelsTest, AFullBarWithTheTankLayerOnTopRunsTheCeremonyAndRaisesTheLevelASecondLater)
{
    OwnTanks(1, 0);
    GiveCupAchievement();
    auto panel = MakeNamePanel();
    ASSERT_EQ(panel->GetLevel(), 0);
    // Nothing happens until "CalculateParameters" arrives: 600 passes the 500 of level 1 and stays
    // below the 2000 of level 2.
    SetBeauty(600);  // the first tank's level 1 needs 500
    panel->AcceptMessage(Message("CalculateParameters"));
    EXPECT_EQ(panel->GetFlyTextCount(), 1u);
    // The bar waits a second, glides for half a second, then the ceremony
    // waits half a second on the tank layer.
    int frames = 0;
    // About 200 frames are due, for the bar's second and a half and the half second on the tank
    // layer. The limit of 400 ends the loop if the ceremony never starts.
    while (panel->GetThumbState() != TankNamePanel::kThumbAppearing && frames < 400) {
        Frames(*panel, 1);
        ++frames;
    }
    ASSERT_EQ(panel->GetThumbState(), TankNamePanel::kThumbAppearing);
    EXPECT_EQ(CountSent("ActivateCursorMode"), 1);
    // The cup script has already run while the level is still 0 and the upgrade script has not
    // been called; both of those follow once the thumb has arrived.
    EXPECT_EQ(String("cupLevels"), "InitShowCupWidget0;");
    EXPECT_EQ(String("upgrades"), "");
    EXPECT_EQ(panel->GetLevel(), 0);
    const int toLevel = FramesUntilLevelChanges(*panel, 200);
    // About a hundred frames make the second in the test's name. The small range leaves room for
    // rounding in the summed frame times.
    EXPECT_GE(toLevel, 100);
    EXPECT_LE(toLevel, 102);
    EXPECT_EQ(panel->GetLevel(), 1);
    EXPECT_EQ(String("upgrades"), "1;");
    EXPECT_EQ(panel->Played("ThumbInPanel"), 1);
    EXPECT_EQ(player->GetCurrentTankInfo().pulchCupComplete, 1);
    // Level 1 does not count for the achievement, which waits for the third level.
    EXPECT_EQ(GetPlayerAchievement(49)->GetProgress(), 0);
}

TEST_F(TankNamePanelsTest, APopupOnTopHoldsTheCeremonyUntilTheTankLayerIsBack)
{
    OwnTanks(1, 0);
    auto panel = MakeNamePanel();
    SetBeauty(600);
    panel->AcceptMessage(Message("CalculateParameters"));
    // The bar can fill during these 400 frames, but the ceremony's own half second needs the tank
    // layer on top, so the thumb is still waiting at the end.
    topLayer = "StoreLayer";
    Frames(*panel, 400);
    EXPECT_EQ(panel->GetThumbState(), TankNamePanel::kThumbWaiting);
    EXPECT_EQ(String("cupLevels"), "");
    topLayer = "TankLayer";
    // Half a second and one frame more: the ceremony starts shortly after the layer returns, with
    // no new "CalculateParameters".
    Frames(*panel, 51);
    EXPECT_EQ(panel->GetThumbState(), TankNamePanel::kThumbAppearing);
    EXPECT_EQ(String("cupLevels"), "InitShowCupWidget0;");
}

TEST_F(TankNamePanelsTest, TheThirdLevelCountsTheCupAchievementOnlyOnce)
{
    OwnTanks(1, 0);
    GiveCupAchievement();
    auto panel = MakeNamePanel();
    // The second round climbs to level 3 again, which must not be counted a second time.
    for (int round = 0; round < 2; ++round) {
        SetBeauty(7000);
        panel->AcceptMessage(Message("CalculateParameters"));
        // Long enough for the first round's climb, which starts from level 0.
        Frames(*panel, 1500);
        EXPECT_EQ(panel->GetLevel(), 3) << "round " << round;
        SetBeauty(3000);  // back below level 3
        panel->AcceptMessage(Message("CalculateParameters"));
        Frames(*panel, 200);
        EXPECT_EQ(panel->GetLevel(), 2);
        EXPECT_FLOAT_EQ(panel->GetBarValue(), 0.25f);  // (3000 - 2000) / (6000 - 2000)
    }
    EXPECT_EQ(GetPlayerAchievement(49)->GetProgress(), 1);
    // The level has fallen back to 2, yet this still says 3: it keeps the highest level reached,
    // not the current one.
    EXPECT_EQ(player->GetCurrentTankInfo().pulchCupComplete, 3);
}

TEST_F(TankNamePanelsTest, EqualThresholdsGiveAFullBarAndNotEchoShowsNoNumber)
{
    OwnTanks(1, 0);
    TankInfo& tank = player->GetCurrentTankInfo();
    // Set before the panel is made, so that it never sees the usual thresholds.
    tank.thresholds = {0, 0, 0, 0};
    tank.pulchCupComplete = 0;
    auto panel = MakeNamePanel();
    topLayer = "StoreLayer";  // no ceremony: the bar alone
    SetBeauty(-5);  // level 0, whose span t[1] - 0 is empty
    // The same message without "NotEcho" makes one flying number in the ceremony test.
    panel->AcceptMessage(Message("CalculateParameters", "NotEcho"));
    EXPECT_EQ(panel->GetFlyTextCount(), 0u);
    Frames(*panel, 200);
    // Level 0 runs from 0 to t[1], which is 0 here, so the usual fraction would divide by zero.
    // The bar is expected to be full instead.
    EXPECT_FLOAT_EQ(panel->GetBarValue(), 1.0f);
}

}  // namespace
