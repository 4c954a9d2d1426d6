/*
 * Checks how PlayerInfo is written to XML, read back and queried. Written turns a player into text
 * and ReadBack parses text into a fresh player, so a round trip compares two texts, while the
 * damaged-input tests feed hand-written XML and look at both the resulting values and the log.
 * FullProfile supplies the filled player for the round trips. The game mode, globals and
 * decoration table live in the shared gameInfo and steer reading and writing, so a test sets them
 * before the call they are meant to affect.
 */
#include "GameStateFixture.h"

#include "core/math/Random.h"
#include "state/Achievement.h"
#include "support/XmlText.h"

#include <algorithm>
#include <climits>

namespace {

using TestSupport::PrintedXml;

// The numbers 2.5, -300 and 0.75 have exact binary forms, so printing and parsing them again
// cannot change the text that the round-trip tests compare.
std::shared_ptr<TankInfo::ItemInfo> DecorationItem(const std::string& name, float x, bool mirrored)
{
    auto item = std::make_shared<TankInfo::ItemInfo>();
    item->name = name;
    item->type = "beauty";
    item->position = math::Vector3(x, 2.5f, -300.0f);
    item->sizeMultiplier = 0.75f;
    item->mirrored = mirrored;
    item->pulchritude = 40;
    return item;
}

// The kind goes into both the id and the name, so kind 1 gives id 1 and "fish1", while the name
// argument becomes fishName. A test can therefore tell two fish apart by either value.
std::shared_ptr<TankInfo::ItemInfo> FishItem(int kind, const std::string& name)
{
    auto item = std::make_shared<TankInfo::ItemInfo>();
    item->name = "fish" + std::to_string(kind);
    item->type = "fish";
    item->id = kind;
    item->fishName = name;
    item->sex = "female";
    item->satiety = 4.5f;
    item->age = 120.25f;
    item->stage = 1;
    item->pulchritude = 10;
    return item;
}

// Returns the root by value, because the document that owns the parsed nodes is destroyed on
// return. The text must hold a root element, as the pointer is dereferenced directly.
Xml::TiXmlElement ParsedElement(const std::string& text)
{
    Xml::TiXmlDocument document;
    document.Parse(text.c_str());
    return *document.RootElement();
}

std::shared_ptr<Achievement> AchievementFrom(const std::string& text)
{
    Xml::TiXmlElement element = ParsedElement(text);
    // TinyXML leaves the variable untouched when the attribute is absent, so the zero set here is
    // the id in that case.
    int id = 0;
    element.QueryIntAttribute("id", &id);
    return std::make_shared<Achievement>(id, &element);
}

// Serialises into a fresh "Player" element, the same root name that the hand-written inputs use,
// so its result can go straight into ReadBack.
std::string Written(PlayerInfo& player)
{
    Xml::TiXmlElement element("Player");
    player.Write(&element);
    return PrintedXml(element);
}

// Starts from a new player, so a value found afterwards comes from the text or from a default, not
// from the player that was written. The false passed to Read is the ordinary load; the inventory
// test passes true to have the items counted as purchases.
std::shared_ptr<PlayerInfo> ReadBack(const std::string& text)
{
    auto player = std::make_shared<PlayerInfo>("Reef");
    Xml::TiXmlElement element = ParsedElement(text);
    player->Read(&element, false);
    return player;
}

class PlayerRecord : public GameStateTest {
protected:
    // A match-3 profile with two tanks (fish and decorations), an inventory,
    // hints, bonus stars, achievements, purchases and a saved level.
    std::shared_ptr<PlayerInfo> FullProfile()
    {
        // Goes with the 13 bonus entries assigned below: indexes 0 to 12, with the highest one
        // filled so that a loss at the end of the range shows.
        gameInfo.setGlobalInt("ConutBonusLevels", 12);
        auto player = std::make_shared<PlayerInfo>("Reef");
        player->setInt("Money", 500);
        player->setString("uniqueName", "UN-4");
        player->totalPlayerTime = 75.5f;
        player->AddTankInfo();
        player->AddTankInfo();
        player->tanks[0].name = "Home";
        player->tanks[0].bought = true;
        player->tanks[0].pollution = 3.25f;
        // A decoration stands between the two fish, so the reading test can check both that the
        // order is kept (Nemo at index 2) and that only fish are counted (2 of 3 items).
        player->tanks[0].items = {FishItem(0, "Bubbles"), DecorationItem("Palm", 10.0f, false), FishItem(1, "Nemo")};
        player->tanks[1].background = "Cave";
        player->tanks[1].pulchCupComplete = 2;
        player->tanks[1].items = {DecorationItem("Rock", -40.5f, true)};
        player->itemInfosBuffer = {DecorationItem("Lamp", 0.0f, false)};
        // Index 1 and not 0, because 0 is also the fallback for a bad index and would hide a value
        // lost on the way.
        player->currentTankIndex = 1;
        player->match3Hints = {"bombs", "ice"};
        player->bonusLevels.assign(13, BonusLevelEntry());
        player->bonusLevels[3].stars = 2;
        player->bonusLevels[12].stars = 3;
        player->fishBoughtOnce[2] = true;
        player->tankTutorial = {"intro", "feeding"};
        player->SetBackgroundBought("Reef");
        player->SetBackgroundUpgradeBought("Reef", "Lamp", false);
        player->buyingInfo["Palm"] = BuyingInfo{"asia", 2};
        // Progress 6 lies past the intermediate mark of 5 and short of the advanced mark of 10;
        // the round-trip test expects stage 2 for it. Id 7 is inserted before id 2, so the ids do
        // not arrive in ascending order.
        player->achievements[7] = AchievementFrom(
            R"(<Achievement id="7" iconId="Cup7" intermediate="5" advanced="10" expert="20" progress="6" hasStage="1"/>)");
        player->achievements[2] = AchievementFrom(R"(<Achievement id="2" iconId="Cup2" intermediate="3" progress="1"/>)");
        player->savedLevel.levelId = "st012";
        player->savedLevel.levelNum = 12;
        // Only the second of the two cells gets a name, leaving the first with its default values.
        player->savedLevel.cells.resize(2);
        player->savedLevel.cells[1].artefactName = "Ring";
        return player;
    }
};

// Comparing the two texts alone is not enough: a field that Write leaves out would be absent from
// both and they would still agree. The single values are therefore checked as well.
TEST_F(PlayerRecord, AProfileWrittenAndReadBackIsTheSame)
{
    auto player = FullProfile();
    const std::string first = Written(*player);
    auto read = ReadBack(first);
    EXPECT_EQ(Written(*read), first);

    ASSERT_EQ(read->tanks.size(), 2u);
    EXPECT_EQ(read->tanks[0].name, "Home");
    // FullProfile never sets fishCount, so the 2 is worked out from the items during reading.
    EXPECT_EQ(read->tanks[0].fishCount, 2);
    ASSERT_EQ(read->tanks[0].items.size(), 3u);
    EXPECT_EQ(read->tanks[0].items[2]->fishName, "Nemo");
    EXPECT_EQ(read->tanks[0].items[1]->runtimeId, -1);
    EXPECT_EQ(read->tanks[1].background, "Cave");
    EXPECT_TRUE(read->tanks[1].items[0]->mirrored);
    ASSERT_EQ(read->itemInfosBuffer.size(), 1u);
    EXPECT_EQ(read->itemInfosBuffer[0]->name, "Lamp");
    // Compares addresses, so the current tank must be the element of the list itself; a copy would
    // lose changes made through the returned reference.
    EXPECT_EQ(&read->GetCurrentTankInfo(), &read->tanks[1]);
    EXPECT_EQ(read->match3Hints, player->match3Hints);
    EXPECT_EQ(read->bonusLevels[3].stars, 2);
    EXPECT_EQ(read->bonusLevels[12].stars, 3);
    EXPECT_TRUE(read->fishBoughtOnce[2]);
    EXPECT_EQ(read->tankTutorial, player->tankTutorial);
    EXPECT_EQ(read->buyingInfo["Palm"].count, 2);
    EXPECT_EQ(read->achievements.at(7)->GetStage(), 2);
    EXPECT_EQ(read->achievements.at(7)->GetProgress(), 6);
    EXPECT_EQ(read->savedLevel.levelNum, 12);
    EXPECT_FLOAT_EQ(read->totalPlayerTime, 75.5f);
    EXPECT_EQ(read->getInt("Money", 0), 500);
}

// The mode is set before the profile is built and stays set for both writing and reading.
// FullProfile still fills the bonus levels and the saved match-3 level, which shows that this mode
// leaves them out of the text even when they hold data.
TEST_F(PlayerRecord, TheHiddenObjectModeKeepsItsOwnRecords)
{
    gameInfo.SetGameMode(GameInfo::MODE_ISPY);
    auto player = FullProfile();
    player->iSpyHelpers = {{1, true}, {5, false}};
    player->iSpyInfo->levelOrder = {"a", "b", "c"};
    player->iSpyInfo->iter = 2;
    player->iSpyInfo->level = 1;
    const std::string text = Written(*player);
    EXPECT_EQ(text.find("match3GamefieldInfo"), std::string::npos);
    EXPECT_EQ(text.find("BonusLevels"), std::string::npos);
    auto read = ReadBack(text);
    EXPECT_EQ(Written(*read), text);
    EXPECT_EQ(read->iSpyHelpers, player->iSpyHelpers);
    EXPECT_EQ(read->iSpyInfo->levelOrder, player->iSpyInfo->levelOrder);
    EXPECT_EQ(read->iSpyInfo->iter, 2);
    // The profile had level 12 saved; since it was not written, the fresh player keeps its -1 for
    // no saved level.
    EXPECT_EQ(read->savedLevel.levelNum, -1);
}

// Each entry breaks one rule: a tank index of 5 with one tank, a tank id of 9 in first place, a
// fish kind of 77, an achievement without its icon, fish and bonus level numbers outside their
// ranges, and a background without its bought value. Reading must go on past each of them and
// still deliver the tank.
TEST_F(PlayerRecord, ADamagedPlayerElementLoadsWithDefaultsAndLogLines)
{
    auto read = ReadBack(R"(<Player currentTankIndex="5">
        <TankInfos><TankInfo id="9"><itemInfo type="fish" id="77"/></TankInfo></TankInfos>
        <Achievements><Achievement id="3"/></Achievements>
        <FishIsBuyOnce><Fish id="40" isBuyOnce="true"/><Fish id="-1" isBuyOnce="true"/></FishIsBuyOnce>
        <BonusLevels><Level num="999" star="2"/><Level num="-4" star="1"/></BonusLevels>
        <backgrounds><Reef><Default/></Reef></backgrounds>
    </Player>)");
    ASSERT_EQ(read->tanks.size(), 1u);
    EXPECT_EQ(read->tanks[0].id, 0);
    EXPECT_EQ(read->tanks[0].background, "Reef");
    EXPECT_FALSE(read->tanks[0].bought);
    EXPECT_EQ(read->currentTankIndex, 0);
    EXPECT_EQ(&read->GetCurrentTankInfo(), &read->tanks[0]);
    EXPECT_FALSE(read->IsBackgroundBought("Reef"));
    EXPECT_EQ(read->achievements.at(3)->GetIconId(), "");
    // Neither 40 nor -1 may mark a slot. Holding them at the nearest valid index would wrongly
    // record another fish as bought, so the count must be zero.
    EXPECT_EQ(std::count(read->fishBoughtOnce.begin(), read->fishBoughtOnce.end(), true), 0);

    // The fish of a kind the table lacks is kept as read: it does not age.
    read->tanks[0].AdvanceInGame(10.0f, false);
    EXPECT_EQ(read->tanks[0].items[0]->stage, 0);
    EXPECT_EQ(read->tanks[0].items[0]->age, 0.0f);

    std::string log = Log();
    EXPECT_NE(log.find("current tank index 5 outside its 1 tanks"), std::string::npos);
    EXPECT_NE(log.find("Attribute \"background\" missing in \"TankInfo\""), std::string::npos);
    EXPECT_NE(log.find("Attribute \"iconId\" missing in \"Achievement\""), std::string::npos);
}

// Values of the wrong type are neither wrapped nor taken by their leading
// digits: each is logged with its element and attribute, and a number out of
// range is held at its end (a fish kind past the int range stays unknown).
TEST_F(PlayerRecord, WrongTypedValuesAreLoggedAndHeldToTheirRange)
{
    // Sets the upper end that the pollution of 1e30 is held to, and so must come before the read.
    gameInfo.setGlobalFloat("maxPollution", 100.0f);
    auto read = ReadBack(R"(<Player>
        <DataElem name="OptionsVolume" type="int" value="1e30abc"/>
        <TankInfos><TankInfo id="1" background="Reef" bought="true" pollution="1e30">
            <itemInfo name="fish0" type="fish" id="99999999999999" stage="abc" age="12.5"/>
        </TankInfo></TankInfos>
    </Player>)");
    ASSERT_EQ(read->tanks.size(), 1u);
    // The default of -1 tells the two outcomes apart: the entry exists with the value 0, whereas a
    // dropped entry would give -1. Taking the leading digits would have given 1.
    EXPECT_EQ(read->getInt("OptionsVolume", -1), 0);
    EXPECT_EQ(read->tanks[0].pollution, 100.0f);
    ASSERT_EQ(read->tanks[0].items.size(), 1u);
    // 99999999999999 is beyond INT_MAX, so it stops there; wrapping could have turned it into the
    // number of a real fish kind.
    EXPECT_EQ(read->tanks[0].items[0]->id, INT_MAX);
    EXPECT_EQ(read->tanks[0].items[0]->stage, 0);
    // The bad id and stage before it do not stop the remaining attributes of the same item from
    // being read.
    EXPECT_EQ(read->tanks[0].items[0]->age, 12.5f);
    const std::string log = Log();
    for (const char* logged : {"Attribute \"value\" of \"DataElem\"", "Attribute \"pollution\" of \"TankInfo\"",
                               "Attribute \"id\" of \"itemInfo\"", "Attribute \"stage\" of \"itemInfo\""})
        EXPECT_NE(log.find(logged), std::string::npos) << logged;
}

// Index 7 with two tanks must lead to tank 0 through both getters, so a caller gets a usable
// reference whatever number was set.
TEST_F(PlayerRecord, ACurrentTankIndexSetOutOfRangeFallsBackToTheFirstTank)
{
    auto player = ActivePlayer(2);
    player->SetCurrentTankNumber(7);
    EXPECT_EQ(&player->GetCurrentTankInfo(), &player->tanks[0]);
    EXPECT_EQ(player->GetCurrentTankId(), 0);

    // A new player has no tanks. Asking for the current one adds a tank with id 0, which is why
    // the size is 1 after the call; the getter can thus change the list.
    PlayerInfo empty("Reef");
    EXPECT_EQ(empty.GetCurrentTankInfo().id, 0);
    EXPECT_EQ(empty.tanks.size(), 1u);
}

// The file gives ids 4 and 1, but the tanks get 0 and 1 from their order. The id thereby stays
// equal to the index in the list.
TEST_F(PlayerRecord, ReadingATankTakesItsIndexFromItsPlaceAndSpeededLoadingSkipsItems)
{
    const std::string text = R"(<Player><TankInfos>
        <TankInfo id="4" background="A" bought="true" pollution="1.5"><itemInfo name="f" type="fish" id="0"/></TankInfo>
        <TankInfo id="1" background="B" bought="false" pollution="0" name="Second"/>
        </TankInfos><itemInfosBuffer><itemInfo name="Lamp" type="beauty" sizeMultiplier="1" x="0" y="0" z="0"/></itemInfosBuffer></Player>)";
    auto read = ReadBack(text);
    EXPECT_EQ(read->tanks[0].id, 0);
    EXPECT_EQ(read->tanks[1].id, 1);
    EXPECT_EQ(read->tanks[0].fishCount, 1);
    EXPECT_EQ(read->tanks[1].name, "Second");

    // The same text is read again with the flag on. The tanks still appear, but their items and
    // the inventory stay empty, and with no items read the fish count is 0 where it was 1 before.
    gameInfo.SetSpeedUpLoading(true);
    auto quick = ReadBack(text);
    EXPECT_TRUE(quick->tanks[0].items.empty());
    EXPECT_EQ(quick->tanks[0].fishCount, 0);
    EXPECT_TRUE(quick->itemInfosBuffer.empty());
}

// Reading with true turns inventory items into purchases. Palm occurs twice and gives one entry
// with count 2. Door is left out: its element says "beauty", but the decoration table lists it as
// "door", and the table decides.
TEST_F(PlayerRecord, TheTemplatesInventoryCountsAsBought)
{
    // The table has to be filled before Read, which looks the items up in it. Palm gets no theme
    // here, hence the empty theme expected below.
    GameInfoTestAccess::Decorations() = {Decoration("Palm", "beauty"),
                                         Decoration("Door", "door")};
    auto player = std::make_shared<PlayerInfo>("Reef");
    Xml::TiXmlElement element = ParsedElement(R"(<Player><itemInfosBuffer>
        <itemInfo name="Palm" type="beauty" sizeMultiplier="1" x="0" y="0" z="0"/>
        <itemInfo name="Door" type="beauty" sizeMultiplier="1" x="0" y="0" z="0"/>
        <itemInfo name="Palm" type="beauty" sizeMultiplier="1" x="0" y="0" z="0"/></itemInfosBuffer></Player>)");
    player->Read(&element, true);
    EXPECT_EQ(player->buyingInfo.size(), 1u);
    EXPECT_EQ(player->buyingInfo["Palm"].count, 2);
    EXPECT_EQ(player->buyingInfo["Palm"].theme, "");
}

TEST_F(PlayerRecord, ADecorationBoughtAndRemovedLeavesNoPurchase)
{
    GameInfoTestAccess::Decorations() = {Decoration("Palm", "beauty", "asia")};
    PlayerInfo player("Reef");
    player.AddBuyingInfo("Palm", "asia");
    // A name that is not in the decoration table adds no entry, so the size stays 1.
    player.AddBuyingInfo("Unknown", "asia");
    EXPECT_EQ(player.buyingInfo.size(), 1u);
    player.RemoveBuyingInfo("Palm");
    // The first removal takes the count from 1 to nothing and erases the entry; the second finds
    // none and must change nothing, without leaving a negative count behind.
    player.RemoveBuyingInfo("Palm");
    EXPECT_TRUE(player.buyingInfo.empty());
    // The space after "item" matters: without it the search would also match elements such as
    // itemInfo.
    EXPECT_EQ(Written(player).find("<item "), std::string::npos);
}

TEST_F(PlayerRecord, HintsBackgroundsAndUpgrades)
{
    PlayerInfo player("Reef");
    EXPECT_TRUE(player.NeedShowHint("bombs"));
    player.SetHintShown("bombs", true);
    EXPECT_FALSE(player.NeedShowHint("bombs"));
    player.SetHintShown("bombs", false);
    EXPECT_TRUE(player.NeedShowHint("bombs"));
    // This option overrules the single hints: even one that was never shown is no longer needed.
    player.setBool("OptionsShowHints", false);
    EXPECT_FALSE(player.NeedShowHint("anything"));

    EXPECT_FALSE(player.IsBackgroundBought("Cave"));
    // Asking about an unknown background adds an entry for it. The count is checked before the
    // next line, whose operator[] would create the entry by itself.
    ASSERT_EQ(player.backgrounds.count("Cave"), 1u);
    EXPECT_FALSE(player.backgrounds["Cave"]["Default"]);
    player.SetBackgroundUpgradeBought("Cave", "Moss");
    EXPECT_TRUE(player.IsBackgroundUpgradeBought("Cave", "Moss"));
}

// Covers an ordinary step, the wrap after the last level, very short and empty orders, and the
// play counters. The fixed seed makes the shuffle repeatable.
TEST_F(PlayerRecord, HiddenObjectLevelsStartOverReshuffledAfterTheLast)
{
    Core::SeedRand(7);
    PlayerInfo player("Reef");
    auto& order = player.iSpyInfo->levelOrder;
    order = {"l0", "l1", "l2", "l3", "l4", "l5", "l6", "l7", "l8", "l9"};
    // Copied before the wrap, because order refers to the live list that the reshuffle changes.
    const std::vector<std::string> lastFive(order.end() - 5, order.end());
    player.setInt("LevelNumber", 3);
    EXPECT_EQ(player.iSpyInfo->GetNextLevel(false, player), "l3");

    // With ten levels the last index is 9, so 10 is one past the end: the number returns to 0,
    // iter goes up to 1, the list is shuffled and its new first level is returned.
    player.setInt("LevelNumber", 10);
    std::string next = player.iSpyInfo->GetNextLevel(false, player);
    EXPECT_EQ(player.getInt("LevelNumber", -1), 0);
    EXPECT_EQ(player.iSpyInfo->iter, 1);
    EXPECT_EQ(next, order[0]);
    // The levels just played, l5 to l9, may not come up in the first five places, so those places
    // hold l0 to l4 in some order and a player does not meet a recent level again at once.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(std::count(lastFive.begin(), lastFive.end(), order[std::size_t(i)]), 0) << order[std::size_t(i)];

    // Too few levels to keep five aside: still one shuffled pass, no fault.
    order = {"a", "b"};
    player.iSpyInfo->Reshuffle();
    EXPECT_EQ(order.size(), 2u);
    order.clear();
    EXPECT_EQ(player.iSpyInfo->GetNextLevel(false, player), "");

    player.iSpyInfo->IncrementLevelCounter("x");
    player.iSpyInfo->IncrementLevelCounter("x");
    EXPECT_EQ(player.iSpyInfo->GetLevelCounter("x"), 2);
    EXPECT_EQ(player.iSpyInfo->GetLevelCounter("y"), 0);
    // The order is still empty here, so with true the answer comes from the counted levels and not
    // from the list.
    EXPECT_EQ(player.iSpyInfo->GetNextLevel(true, player), "x");
}

}  // namespace
