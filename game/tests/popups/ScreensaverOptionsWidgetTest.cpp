// The screensaver options popup: previews of the bought tanks only (indexes
// kept), the stored choice, the Ok that stores and then puts the system
// screensaver in line with the option, and the selection by a click on a
// preview's frame.
#include "../state/GameStateFixture.h"
#include "../widgets/PopupTestSupport.h"

#include "app/Screensaver.h"
#include "app/ScreensaverOption.h"
#include "popups/ScreensaverOptionsWidget.h"
#include "state/Achievement.h"
#include "support/ScopedEnvironment.h"
#include "widgets/Popup.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace {

using WidgetTest::PopupTest;

// Size of the preview frame. The click offsets in the tests are chosen against it: (5, 5) falls in
// the transparent corner, (100, 100) on the glass.
constexpr int kFrameWidth = 210;
constexpr int kFrameHeight = 160;

// A player "Ann" of three tanks [bought, not bought, bought], the popup
// "SSOptionsPopup" with its list, a frame of faint white glass whose lower-left 20 x 20 corner is transparent, a ring as
// the selection highlight, and a configuration folder of its own with the screensaver
// file beside the test's working folder, so that installing can work.
class ScreensaverOptionsTest : public PopupTest {
protected:
    void SetUp() override
    {
        PopupTest::SetUp();
        ResetGameState();
        environment.Set("XDG_CONFIG_HOME", dir.File("config"));
        std::filesystem::create_directories(dir.File("game/bin"));
        // The working folder is game/bin, while MakeInstallable() puts the screensaver file one
        // level up, in game.
        inFolder = std::make_unique<TestSupport::ScopedCurrentFolder>(dir.File("game/bin"));
        // The name has to match the file that MakeInstallable() writes, without its ".scr" ending,
        // for installing to find it.
        Core::SetScreensaverName("Quillar 3 Screensaver");
        auto player = std::make_shared<PlayerInfo>("Reef");
        for (int i = 0; i < 3; ++i) {
            player->AddTankInfo();
            // The gap is in the middle on purpose: a preview's place in the list and its tank's
            // index then differ from the second preview on.
            player->tanks[std::size_t(i)].bought = i != 1;
            player->tanks[std::size_t(i)].name = "Tank" + std::to_string(i);
        }
        GameInfoTestAccess::Activate("Ann", player);
        DeclareFixedTexture("SSOptionsPreviewFrame",
                                   WidgetTest::Picture(kFrameWidth, kFrameHeight, [](int x, int y) {
                                       return x < 20 && y < 20 ? 0x00000000u : 0x40FFFFFFu;
                                   }));
        // The highlight is 12 pixels wider and 14 higher than the frame, so its 8-pixel ring can
        // show around the frame.
        DeclareFixedTexture("SSOptionsSelectedPreview",
                                   WidgetTest::Picture(222, 174, [](int x, int y) {
                                       const bool ring = x < 8 || y < 8 || x >= 214 || y >= 166;
                                       return ring ? 0xFFFFD000u : 0x00000000u;
                                   }));
        // Slots are 230 apart and frames 210 wide, which leaves 20 between previews. Three of them
        // end at 10 + 2 × 230 + 210 = 680, inside the clipping width of 700.
        WritePopups("<SSOptionsPopup x=\"100\" y=\"100\"><background textureId=\"PopupBack\"/>"
                    "<list name=\"ScreensaverList\" activeStatesNumber=\"3\">"
                    "<firstScrollingObjectPos x=\"10\" y=\"60\"/><shift x=\"230\" y=\"0\"/>"
                    "<clippingRect x=\"0\" y=\"40\" width=\"700\" height=\"200\"/>"
                    "<scrollLeftButton x=\"-20\" y=\"140\" textureIdBase=\"PopupButton\"/>"
                    "<scrollRightButton x=\"720\" y=\"140\" textureIdBase=\"PopupButton\"/></list>"
                    "<button name=\"Ok\" textureBase=\"PopupButton\" x=\"200\" y=\"20\"/></SSOptionsPopup>");
        Xml::TiXmlElement element("ScreensaverOptionsWidget");
        popup = std::make_unique<ScreensaverOptionsWidget>("ScreensaverOptionsWidget", element);
        GameInfo::ScreenHooks hooks;
        hooks.isLayerLoaded = [](const std::string& layer) { return layer == "ScreensaverOptionsLayer"; };
        // Messages addressed to the popup's own layer and widget are handed straight back to it,
        // as the running game would do; others are refused.
        hooks.sendToWidget = [this](const std::string& layer, const std::string& widget, Message& message) {
            if (layer != "ScreensaverOptionsLayer" || widget != "ScreensaverOptionsWidget")
                return false;
            popup->AcceptMessage(message);
            return true;
        };
        // The real function, not a stub, so pressing Ok really installs or removes the
        // screensaver, within the configuration folder set above.
        hooks.applyScreensaverOption = &ApplyScreensaverOption;
        gameInfo.SetScreenHooks(hooks);
    }
    void TearDown() override
    {
        // The popup goes first, while the game state it was opened on still exists, and the
        // working folder is given up before the base class tears down.
        popup.reset();
        inFolder.reset();
        ResetGameState();
        PopupTest::TearDown();
    }
    // The popup's textures have fixed ids: declared by the first test, they
    // are uploaded again on each test's own device.
    static void DeclareFixedTexture(const std::string& id, const std::string& path)
    {
        WidgetTest::DeclareTexture(id, path);
        Core::resourceManager.ReleaseResource(id);
        Core::resourceManager.UploadResource(id);
    }
    // Opens the popup and runs it for one second, in ten steps, so that it has finished growing
    // before a test clicks or draws. ASSERT_TRUE returns from the function it stands in, so this
    // one must stay void, and a failure ends only Open(), not the calling test.
    void Open()
    {
        Message init("ScreensaverOptionsLayer", "Init");
        init.getVariables().setString("name", "SSOptionsPopup");
        init.getVariables().setString("callingLayerName", "OptionsPopupLayer");
        init.getVariables().setString("callingWidgetName", "OptionsPopupWidget");
        popup->AcceptMessage(init);
        ASSERT_TRUE(popup->IsActive());
        for (int i = 0; i < 10; ++i)
            popup->Update(0.1f);
    }
    // The content is arbitrary; the tests need only the file's presence.
    void MakeInstallable() { TestSupport::WriteWholeFile(dir.File("game/Quillar 3 Screensaver.scr"), "saver"); }
    // The active player must have achievement 51, as the result is used without a null check.
    static int Achievement51() { return GetPlayerAchievement(51)->GetProgress(); }

    TestSupport::ScopedEnvironment environment;
    std::unique_ptr<TestSupport::ScopedCurrentFolder> inFolder;
    std::unique_ptr<ScreensaverOptionsWidget> popup;
};

TEST_F(ScreensaverOptionsTest, OnlyBoughtTanksGetPreviewsAndKeepTheirIndexes)
{
    Open();
    ASSERT_EQ(popup->GetPreviews().size(), 2u);
    EXPECT_EQ(popup->GetPreviews()[0].tankIndex, 0);
    // Place 1 of the list holds tank 2, since the unbought tank leaves no empty place.
    EXPECT_EQ(popup->GetPreviews()[1].tankIndex, 2);
    EXPECT_EQ(popup->GetPreviews()[1].tankName, "Tank2");
    EXPECT_EQ(popup->GetSelectedTank(), 0) << "no stored choice";
    EXPECT_TRUE(popup->GetPreviews()[0].selected);
    EXPECT_FALSE(popup->GetPreviews()[1].selected);
}

TEST_F(ScreensaverOptionsTest, TheStoredChoiceCountsOnlyForItsPlayer)
{
    // The stored id is the tank's index plus one: Ann's 3 selects tank 2. Bob's choice is ignored
    // and tank 0 selected. Ann's 2 selects tank 1, which is not bought, so no preview carries the
    // selection.
    const struct {
        const char* player;
        int id;
        int selected;
    } cases[] = {{"Ann", 3, 2}, {"Bob", 3, 0}, {"Ann", 2, 1}};
    for (const auto& c : cases) {
        gameInfo.SetScreensaverPlayer(c.player);
        gameInfo.SetScreensaverTankId(c.id);
        // Closes the popup left open by the previous case, so that Open() reads the stored choice
        // anew.
        popup->AcceptMessage(Message("PopupGroupLayer", "SetInactive"));
        Open();
        EXPECT_EQ(popup->GetSelectedTank(), c.selected) << c.player << " " << c.id;
        EXPECT_EQ(popup->GetPreviews()[1].selected, c.selected == 2);
    }
}

TEST_F(ScreensaverOptionsTest, OkStoresTheChoiceThenInstallsOrRemovesAfterTheOption)
{
    // The first three columns set the scene: installed before, screensaver file present, option
    // switched on. The rest are what must hold after Ok.
    const struct {
        bool installedBefore;
        bool installable;
        bool enabled;
        bool installedAfter;
        bool optionAfter;
        bool failureLogged;
        int achievement;
    } cases[] = {
        {true, true, true, true, true, false, 0},      // on and installed: only the choice is stored
        {true, true, false, false, false, false, 0},   // off and installed: removed
        {false, true, true, true, true, false, 1},     // on: installed, achievement 51
        {false, false, true, false, false, true, 1},   // on but no screensaver file: failed, still counted
        {false, true, false, false, false, false, 0},  // off and not installed: nothing
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.installedBefore << c.installable << c.enabled);
        Xml::TiXmlElement record("Achievement");
        record.SetAttribute("iconId", "AchievementCup");
        record.SetAttribute("intermediate", "1");
        // A new achievement for each case starts the count at zero, so the expected progress is
        // that of this one Ok.
        GameInfoTestAccess::Players()["Ann"]->achievements[51] = std::make_shared<Achievement>(51, &record);
        // Each case starts from nothing: no file and nothing installed. Removing a file that does
        // not exist only returns false, so the first round passes too.
        std::filesystem::remove(dir.File("game/Quillar 3 Screensaver.scr"));
        Core::UninstallScreensaver();
        // Installing needs the file as well, so it is written before InstallScreensaver() is
        // called.
        if (c.installedBefore || c.installable)
            MakeInstallable();
        if (c.installedBefore) {
            ASSERT_TRUE(Core::InstallScreensaver());
        }
        if (!c.installable)
            std::filesystem::remove(dir.File("game/Quillar 3 Screensaver.scr"));
        popup->AcceptMessage(Message("PopupGroupLayer", "SetInactive"));
        Open();
        // Opening brings the option in line with what is installed. The default passed is the
        // opposite of the expected value, so an option that was never set fails the check.
        EXPECT_EQ(gameInfo.getGlobalBool("OptionsEnableScreensaver", !c.installedBefore), c.installedBefore);
        // This has to come after Open(), which would overwrite the option.
        gameInfo.setGlobalBool("OptionsEnableScreensaver", c.enabled);
        popup->AcceptMessage(Message("SelectScreensaver", 2));
        // The capture begins just before Ok, so a message logged while preparing the case cannot
        // count as its failure.
        LogCapture log;
        popup->AcceptMessage(Message("SSOptionsPopupOk", "up"));
        EXPECT_EQ(gameInfo.GetScreensaverPlayer(), "Ann");
        // Tank 2 is stored as id 3, even in the case where installing fails.
        EXPECT_EQ(gameInfo.GetScreensaverTankId(), 3);
        EXPECT_EQ(Core::IsScreensaverInstalled(), c.installedAfter);
        // After a failed installation the option is switched off again, in line with what is
        // really installed.
        EXPECT_EQ(gameInfo.getGlobalBool("OptionsEnableScreensaver", !c.optionAfter), c.optionAfter);
        EXPECT_EQ(log.Text().find("Install screensaver failed!") != std::string::npos, c.failureLogged);
        EXPECT_EQ(Achievement51(), c.achievement);
    }
}

TEST_F(ScreensaverOptionsTest, AClickOnTheFrameSelectsButATransparentPixelDoesNot)
{
    Open();
    // The popup's corner, the list's first place and one shift: 100 + 10 + 230 = 340 across, 100 +
    // 60 = 160 up. Tank 2 sits in the second slot, not the third.
    const IPoint second = popup->PreviewCorner(1).ToIPoint();
    EXPECT_EQ(second.x, 100 + 10 + 230);
    EXPECT_EQ(second.y, 100 + 60);

    popup->MouseDown(second + IPoint(5, 5));
    popup->MouseUp(second + IPoint(5, 5));
    EXPECT_EQ(popup->GetSelectedTank(), 0) << "the frame's transparent corner";
    EXPECT_FALSE(popup->GetPreviews()[1].selected);
    // The cursor follows the same rule as the click: 0 over a transparent pixel, 1 over one that
    // can be clicked.
    EXPECT_EQ(popup->GetCursorState(second + IPoint(5, 5)), 0);

    EXPECT_EQ(popup->GetCursorState(second + IPoint(100, 100)), 1);
    popup->MouseDown(second + IPoint(100, 100));
    popup->MouseUp(second + IPoint(100, 100));
    EXPECT_EQ(popup->GetSelectedTank(), 2);
    EXPECT_TRUE(popup->GetPreviews()[1].selected);
    EXPECT_FALSE(popup->GetPreviews()[0].selected) << "the other preview loses its selection";
}

TEST_F(ScreensaverOptionsTest, PreviewsAreDrawnInsideTheListWithTheHighlightOnTheSelectedOne)
{
    const std::string picture = WidgetTest::FreshId("PreviewPicture");
    WidgetTest::DeclareTexture(picture, WidgetTest::Picture(64, 64, [](int, int) { return 0xFF00C000u; }));
    // Only tank 2 gets a picture of its own, set before the popup opens.
    GameInfoTestAccess::Players()["Ann"]->tanks[2].background = "PreviewTest";
    gameInfo.GetBackgroundDescription("PreviewTest").previewTextureId = picture;
    Open();
    BeginFrame();
    popup->Draw();
    EndFrame();
    const IPoint second = popup->PreviewCorner(1).ToIPoint();
    // The frame's white has alpha 0x40, about a quarter. Over the green 00C000 it gives red and
    // blue near 0x40 and green near 192 × 0.75 + 64 = 208, which is 0xD0. The point is close to
    // the middle of the 210 × 160 frame, where the picture lies.
    EXPECT_TRUE(RenderTest::ColourNear(Pixel(second.x + 100, second.y + 80), 0xFF40D040u, 40))
        << "the tank's picture under the frame's glass";
    const IPoint first = popup->PreviewCorner(0).ToIPoint();
    // With no stored choice the first preview is selected. Three pixels left of its frame only the
    // highlight's ring can give this yellow.
    EXPECT_TRUE(RenderTest::ColourNear(Pixel(first.x - 3, first.y + 80), 0xFFFFD000u, 8))
        << "the highlight around the selected preview";
}

}  // namespace
