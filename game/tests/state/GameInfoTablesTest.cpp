/*
 * Checks how the global gameInfo turns small XML tables into decoration, background, fish and link
 * records. A shared fixture installs the files and names them through global variables, a test may
 * then set switches such as the collector's edition, and only after that are the tables loaded,
 * because the switches decide what is kept. Results are read back through the lookups, whose
 * fallbacks for unknown names are checked together with the log. The last two tests run the full
 * Load instead, on tables nested too deep and on the sample data.
 */
#include "GameFilesFixture.h"

#include "core/math/Random.h"
#include "support/Deadline.h"

namespace {

// Small tables of the tests' own in the install folder.
class DataTables : public GameFilesTest {
protected:
    // The tables are installed and named here but not loaded, so that a test can still change
    // gameInfo before it calls LoadTables.
    DataTables()
    {
        // Shell leaves out buyExp and shellPrice, Misc_Rabbit gives both, Castle is for collectors
        // and Broken lacks even its type. Broken must stay last, since one test removes it with
        // pop_back.
        Install("Decorations.xml", R"(<Decorations>
            <plant0 t="plant" theme="garden" price="40" minRank="0"/>
            <Shell t="beauty" theme="beach" price="250" minRank="1"/>
            <Misc_Rabbit t="beauty" theme="" price="100" minRank="0" buyExp="7" shellPrice="2" free_banner="Site"/>
            <Castle t="beauty" theme="legend" price="900" minRank="3" isCollectorsItem="true"/>
            <Broken theme="x"/>
        </Decorations>)");
        // Reef has fog values out of range and no floorHeight. Studio has an Upgrades element but
        // no UpgradesList.
        Install("TankBackgrounds.xml", R"(<b><BackgroundsList>
            <A name="Reef" previewTextureId="p" iconTextureIdBase="i" allowedPlacementHeight="200" buyingExperience="5"
               price="10" minRank="1"><fog R="300" G="-4" B="12"/></A>
            <B name="Studio" can_bought="false" previewTextureId="p" iconTextureIdBase="i" allowedPlacementHeight="150"
               floorHeight="90" buyingExperience="0" price="0" minRank="1"><fog R="0" G="0" B="0"/></B>
            </BackgroundsList>
            <Reef><UpgradesList/><Upgrades><Moss price="5" iconTextureId="m"/><Lamp price="7" iconTextureId="l"
                buyPopupPosX="100" buyPopupPosY="200"/></Upgrades></Reef>
            <Studio><Upgrades><Ignored price="1" iconTextureId="x"/></Upgrades></Studio></b>)");
        Install("fishes.xml", R"(<f>
            <fish id="0" animationId="gold" name="goldfish"><centerShift x="1" y="2" z="3"/><eyesShift/><throatShift/>
              <mouthShift/><balloonShift/><stages><young age="10" money="1" experience="2"/><old age="20"/></stages>
              <specificAnimations><animation event="click" name="flip"/><animation event="click" name="other"/>
              </specificAnimations></fish>
            <fish id="1" animationId="crab" maxSatiety="4"><centerShift/><eyesShift/><throatShift/><mouthShift/>
              <balloonShift/><stages/><specificAnimations/></fish>
        </f>)");
        // The buttons stand in the opposite order to the fish, so prices matched by position
        // instead of by id would come out swapped.
        Install("Store.xml", R"(<s><bookmark name="Plants"/><bookmark name="Fish"><contents>
            <contentButton id="1" price="50" minRank="2" shellPrice="3"/><contentButton id="0" price="20" minRank="0"/>
            </contents></bookmark></s>)");
        gameInfo.setGlobalString("Decorations", "Decorations.xml");
        gameInfo.setGlobalString("TankBackgrounds", "TankBackgrounds.xml");
        gameInfo.setGlobalString("Fishes", "fishes.xml");
        gameInfo.setGlobalString("StoreFilename", "Store.xml");
        // A decoration without buyExp gets it from its price and this factor: Shell takes 250 *
        // 0.3 = 75.
        gameInfo.setGlobalFloat("PriceToExp", 0.3f);
    }

    // A second call reads the tables again under whatever switches are set by then.
    void LoadTables() { GameInfoTestAccess::LoadTables(); }
};

TEST_F(DataTables, DecorationsTakeTheirDefaultsAndTheEditionDecidesCollectorsItems)
{
    LoadTables();
    const auto& decorations = gameInfo.GetDecorationDescriptions();
    // The file has five entries. Castle is left out without the collector's edition, while Broken
    // is kept in spite of its missing type.
    ASSERT_EQ(decorations.size(), 4u);
    const DecorationDescription& shell = gameInfo.GetDecorationDescription("Shell");
    EXPECT_EQ(shell.shellPrice, 0);
    EXPECT_EQ(shell.buyExp, 75);
    EXPECT_EQ(gameInfo.GetDecorationDescription("Misc_Rabbit").buyExp, 7);
    EXPECT_EQ(gameInfo.GetDecorationDescription("Misc_Rabbit").freeBanner, "Site");
    EXPECT_EQ(gameInfo.FindDecorationDescription("Castle"), nullptr);
    // An unknown name yields a real entry, here the last one, and a log line.
    // FindDecorationDescription returns a null pointer instead, so code that must notice a missing
    // decoration needs that one.
    EXPECT_EQ(gameInfo.GetDecorationDescription("Nowhere").name, "Broken");
    std::string log = Log();
    EXPECT_NE(log.find("Не задана тема декорации"), std::string::npos);
    EXPECT_NE(log.find("Decorations.xml error: decoration Broken has no attribute 'type'"), std::string::npos);
    EXPECT_NE(log.find("Decoration not found! [GetDecorationDescription]"), std::string::npos);

    gameInfo.SetCollectorsEdition(true);
    gameInfo.setGlobalBool("need_mtg", false);
    // Both settings take effect while loading, so the tables are read again: Castle appears, and
    // with need_mtg off the rabbit's banner is empty. The entries are looked up anew because the
    // references above belong to the first load.
    LoadTables();
    EXPECT_NE(gameInfo.FindDecorationDescription("Castle"), nullptr);
    EXPECT_EQ(gameInfo.GetDecorationDescription("Misc_Rabbit").freeBanner, "");
}

TEST_F(DataTables, SpeededLoadingTakesOneFishKindAndTheTwoQuickDecorations)
{
    // Must be set before loading. The two decorations that remain keep their file order, although
    // Shell stood between them.
    gameInfo.SetSpeedUpLoading(true);
    LoadTables();
    EXPECT_EQ(gameInfo.GetFishDescriptionsCount(), 1);
    ASSERT_EQ(gameInfo.GetDecorationDescriptions().size(), 2u);
    EXPECT_EQ(gameInfo.GetDecorationDescriptions()[0].name, "plant0");
    EXPECT_EQ(gameInfo.GetDecorationDescriptions()[1].name, "Misc_Rabbit");
}

TEST_F(DataTables, BackgroundsWithTheirUpgradesAndTheBuyableList)
{
    LoadTables();
    // Studio is marked can_bought="false", so it is loaded but not listed here.
    EXPECT_EQ(gameInfo.GetBuyableBackgrounds(), std::vector<std::string>{"Reef"});
    BackgroundDescription& reef = gameInfo.GetBackgroundDescription("Reef");
    // Fog channels are limited to 0..255: the file's 300 becomes 255, -4 becomes 0, and 12 stays
    // as it is.
    EXPECT_EQ(reef.fogColor.red, 255);
    EXPECT_EQ(reef.fogColor.green, 0);
    EXPECT_EQ(reef.fogColor.blue, 12);
    EXPECT_EQ(reef.nameTextId, "NameBackground_Reef");
    // Without a floorHeight of its own, Reef takes its allowedPlacementHeight of 200; Studio below
    // keeps its explicit 90 rather than its 150.
    EXPECT_EQ(reef.floorHeight, 200);
    ASSERT_EQ(reef.upgrades.size(), 2u);
    // Moss gives no popup position and gets the default (512, 384), while Lamp keeps the y of 200
    // from the file.
    EXPECT_EQ(reef.upgrades[0].buyPopupPos.x, 512.0f);
    EXPECT_EQ(reef.upgrades[0].buyPopupPos.y, 384.0f);
    EXPECT_EQ(gameInfo.GetBackgroundUpgrade("Reef", "Lamp").buyPopupPos.y, 200.0f);
    // An unknown upgrade falls back to the background's first one.
    EXPECT_EQ(gameInfo.GetBackgroundUpgrade("Reef", "Nope").name, "Moss");
    BackgroundDescription& studio = gameInfo.GetBackgroundDescription("Studio");
    // The upgrade named Ignored is not read, as Studio has no UpgradesList.
    EXPECT_TRUE(studio.upgrades.empty());
    EXPECT_EQ(studio.floorHeight, 90);

    BackgroundDescription& unknown = gameInfo.GetBackgroundDescription("Unknown");
    EXPECT_TRUE(unknown.upgrades.empty());
    EXPECT_EQ(unknown.previewTextureId, "");
    // Asking twice for an unknown background gives the same object, so the reference taken above
    // still refers to what later calls return.
    EXPECT_EQ(&gameInfo.GetBackgroundDescription("Unknown"), &unknown);
}

TEST_F(DataTables, FishKindsTakeTheirStorePricesAndFirstAnimations)
{
    LoadTables();
    ASSERT_EQ(gameInfo.GetFishDescriptionsCount(), 2);
    const FishDescription& gold = gameInfo.GetFishDescription(0);
    EXPECT_EQ(gold.name, "goldfish");
    // The price comes from the Store.xml button with id 0, not from fishes.xml.
    EXPECT_EQ(gold.price, 20);
    EXPECT_EQ(gold.shellPrice, 0);
    // The default, as this fish sets no maxSatiety.
    EXPECT_EQ(gold.maxSatiety, 10.0f);
    EXPECT_EQ(gold.centerShift.z, 3.0f);
    ASSERT_EQ(gold.stages.size(), 2u);
    EXPECT_EQ(gold.stages[0].name, "young");
    EXPECT_EQ(gold.stages[1].age, 20.0f);
    // Two animations answer to "click" and the first in the file wins. The second is dropped
    // altogether, so looking for "other" by its name fails below.
    EXPECT_EQ(gameInfo.GetFishSpecificAnimation(0, "click"), "flip");
    EXPECT_EQ(gameInfo.GetFishSpecificAnimation(0, "feed"), "");
    EXPECT_TRUE(gameInfo.HasFishSpecificAnimation(0, "flip"));
    EXPECT_FALSE(gameInfo.HasFishSpecificAnimation(0, "other"));
    const FishDescription& crab = gameInfo.GetFishDescription(1);
    // Without a name the fish is called by its animationId.
    EXPECT_EQ(crab.name, "crab");
    EXPECT_EQ(crab.minRank, 2);
    EXPECT_EQ(crab.shellPrice, 3);
    EXPECT_EQ(crab.maxSatiety, 4.0f);
}

TEST_F(DataTables, ARandomNewDecorationIsOneThePlayerCanTake)
{
    LoadTables();
    // It is the last entry of the table. Left in, it would be affordable even with no money, and
    // the empty result expected below could not be relied on.
    GameInfoTestAccess::Decorations().pop_back();  // "Broken" costs nothing
    auto player = ActivePlayer();
    // A fixed seed makes the draws below repeat from run to run.
    Core::SeedRand(5);
    player->setInt("Money", 0);
    // With no money nothing can be bought, and the result is an empty name.
    EXPECT_EQ(gameInfo.GetRandomNameNewDecoration(true), "");
    player->setInt("Money", 1000);
    player->setInt("Rank", 1);
    TankInfo::ItemInfo shell;
    shell.name = "Shell";
    player->GetCurrentTankInfo().AddItemInfo(shell);
    // Money and rank now suffice for Shell too, but the tank already holds one, so only the other
    // two may come up. Each draw is checked against the pair; that both occur is not required.
    for (int i = 0; i < 20; ++i) {
        std::string name = gameInfo.GetRandomNameNewDecoration(true);
        EXPECT_TRUE(name == "plant0" || name == "Misc_Rabbit") << name;
    }
    // With false the choice turns round: plant0 costs 40 and is within reach of 50, so it must not
    // come up, while Shell at 250 and Misc_Rabbit at 100 may.
    player->setInt("Money", 50);
    player->setInt("Rank", 0);
    for (int i = 0; i < 20; ++i) {
        std::string name = gameInfo.GetRandomNameNewDecoration(false);
        EXPECT_TRUE(name == "Shell" || name == "Misc_Rabbit") << name;
    }
}

TEST_F(DataTables, MissingLinksAreLoggedWithTheirFile)
{
    Install("screenbranding/advertisement/mtg_links.xml",
            R"(<MoreGames><outer_link id="Prequel" path="https://example.org/2"/></MoreGames>)");
    GameInfoTestAccess::LoadLinks();
    EXPECT_EQ(gameInfo.GetMtgLink("Prequel"), "https://example.org/2");
    // An unknown id gives an empty link, and the log names the file without its folder.
    EXPECT_EQ(gameInfo.GetMtgLink("Sequel"), "");
    EXPECT_NE(Log().find("No exist link in file \"mtg_links.xml\": Sequel"), std::string::npos);
}

// Every table nested too deep for the parser (before the shape check each
// overflowed the stack) is refused by its shape and logged by name; the
// game state loads with the tables' defaults.
TEST_F(DataTables, TablesTooDeepToReadAreLoggedAndLeftOut)
{
    // 40000 opened elements, none of them closed, are far beyond the limit of 1000 levels that the
    // log lines below quote.
    std::string deep;
    for (int i = 0; i < 40000; ++i)
        deep += "<a>";
    const char* const tables[] = {"CommonDescriptions.xml", "fishes.xml",  "Decorations.xml",
                                  "TankBackgrounds.xml",    "Store.xml",   "LevelBonus.xml",
                                  "TankMatch3Settings.xml", "Experience.xml",
                                  "screenbranding/advertisement/mtg_links.xml"};
    for (const char* table : tables)
        Install(table, deep);
    gameInfo.setGlobalString("ExperienceFilename", "Experience.xml");
    // The time limit makes a load that hangs fail the test instead of blocking the whole run.
    TestSupport::FinishesWithin(60, [&] {
        gameInfo.Load();
        EXPECT_EQ(gameInfo.GetCommonDescriptions(), nullptr);
        EXPECT_EQ(gameInfo.getName(), "Player");
        const std::string log = Log();
        for (const char* table : {"CommonDescriptions.xml", "fishes.xml", "Decorations.xml", "LevelBonus.xml"})
            EXPECT_NE(log.find(std::string(table) + " holds elements nested deeper than 1000 levels"),
                      std::string::npos)
                << table;
    });
}

// The project's sample tables load in both modes without an error.
TEST_F(DataTables, TheSampleDataLoadsInBothModes)
{
    // Table names in the sample data are relative, so its folder has to be the current one during
    // both loads.
    TestSupport::ScopedCurrentFolder sample(SampleData());
    for (int mode : {GameInfo::MODE_MATCH3, GameInfo::MODE_ISPY}) {
        // Rebuilding gameInfo drops the table names set by the fixture's constructor and whatever
        // the previous mode loaded. It also clears UserDataFolder, which is why that is assigned
        // afterwards.
        ResetGameState();
        UserDataFolder = user.Path() + "/mode" + std::to_string(mode) + "/";
        ASSERT_TRUE(InstallUserGameInfo("GameInfo.xml", UserDataFolder, mode));
        // Hides the fixture's log, so that each mode is judged by its own messages only.
        LogCapture log;
        gameInfo.SetGameMode(mode);
        gameInfo.Load();
        EXPECT_GE(gameInfo.GetFishDescriptionsCount(), 2) << mode;
        EXPECT_GE(gameInfo.GetDecorationDescriptions().size(), 3u) << mode;
        EXPECT_GE(gameInfo.GetBuyableBackgrounds().size(), 2u) << mode;
        EXPECT_GT(gameInfo.GetExperienceForRank(2), 0) << mode;
        EXPECT_GT(gameInfo.GetTankPrice(1), 0) << mode;
        EXPECT_GT(gameInfo.GetLevelBonus(1), 0) << mode;
        EXPECT_EQ(gameInfo.CurrentPlayerInfo().achievements.size(), 52u) << mode;
        EXPECT_NE(gameInfo.GetDecorationsRoot(), nullptr);
        EXPECT_NE(gameInfo.GetCommonDescriptions(), nullptr);
        // The background a tank starts with must exist and cost nothing.
        EXPECT_EQ(gameInfo.GetBackgroundDescription(gameInfo.getGlobalString("DefaultBackground", "")).price, 0);
        std::string text = log.Text();
        EXPECT_EQ(text.find("ERROR"), std::string::npos) << text;
        EXPECT_EQ(text.find("lacks"), std::string::npos) << text;
    }
}

}  // namespace
