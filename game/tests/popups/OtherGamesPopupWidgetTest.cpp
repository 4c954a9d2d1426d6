// The other games' offers: the expiry line's composition, the free item's
// size and place, "Try" opening the offer's link once (through a recording
// "xdg-open") and closing the popup by itself, and what hiding the popup
// gives in each form; links the table lacks or that are no web addresses,
// and items that are no decorations, give nothing.
#include "../fish/FishObjectFixture.h"
#include "fixtures/PictureWriters.h"
#include "fixtures/QueuedMessages.h"
#include "fixtures/XmlTestDocument.h"

#include "decor/BeautyMover.h"
#include "popups/OtherGamesPopupWidget.h"
#include "state/PlayerInfo.h"
#include "support/ChildProcesses.h"
#include "support/LogCapture.h"
#include "widgets/Button.h"
#include "widgets/Popup.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Both forms of the offer share one file. The free item's place (285, 160) is the centre that the
// position test computes from, and each popup has its own "Try" button.
constexpr char kOfferPopups[] =
    "<Popups><OtherGamesPopup x=\"300\" y=\"200\">"
    "<banner x=\"80\" y=\"140\"/><offer_expires x=\"200\" y=\"100\"/>"
    "<button name=\"Try\" textureBase=\"Missing\" use_incv=\"true\" x=\"110\" y=\"50\"/></OtherGamesPopup>"
    "<FreeItemPopup x=\"300\" y=\"200\">"
    "<banner x=\"25\" y=\"170\"/><itemPos x=\"285\" y=\"160\"/><item_text_pos x=\"285\" y=\"84\"/>"
    "<xp_pos x=\"50\" y=\"140\"/><smile_pos x=\"50\" y=\"102\"/>"
    "<button name=\"Try\" textureBase=\"Missing\" use_incv=\"true\" x=\"110\" y=\"50\"/></FreeItemPopup></Popups>";

// "Tall": a 60 x 270 picture; "Flat": a decoration without a picture (height 0).
constexpr char kOfferDecorations[] =
    "<Decorations><Tall t=\"beauty\" theme=\"pirate\" price=\"300\">"
    "<baseTex texId=\"OfferTall\"/><States><State t=\"idle\"><item t=\"static\" texId=\"OfferTall\"/></State>"
    "</States><Events><Event eName=\"EVENT_NORMAL\" eComb=\"idle(2)\"/></Events>"
    "<border bottomY=\"0\" topY=\"0\" rightX=\"0\" leftX=\"0\"/></Tall>"
    "<Flat t=\"beauty\" price=\"100\"/></Decorations>";

// Runs the offer popup with everything around it replaced: links and popups come from files in a
// temporary folder, the browser is a script, and messages to the tank widget are collected. A test
// opens one of the two forms, presses "Try" or leaves it, lets time pass with Update and then
// sends "OnHideFreeItemWidget", which is when rewards are given. Results appear in sentToTank, the
// message queue, gameInfo and opened.txt.
class OtherGamesPopupTest : public FishObjectTest {
protected:
    void SetUp() override
    {
        FishObjectTest::SetUp();
        player = ActivePlayer();
        // The coins test builds on this number: its end-of-offer time is counted from 500.
        player->totalPlayerTime = 500.0f;
        TestSupport::WriteWholeFile(dir.File("Popups.xml"), kOfferPopups);
        gameInfo.setGlobalString("PopupsFilename", dir.File("Popups.xml"));
        gameInfo.setGlobalBool("match3_only", true);
        // Turns a price into beauty points: the item priced 300 shows "+150".
        gameInfo.setGlobalFloat("PriceToPulch", 0.5f);
        std::filesystem::create_directories(dir.File("screenbranding/advertisement"));
        // "Offer1" is a web address and "Local" is in the table but is none; the tests also ask
        // for "Nowhere", which is not listed at all.
        TestSupport::WriteWholeFile(dir.File("screenbranding/advertisement/mtg_links.xml"),
                                    "<MoreGames><outer_link id='Offer1' path='https://example.invalid/offer1'/>"
                                    "<outer_link id='Local' path='file:///etc/passwd'/></MoreGames>");
        // Reads the table, so it has to follow the writing of the file.
        GameInfoTestAccess::LoadLinks();
        std::filesystem::create_directory(dir.File("bin"));
        // The script appends each argument in brackets on its own line. Opening a link twice would
        // therefore leave two lines, and extra arguments would be visible too.
        TestSupport::WriteExecutable(dir.File("bin/xdg-open"),
                                     "#!/bin/sh\nprintf '[%s]\\n' \"$@\" >> '" + dir.File("opened.txt") + "'\n");
        // The folder with the script comes first, so it is found before an installed xdg-open; the
        // system folders stay for the commands a script needs.
        environment.Set("PATH", dir.File("bin") + ":/usr/bin:/bin");
        DeclareTallPicture();
        // The pointer leads into this fixture's own document, so TearDown has to reset it before
        // the fixture goes away.
        GameInfoTestAccess::DecorationsRoot() = decorations.Root();
        GameInfoTestAccess::Decorations().push_back(Decoration("Tall", "pirate", 300, 40));
        GameInfoTestAccess::Decorations().push_back(Decoration("Flat", "", 100, 0));
        GameInfo::ScreenHooks hooks;
        // Only the tank layer counts as loaded. Messages to other widgets are reported as
        // delivered but not kept.
        hooks.isLayerLoaded = [](const std::string& layer) { return layer == "TankLayer"; };
        hooks.sendToWidget = [this](const std::string&, const std::string& widget, Message& message) {
            if (widget == "TankWidget")
                sentToTank.push_back(message);
            return true;
        };
        gameInfo.SetScreenHooks(hooks);
        // Starts the test with an empty queue, whatever setting up has posted.
        Core::messageManager.ClearAll();
    }
    void TearDown() override
    {
        // The popups are destroyed while the hooks and the decorations they work with are still in
        // place.
        coins.reset();
        freeItem.reset();
        gameInfo.SetScreenHooks({});
        GameInfoTestAccess::DecorationsRoot() = nullptr;
        Core::messageManager.ClearAll();
        // The script runs as a child process and writes into the test's folder, so it has to be
        // finished before the base TearDown.
        EXPECT_TRUE(TestSupport::WaitUntil([] { return TestSupport::ChildrenOf(::getpid()).empty(); }, 5000));
        FishObjectTest::TearDown();
    }
    static void DeclareTallPicture()
    {
        // The texture is declared once per process, and the folder is static so that its file
        // outlives the single test that wrote it.
        static TestSupport::TempDir folder;
        static bool declared = false;
        if (declared)
            return;
        declared = true;
        // Four bytes for each of 60 x 270 pixels, all 255: an opaque white picture of 64800 bytes.
        const std::vector<std::uint8_t> pixels(std::size_t(60 * 270 * 4), 255);
        PictureWriters::WritePng(folder.File("OfferTall.png"), 60, 270, PNG_COLOR_TYPE_RGBA, 8, pixels);
        Core::resourceManager.AddTexture(folder.File("OfferTall.png"), "OfferTall", "OfferTest", true, true);
    }
    static DecorationDescription Decoration(const std::string& name, const std::string& theme, int price, int buyExp)
    {
        DecorationDescription decoration;
        decoration.name = name;
        // Matches the "item_type" that OpenFreeItem sends along.
        decoration.type = "beauty";
        decoration.theme = theme;
        decoration.price = price;
        decoration.buyExp = buyExp;
        return decoration;
    }
    static Message Request(const std::string& widget, const std::string& popup, const std::string& link)
    {
        // The request carries the popup to open, the layer and widget to answer, and the link's id
        // in the table, not its address.
        Message init(widget, "Init");
        VariableSet& v = init.getVariables();
        v.setString("name", popup);
        v.setString("callingLayerName", "TankLayer");
        v.setString("callingWidgetName", "TankWidget");
        v.setString("link", link);
        return init;
    }
    OtherGamesPopupWidget& OpenCoins(const std::string& link = "Offer1")
    {
        Xml::TiXmlElement element("OtherGamesPopupWidget");
        // Assigning here destroys the popup of an earlier call, so a reference returned before
        // must not be used after the next one.
        coins = std::make_unique<OtherGamesPopupWidget>("OtherGamesPopupWidget", element);
        coins->AcceptMessage(Request("OtherGamesPopupWidget", "OtherGamesPopup", link));
        return *coins;
    }
    OtherGamesPopupWidget& OpenFreeItem(const std::string& item = "Tall", const std::string& link = "Offer1")
    {
        Xml::TiXmlElement element("OtherGamesPopupWidget");
        // The widget's own name differs between the two forms, and the Init message is published
        // under the same name.
        freeItem = std::make_unique<OtherGamesPopupWidget>("FreeItemPopupWidget", element);
        Message init = Request("FreeItemPopupWidget", "FreeItemPopup", link);
        // These two variables are what the free item needs beyond the common request; they name
        // the decoration on offer.
        init.getVariables().setString("item_name", item);
        init.getVariables().setString("item_type", "beauty");
        freeItem->AcceptMessage(init);
        return *freeItem;
    }
    std::vector<std::string> SentNames() const
    {
        // Joins publisher and data, so a message without data ends in a colon, as in
        // "AddTankCoins:".
        std::vector<std::string> names;
        for (const Message& message : sentToTank)
            names.push_back(message.getPublisher() + ":" + message.getData());
        return names;
    }
    std::string Opened() const
    {
        // The file exists only once the script has run, so an empty answer means that no link was
        // opened.
        return std::filesystem::exists(dir.File("opened.txt")) ? TestSupport::ReadWholeFile(dir.File("opened.txt"))
                                                               : std::string();
    }
    static Button* TryButton(const OtherGamesPopupWidget& popup)
    {
        // Without an open popup there is no last element to look at; the caller gets null, as it
        // does when no button fits.
        if (popup.GetPopups().empty())
            return nullptr;
        // The offer's popup is taken from the back of the list, and its button's name is the
        // popup's name plus "Try", for example "OtherGamesPopupTry".
        for (const auto& button : popup.GetPopups().back()->GetButtons())
            if (button->GetName() == popup.GetPopupName() + "Try")
                return button.get();
        return nullptr;
    }

    TestSupport::ScopedEnvironment environment;
    XmlTestDocument decorations{kOfferDecorations};
    std::shared_ptr<PlayerInfo> player;
    std::unique_ptr<OtherGamesPopupWidget> coins;
    std::unique_ptr<OtherGamesPopupWidget> freeItem;
    // Grows across a whole test unless cleared, so tests empty it right before the step they want
    // to examine.
    std::vector<Message> sentToTank;
};

TEST(OtherGamesPopupText, TheExpiryLinePadsMinutesAndSecondsAfterLargerUnitsAndKeepsItsTextWhenNegative)
{
    // Leading units that are zero are left out, and a unit is padded only after a larger one: 3725
    // is 1 h, 2 min and 5 s and reads "1 h 02 min 05 s", while 9 alone stays "9 s". For -1 the
    // given text "last" comes back unchanged.
    const OtherGamesPopupWidget::ExpiryWords words{"Ends in", "h", "min", "s"};
    const struct {
        int seconds;
        const char* text;
    } cases[] = {
        {3725, "Ends in 1 h 02 min 05 s"}, {3600, "Ends in 1 h 00 min 00 s"}, {3609, "Ends in 1 h 00 min 09 s"},
        {60, "Ends in 1 min 00 s"},        {605, "Ends in 10 min 05 s"},      {9, "Ends in 9 s"},
        {0, "Ends in 0 s"},                {-1, "last"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(OtherGamesPopupWidget::ComposeExpiryText(words, c.seconds, "last"), c.text) << c.seconds;
    EXPECT_EQ(OtherGamesPopupWidget::ComposeExpiryText({"", "h", "min", "s"}, 61, ""), "1 min 01 s") << "no caption";
}

TEST(OtherGamesPopupText, OnlyItemsTallerThan135PixelsShrink)
{
    // The scale is 135 divided by the height, so 270 gives 0.5. Heights up to 135 keep scale 1,
    // which also covers a height of 0, where a division would make no sense.
    EXPECT_FLOAT_EQ(OtherGamesPopupWidget::ItemScale(270.0f), 0.5f);
    EXPECT_FLOAT_EQ(OtherGamesPopupWidget::ItemScale(135.0f), 1.0f);
    EXPECT_FLOAT_EQ(OtherGamesPopupWidget::ItemScale(0.0f), 1.0f);
}

TEST_F(OtherGamesPopupTest, AFreeItem270PixelsHighIsHalvedAndCentredOnItsPlaceWithItsAmounts)
{
    OtherGamesPopupWidget& popup = OpenFreeItem();
    ASSERT_TRUE(popup.IsActive());
    ASSERT_NE(popup.GetItem(), nullptr);
    EXPECT_TRUE(popup.IsFreeItemForm());
    EXPECT_FLOAT_EQ(popup.GetItemScale(), 0.5f);
    // Half of the scaled size is taken off the centre: 60 x 0.5 = 30 wide gives 15, and 270 x 0.5
    // = 135 high gives 67.5.
    EXPECT_FLOAT_EQ(popup.GetItemPosition().x, 285.0f - 15.0f);
    EXPECT_FLOAT_EQ(popup.GetItemPosition().y, 160.0f - 67.5f);
    // The experience is the decoration's buyExp of 40, the beauty its price of 300 times the
    // factor 0.5.
    EXPECT_EQ(popup.GetExperienceText(), "+40");
    EXPECT_EQ(popup.GetBeautyText(), "+150");
    ASSERT_TRUE(popup.GetBannerLink().has_value());
    EXPECT_EQ(popup.GetBannerLink()->path, "https://example.invalid/offer1");
    popup.Draw();

    // This replaces the popup, so the reference above is no longer valid and the checks go through
    // freeItem.
    OpenFreeItem("Flat");
    ASSERT_NE(freeItem->GetItem(), nullptr);
    EXPECT_FLOAT_EQ(freeItem->GetItemScale(), 1.0f) << "an item without height keeps its size";
}

TEST_F(OtherGamesPopupTest, TryTwiceOpensTheLinkOnceAndTheOfferClosesItselfHalfASecondLater)
{
    OtherGamesPopupWidget& popup = OpenCoins();
    Button* tryButton = TryButton(popup);
    ASSERT_NE(tryButton, nullptr);
    EXPECT_FALSE(tryButton->IsInactive());
    popup.AcceptMessage(Message("OtherGamesPopupTry", "up"));
    // The button is already inactive by now; this second press must not open the link again.
    popup.AcceptMessage(Message("OtherGamesPopupTry", "up"));
    EXPECT_TRUE(tryButton->IsInactive());
    EXPECT_TRUE(popup.IsOfferTaken());
    // The link is opened by another process, so the test has to wait for its output and not expect
    // it at once.
    ASSERT_TRUE(TestSupport::WaitUntil([&] { return !Opened().empty(); }, 5000));

    // Two steps around the half second: after 0.3 the popup is still open, after 0.3 + 0.25 = 0.55
    // it has closed.
    popup.Update(0.3f);
    EXPECT_TRUE(popup.IsActive());
    EXPECT_TRUE(TakeQueuedMessages().empty());
    popup.Update(0.25f);
    EXPECT_FALSE(popup.IsActive());
    const std::vector<Message> queued = TakeQueuedMessages();
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_TRUE(queued[0].is("Close", "OtherGamesPopup"));
    VariableSet answer = queued[0].getVariables();
    // Closing by itself answers with the same result as a cancel; the reward does not depend on
    // this answer but follows when the popup is hidden.
    EXPECT_EQ(answer.getString("result"), "Cancle");
    popup.Update(1.0f);
    EXPECT_TRUE(TakeQueuedMessages().empty()) << "answered once";
    // Waits until no child is left, so that a second opening would have written its line before
    // the file is compared.
    EXPECT_TRUE(TestSupport::WaitUntil([] { return TestSupport::ChildrenOf(::getpid()).empty(); }, 5000));
    EXPECT_EQ(Opened(), "[https://example.invalid/offer1]\n");
}

TEST_F(OtherGamesPopupTest, TheFollowedCoinsOfferPaysByTheBannerTimeAndEndsTheOffer)
{
    gameInfo.setGlobalInt("CountFreeMoney1", 1500);
    gameInfo.setGlobalInt("CountFreeMoney2", 2500);
    const struct {
        // Initiator 1 pays CountFreeMoney1 and the others, 0 included, pay CountFreeMoney2. The
        // rows with globals false come last, because they overwrite both amounts with 2000 and
        // later rows would see that.
        int initiator;
        bool globals;
        int coins;
    } cases[] = {{1, true, 1500}, {2, true, 2500}, {0, true, 2500}, {1, false, 2000}, {2, false, 2000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.initiator);
        if (!c.globals) {
            gameInfo.setGlobalInt("CountFreeMoney1", 2000);
            gameInfo.setGlobalInt("CountFreeMoney2", 2000);
        }
        gameInfo.setLocalInt("BannerTimeInitiator", c.initiator);
        sentToTank.clear();
        // Clears the end time left by the previous row, so the check below sees what this one
        // wrote.
        gameInfo.setLocalFloat("Offer1", 0.0f);
        OtherGamesPopupWidget& popup = OpenCoins();
        popup.AcceptMessage(Message("OtherGamesPopupTry", "up"));
        // Longer than half a second, so the popup has closed itself before the hiding message
        // arrives.
        popup.Update(0.6f);
        // Leaves only what the hiding message sends, as earlier messages would spoil the
        // comparison.
        sentToTank.clear();
        popup.AcceptMessage(Message("OnHideFreeItemWidget"));
        ASSERT_EQ(SentNames(), (std::vector<std::string>{"HideFreeCoinButton:", "AddTankCoins:"}));
        EXPECT_EQ(sentToTank[1].getIntegerParam(), c.coins);
        // Counted from the player's total time of 500: 500 + 1200 + 1 = 1701.
        EXPECT_FLOAT_EQ(gameInfo.getLocalFloat("Offer1", 0.0f), 500.0f + 1200.0f + 1.0f);
        popup.AcceptMessage(Message("OnHideFreeItemWidget"));
        EXPECT_EQ(sentToTank.size(), 2u) << "settled once";
    }
}

TEST_F(OtherGamesPopupTest, TheFollowedFreeItemIsGivenForDesignModeAndCounted)
{
    OtherGamesPopupWidget& popup = OpenFreeItem();
    // Read now, because the popup no longer has the item once it has been given.
    const int unique = popup.GetItem()->GetUniqueId();
    popup.AcceptMessage(Message("FreeItemPopupTry", "up"));
    popup.Update(0.6f);
    // Takes the popup's closing answer out of the queue, so the last check of this test sees only
    // what the hiding step adds.
    TakeQueuedMessages();
    sentToTank.clear();
    popup.AcceptMessage(Message("OnHideFreeItemWidget"));
    ASSERT_EQ(SentNames(), (std::vector<std::string>{"ActivateCursorMode:", "AddFreeItem:", "designMode:up"}));
    VariableSet added = sentToTank[1].getVariables();
    EXPECT_EQ(added.getString("item_name"), "Tall");
    EXPECT_EQ(added.getString("item_type"), "beauty");
    EXPECT_EQ(added.getInt("item_unique"), unique);
    // The flag's name is built from the item's name. The offer itself is marked with a true value
    // under its link id here, whereas the coins form stores a time there.
    EXPECT_TRUE(gameInfo.getLocalBool("FreeItemIsGetTall", false));
    EXPECT_TRUE(gameInfo.getLocalBool("Offer1", false));
    EXPECT_EQ(player->buyingInfo.count("Tall"), 1u) << "counted towards its theme";
    EXPECT_EQ(popup.GetItem(), nullptr);
    EXPECT_TRUE(TakeQueuedMessages().empty()) << "no return to the store";
}

TEST_F(OtherGamesPopupTest, AnOfferNotFollowedGivesNothingAndAFreeItemReopensTheStore)
{
    OtherGamesPopupWidget& coinsPopup = OpenCoins();
    // Closes the offer without "Try", so the hiding message that follows finds nothing to pay out.
    coinsPopup.AcceptMessage(Message("Escape"));
    coinsPopup.AcceptMessage(Message("OnHideFreeItemWidget"));
    EXPECT_TRUE(sentToTank.empty());
    // Drops what the coins popup queued, so the count below belongs to the free item alone.
    TakeQueuedMessages();

    sentToTank.clear();
    OtherGamesPopupWidget& itemPopup = OpenFreeItem();
    itemPopup.AcceptMessage(Message("Escape"));
    itemPopup.AcceptMessage(Message("OnHideFreeItemWidget"));
    EXPECT_TRUE(sentToTank.empty());
    const std::vector<Message> queued = TakeQueuedMessages();
    // The order matters: Escape queues the closing answer first, and the hiding step then asks for
    // the store with the bookmark "Previous".
    ASSERT_EQ(queued.size(), 2u);
    EXPECT_TRUE(queued[0].is("Close", "FreeItemPopup"));
    EXPECT_TRUE(queued[1].is("StoreLayer", "Open"));
    VariableSet store = queued[1].getVariables();
    EXPECT_EQ(store.getString("bookmark"), "Previous");
    EXPECT_FALSE(gameInfo.getLocalBool("FreeItemIsGetTall", false));
    EXPECT_EQ(Opened(), "");
}

TEST_F(OtherGamesPopupTest, ALinkThatIsNoWebAddressOrMissingGivesNoBannerAndTryDoesNothing)
{
    for (const char* link : {"Local", "Nowhere"}) {
        SCOPED_TRACE(link);
        // Made anew in each pass, so the message found has to come from this link and not from the
        // one before.
        LogCapture log;
        OtherGamesPopupWidget& popup = OpenFreeItem("Tall", link);
        EXPECT_FALSE(popup.GetBannerLink().has_value());
        EXPECT_NE(log.Text().find(std::string("the link \"") + link), std::string::npos) << log.Text();
        // Without a usable link the press is ignored: the offer is not taken, and so no closing
        // time starts to run either.
        popup.AcceptMessage(Message("FreeItemPopupTry", "up"));
        EXPECT_FALSE(popup.IsOfferTaken());
        popup.Update(1.0f);
        EXPECT_TRUE(popup.IsActive()) << "no closing by itself";
        // Since nothing closes the popup by itself here, it is cancelled by its own button before
        // the hiding message.
        popup.AcceptMessage(Message("FreeItemPopupCancle", "up"));
        sentToTank.clear();
        popup.AcceptMessage(Message("OnHideFreeItemWidget"));
        EXPECT_TRUE(sentToTank.empty()) << "nothing given";
        EXPECT_FALSE(gameInfo.getLocalBool("FreeItemIsGetTall", false));
        TakeQueuedMessages();
    }
    EXPECT_EQ(Opened(), "");
}

TEST_F(OtherGamesPopupTest, AnItemThatIsNoDecorationIsLoggedAndNothingIsGiven)
{
    LogCapture log;
    OtherGamesPopupWidget& popup = OpenFreeItem("Unicorn");
    EXPECT_TRUE(popup.IsActive());
    EXPECT_EQ(popup.GetItem(), nullptr);
    EXPECT_NE(log.Text().find("the offered item \"Unicorn\" is no decoration"), std::string::npos);
    // The link is good, so the press still opens it; only the gift is missing, and the hiding step
    // then gives nothing.
    popup.AcceptMessage(Message("FreeItemPopupTry", "up"));
    popup.Update(0.6f);
    sentToTank.clear();
    popup.AcceptMessage(Message("OnHideFreeItemWidget"));
    EXPECT_TRUE(sentToTank.empty());
    EXPECT_FALSE(gameInfo.getLocalBool("FreeItemIsGetUnicorn", false));
    // Waits for the script's output, which shows that the link was followed and keeps the test
    // from ending while it is still on its way.
    EXPECT_TRUE(TestSupport::WaitUntil([&] { return !Opened().empty(); }, 5000));
}

// A popup stacked over the offer: the offer's own popup only fades, and no
// answer goes out.
class StackedOfferPopup : public OtherGamesPopupWidget {
public:
    using OtherGamesPopupWidget::OtherGamesPopupWidget;
    // Goes in at the front, so the offer's popup stays last in the list and still gets the
    // button's message, while the list now holds two.
    void StackAnother() { popups.insert(popups.begin(), std::make_shared<Popup>("Under", false)); }
};

TEST_F(OtherGamesPopupTest, WithAnotherPopupStackedTheAutoCloseSendsNoAnswer)
{
    // The element is declared before the popup and so outlives it. The popup is a local because
    // the fixture's helper would build the plain class.
    Xml::TiXmlElement element("OtherGamesPopupWidget");
    StackedOfferPopup popup("OtherGamesPopupWidget", element);
    popup.AcceptMessage(Request("OtherGamesPopupWidget", "OtherGamesPopup", "Offer1"));
    popup.StackAnother();
    popup.AcceptMessage(Message("OtherGamesPopupTry", "up"));
    // Past the half second at which a lone popup would have closed and answered; with two in the
    // list the widget stays active.
    popup.Update(0.6f);
    EXPECT_TRUE(popup.IsActive());
    EXPECT_TRUE(TakeQueuedMessages().empty());
    EXPECT_TRUE(sentToTank.empty());
    EXPECT_TRUE(TestSupport::WaitUntil([&] { return !Opened().empty(); }, 5000));
}

}  // namespace
