/*
 * Checks the tables that belong to levels: bonuses, level numbers, bonus level files, chip sets,
 * description texts, artefacts and the parameters a Lua function supplies. Most tests write a
 * small file, call the matching loader and compare what the lookups return, including for indexes
 * and names the file does not have. Two of them also set up a global service, a render device or
 * the script runtime, and take it down again at the end.
 */
#include "GameFilesFixture.h"

#include "core/script/LuaRuntime.h"
#include "core/xml/XmlReaders.h"
#include "render/RecordingRenderDevice.h"
#include "resources/ResourceManager.h"

namespace {

using TestSupport::ReadWholeFile;

using LevelTables = GameFilesTest;

TEST_F(LevelTables, ALevelsBonusIsThatOfTheNearestIndexBelow)
{
    // Before any table is loaded the bonus is 0.
    EXPECT_EQ(gameInfo.GetLevelBonus(3), 0);
    Install("LevelBonus.xml", R"(<b><Level index="5" bonus="50"/><Level index="10" bonus="100"/>
        <Level index="10" bonus="120"/></b>)");
    gameInfo.LoadLevelBonuses();
    // Level 9 takes the 50 of index 5, and level 1, below the lowest index, takes it too. Index 10
    // appears twice and the later 120 wins.
    const std::pair<int, int> cases[] = {{1, 50}, {5, 50}, {9, 50}, {10, 120}, {500, 120}};
    for (const auto& [level, bonus] : cases)
        EXPECT_EQ(gameInfo.GetLevelBonus(level), bonus) << level;
}

TEST_F(LevelTables, Match3LevelNumbersAcrossJourneysAndBonusLevels)
{
    // Built before the lookups, which turn names such as "st010" into numbers. The names end at
    // st150; anything beyond gives -1.
    gameInfo.BuildMatch3LevelNumbers();
    auto player = ActivePlayer();
    EXPECT_EQ(gameInfo.GetCurrentLevelId("st010"), 10);
    EXPECT_EQ(gameInfo.GetCurrentLevelId("st150"), 150);
    EXPECT_EQ(gameInfo.GetCurrentLevelId("st151"), -1);
    player->setString("Match3:LevelId", "st010");
    player->setInt("Match3:Journey", 1);
    // Without an argument the level comes from the player's Match3:LevelId. In journey 1 level 10
    // is shown as 136, so the shown number goes on counting across journeys.
    EXPECT_EQ(gameInfo.GetViewLevelNumber(), 136);
    gameInfo.setGlobalBool("IsBonusLevel", true);
    player->setInt("BonusLevel", 4);
    // On a bonus level the name no longer matters: both lookups return the player's BonusLevel.
    EXPECT_EQ(gameInfo.GetCurrentLevelId("st010"), 4);
    EXPECT_EQ(gameInfo.GetViewLevelNumber("st010"), 4);
}

TEST_F(LevelTables, BonusLevelNumbersWrapAndMissingFilesLeadToTheFirst)
{
    // Only the first and the last of the 45 files exist, with numbers padded to three digits.
    for (int n : {1, 45})
        Install("Match3Levels/bonus_st" + std::string(n < 10 ? "00" : "0") + std::to_string(n) + ".xml", "<Level/>");
    int n = 0;
    // The number is passed by reference and corrected along with the name: 0 wraps to 45 and 46
    // wraps to 1. For 7, which is in range but has no file, both fall back to level 1.
    EXPECT_EQ(gameInfo.GetBonusLevelFileName(n), "bonus_st045");
    EXPECT_EQ(n, 45);
    n = 46;
    EXPECT_EQ(gameInfo.GetBonusLevelFileName(n), "bonus_st001");
    EXPECT_EQ(n, 1);
    n = 7;
    EXPECT_EQ(gameInfo.GetBonusLevelFileName(n), "bonus_st001");
    EXPECT_EQ(n, 1);
    gameInfo.SetCollectorsEdition(true);
    // The collector's edition takes its count from this variable, so 0 now wraps to 100 instead of
    // 45.
    gameInfo.setGlobalInt("ConutBonusLevelsCE", 100);
    n = 0;
    gameInfo.GetBonusLevelFileName(n);
    EXPECT_EQ(n, 1);  // bonus_st100 is missing
}

TEST_F(LevelTables, ChipSetsOfTheEditorSurviveASave)
{
    Install("ChipSets.xml", R"(<root><chipSet id="1"><chip number="2"/><chip number="3"/></chipSet>
        <chipSet id="4"><chip number="0"/></chipSet></root>)");
    gameInfo.LoadChipSets();
    gameInfo.AddChipSet(3);
    // The highest id was 4, so the new set becomes 5, and it holds five chips of kind 3.
    EXPECT_EQ(gameInfo.GetChipSets().at(5), std::vector<int>(5, 3));
    gameInfo.SetChip(1, 1, 9);
    // Set 1 has only two chips, so position 7 is refused and logged; set 8 does not exist, and the
    // call must not create it.
    gameInfo.SetChip(1, 7, 9);
    gameInfo.SetChip(8, 0, 9);
    // Has to be a copy: the sets are cleared below through the reference that GetChipSets returns.
    const auto saved = gameInfo.GetChipSets();
    ASSERT_TRUE(gameInfo.SaveChipSets());
    gameInfo.GetChipSets().clear();
    gameInfo.LoadChipSets();
    EXPECT_EQ(gameInfo.GetChipSets(), saved);
    EXPECT_EQ(gameInfo.GetChipSets().at(1), (std::vector<int>{2, 9}));
    EXPECT_NE(Log().find("No chip 7 in chip set 1"), std::string::npos);
}

TEST_F(LevelTables, TheDescriptionDocumentIsReadAgainInDeveloperMode)
{
    EXPECT_EQ(gameInfo.GetDescriptionInfo("Tank"), nullptr);
    Install("TankMatch3Settings.xml", R"(<s><info name="Tank" text="one"/></s>)");
    gameInfo.LoadDescriptionInfo();
    ASSERT_NE(gameInfo.GetDescriptionInfo("Tank"), nullptr);
    EXPECT_EQ(gameInfo.GetDescriptionInfo("Other"), nullptr);

    gameInfo.setGlobalBool("devMode", true);
    gameInfo.ClearDescriptionInfo(false);
    Install("TankMatch3Settings.xml", R"(<s><info name="Tank" text="two"/></s>)");
    // In developer mode each lookup reads the file anew, so edits show without a restart. The text
    // is taken at once, since a node from an earlier call may not outlast the next reading.
    EXPECT_EQ(Xml::ReadString(gameInfo.GetDescriptionInfo("Tank"), "text"), "two");
    Install("TankMatch3Settings.xml", R"(<s><info name="Tank" text="three"/></s>)");
    EXPECT_EQ(Xml::ReadString(gameInfo.GetDescriptionInfo("Tank"), "text"), "three");

    // With true the document stays gone, even though developer mode is on and the file is still
    // there.
    gameInfo.ClearDescriptionInfo(true);
    EXPECT_EQ(gameInfo.GetDescriptionInfo("Tank"), nullptr);
}

TEST_F(LevelTables, ArtefactsTakeTheirThreePictures)
{
    Render::RecordingRenderDevice device;
    Render::RenderDeviceInterface* previous = Render::device;
    // Loading textures needs a device, so a recording one stands in until the end of the test.
    Render::device = &device;
    Install("Artefacts.xml", R"(<a><Artefact nameTextId="Ring" textureId="RingTex" price="200"/></a>)");
    gameInfo.LoadArtefacts();
    // Loading twice must leave one entry for the ring, not two.
    gameInfo.LoadArtefacts();
    ASSERT_EQ(gameInfo.GetArtefacts().size(), 1u);
    const ArtefactDescription& ring = gameInfo.GetArtefacts().at("Ring");
    EXPECT_EQ(ring.price, 200);
    ASSERT_NE(ring.texture, nullptr);
    EXPECT_NE(ring.texture, ring.inGroundTexture);
    EXPECT_NE(ring.inGroundTexture, ring.glowTexture);
    // The texture name is the textureId with "InGround" added.
    EXPECT_EQ(ring.inGroundTexture, Core::resourceManager.GetTexture("RingTexInGround"));
    Render::device = previous;
}

TEST_F(LevelTables, TheHiddenObjectParametersComeFromTheScript)
{
    Core::CreateLuaRuntime();
    auto player = ActivePlayer();
    // This number is what the script function receives as its level.
    player->setInt("AbsoluteLevelNumber", 6);
    Core::LuaDoString("function GetISpyParameters(level) return { level = level, time = 1.5, name = 'cave' } end");
    gameInfo.UpdateISpyParameters();
    // A copy, so it has to be fetched again after each update below.
    VariableSet parameters = gameInfo.CopyISpyParameters();
    EXPECT_EQ(parameters.getInt("level"), 6);
    EXPECT_FLOAT_EQ(parameters.getFloat("time"), 1.5f);
    EXPECT_EQ(parameters.getString("name"), "cave");

    // A failing call or a result of another kind keeps the previous set.
    for (const char* broken : {"function GetISpyParameters(level) error('no level data') end",
                               "function GetISpyParameters(level) return 7 end",
                               "GetISpyParameters = nil"}) {
        Core::LuaDoString(broken);
        gameInfo.UpdateISpyParameters();
        parameters = gameInfo.CopyISpyParameters();
        EXPECT_EQ(parameters.getInt("level"), 6) << broken;
        EXPECT_EQ(parameters.getString("name"), "cave") << broken;
    }
    EXPECT_NE(Log().find("LUA: Error in call GetISpyParameters"), std::string::npos);
    // The runtime is global and was created by this test, so it is also destroyed here.
    Core::DestroyLuaRuntime();
}

}  // namespace
