/*
 * Checks the Lua interface to the game state. The fixture binds the classes and publishes the
 * program's own gameInfo as a script global, so a test can act from a script and check the effect
 * in C++, or the other way round. The tables of calls pair an expression with its expected Lua
 * type. Run gives an empty string on success and a message on failure, which the tests use to tell
 * accepted calls from refused ones.
 */
#include "GameScriptFixture.h"

#include "app/EngineBindings.h"
#include "core/script/LuaBinding.h"
#include "state/StateBindings.h"

#include <fstream>
#include <iterator>

namespace {

// Adds the state bindings to the script fixture, so that its tests start with gameInfo already
// reachable from Lua.
class StateScript : public GameScriptTest {
protected:
    void SetUp() override
    {
        // The order matters: the base class prepares the script state first, then the engine and
        // state classes are bound, and the object is published last, when its class is known to
        // Lua.
        GameScriptTest::SetUp();
        Core::RegisterEngineBindings(L);
        Script::Module module(L);
        RegisterStateBindings(module);
        // Passes the address, not a copy, so scripts change the same object that the C++ checks
        // read.
        module.Global("gameInfo", &gameInfo);
    }
};

// One Lua expression with the type name that TypeOf must report for it.
struct Call {
    const char* expression;
    const char* resultType;  // "nil" for an operation without a result
};

// Every method of "GameInfo" with arguments of its script signature, in an
// order in which each call makes sense on the sample game.
const Call kGameInfoCalls[] = {
    {"gameInfo:getGlobalInt('n', 3)", "number"},
    {"gameInfo:getGlobalBool('b', true)", "boolean"},
    {"gameInfo:getGlobalFloat('f', 0.5)", "number"},
    {"gameInfo:getGlobalString('s', 'x')", "string"},
    {"gameInfo:setGlobalInt('n', 3)", "nil"},
    {"gameInfo:setGlobalBool('b', true)", "nil"},
    {"gameInfo:setGlobalFloat('f', 0.5)", "nil"},
    {"gameInfo:setGlobalString('s', 'x')", "nil"},
    {"gameInfo:getLocalInt('n', 3)", "number"},
    {"gameInfo:setLocalInt('n', 3)", "nil"},
    {"gameInfo:getLocalBool('b', false)", "boolean"},
    {"gameInfo:setLocalBool('b', true)", "nil"},
    {"gameInfo:getLocalString('s', 'x')", "string"},
    {"gameInfo:setLocalString('s', 'y')", "nil"},
    {"gameInfo:getLocalFloat('f', 1.5)", "number"},
    {"gameInfo:setLocalFloat('f', 1.5)", "nil"},
    {"gameInfo:GetMode()", "string"},
    {"gameInfo:GetGameMode()", "number"},
    {"gameInfo:IsScreensaver()", "boolean"},
    {"gameInfo:GetISpyPrefix()", "string"},
    {"gameInfo:SpeedUpLoading()", "boolean"},
    {"gameInfo:AssertWithLogging(true, 'fine')", "nil"},
    {"gameInfo:ApplyOptions()", "nil"},
    {"gameInfo:AfterLoadTexts()", "nil"},
    {"gameInfo:TutorialWasShow('intro')", "boolean"},
    {"gameInfo:TutorialSetShow('intro', true)", "nil"},
    {"gameInfo:SaveTankInfo()", "nil"},
    {"gameInfo:ContinueSavedGame()", "nil"},
    {"gameInfo:getGameTime()", "number"},
    {"gameInfo:AddNewPlayer('Bob')", "boolean"},
    {"gameInfo:DeletePlayer('Bob')", "nil"},
    {"gameInfo:setActivePlayer('Player')", "nil"},
    {"gameInfo:RenamePlayer('Player', 'Ann')", "nil"},
    {"gameInfo:NoPlayers()", "boolean"},
    {"gameInfo:getName()", "string"},
    {"gameInfo:getPlayerName(0)", "string"},
    {"gameInfo:getNumberOfPlayers()", "number"},
    {"gameInfo:isPlayerExist('Ann')", "boolean"},
    {"gameInfo:Save()", "boolean"},
    {"gameInfo:CurrentPlayerInfo()", "userdata"},
    {"gameInfo:GetFishSpecificAnimation(0, 'eat')", "string"},
    {"gameInfo:GetRandomNameNewDecoration(true)", "string"},
    {"gameInfo:Random('bag', 1, 3)", "number"},
    {"gameInfo:GetCostLevel('level')", "number"},
    {"gameInfo:GetCurrentTankPolution()", "number"},
    {"gameInfo:GetCurrentFishesCount()", "number"},
    {"gameInfo:IncreaseStat('Clicks', 2)", "nil"},
    {"gameInfo:LoadDescriptionInfo()", "nil"},
    {"gameInfo:ClearDescriptionInfo(true)", "nil"},
    {"gameInfo:GetViewLevelNumber('st010')", "number"},
};

// These expressions use a script global named player, which the test must set before it goes
// through the table.
const Call kPlayerInfoCalls[] = {
    {"player:getInt('n', 3)", "number"},     {"player:getBool('b', true)", "boolean"},
    {"player:getString('s', 'x')", "string"}, {"player:getFloat('f', 0.5)", "number"},
    {"player:setString('s', 'x')", "nil"},   {"player:setInt('n', 3)", "nil"},
    {"player:setBool('b', true)", "nil"},    {"player:setFloat('f', 0.5)", "nil"},
    {"player:GetCurrentTankId()", "number"}, {"player:IsAllAchievmensMaxStage()", "boolean"},
};

// Goes through both tables in order on one game, so earlier calls prepare later ones: Bob is added
// and then deleted, and Player is made active and renamed Ann before Ann is looked up. Moving an
// entry can therefore break others.
TEST_F(StateScript, EveryMethodTakesItsSignatureAndGivesItsResultType)
{
    LoadSampleGame();
    // The fixed count makes a dropped or added entry show up, so the table is not changed
    // unnoticed.
    EXPECT_EQ(std::size(kGameInfoCalls), 50u);
    for (const Call& call : kGameInfoCalls)
        EXPECT_EQ(TypeOf(call.expression), call.resultType) << call.expression;

    ASSERT_EQ(Run("player = gameInfo:CurrentPlayerInfo()"), "");
    EXPECT_EQ(std::size(kPlayerInfoCalls), 10u);
    for (const Call& call : kPlayerInfoCalls)
        EXPECT_EQ(TypeOf(call.expression), call.resultType) << call.expression;
    // Releases the script's hold on the profile before the state is checked from C++.
    Run("player = nil");

    // The calls reached the program's one game state.
    EXPECT_EQ(gameInfo.getName(), "Ann");
    // Bob was added and deleted again by the calls, so he must be gone, just as the single
    // IncreaseStat call of 2 must leave the statistic at exactly 2.
    EXPECT_FALSE(gameInfo.isPlayerExist("Bob"));
    EXPECT_TRUE(gameInfo.TutorialWasShow("intro"));
    EXPECT_EQ(gameInfo.GetStat("Clicks"), 2);
    EXPECT_EQ(gameInfo.getGlobalString("s", ""), "x");
    EXPECT_TRUE(std::ifstream(user.File("GameInfo.xml")).good());
}

// Covers swapped, absent and wrongly typed arguments, and a call with a dot, which passes no
// object. Lua by itself converts between numbers and strings, so '0' as an index or 5 as a name
// would slip through if the bindings did not check the exact type.
TEST_F(StateScript, ArgumentsOutsideTheSignatureAreScriptErrors)
{
    ActivePlayer();
    const char* calls[] = {
        "gameInfo:setLocalInt(5, 'k')",  "gameInfo:getGlobalInt('n')", "gameInfo:TutorialSetShow('a', 1)",
        "gameInfo:getPlayerName('0')",   "gameInfo.getName()",          "gameInfo:GetViewLevelNumber()",
        "gameInfo:CurrentPlayerInfo():getInt(1, 2)",
    };
    for (const char* call : calls)
        EXPECT_NE(Run(call), "") << call;
    // An unknown name must fail as well, and not quietly return nil, or a typing mistake in a
    // script would go unnoticed.
    EXPECT_NE(Run("gameInfo:getLocalInteger('k', 0)"), "") << "a misspelt method";
}

// Values cross in both directions: k is set through gameInfo and read through the profile, and
// Name the other way round. Both routes must therefore lead to one store.
TEST_F(StateScript, LocalScopeIsTheActivePlayersOwnStore)
{
    auto player = ActivePlayer();
    ASSERT_EQ(Run("gameInfo:setLocalInt('k', 5)\n"
                  "local info = gameInfo:CurrentPlayerInfo()\n"
                  "value = info:getInt('k', 0)\n"
                  "info:setString('Name', 'Nemo')\n"
                  "same = info == gameInfo:CurrentPlayerInfo()"),
              "");
    EXPECT_EQ(Number("value"), 5);
    // Two calls to CurrentPlayerInfo must give values that compare equal in Lua, so scripts can
    // test whether two handles mean the same profile. The boolean is read here as text.
    EXPECT_EQ(String("same"), "true");
    EXPECT_EQ(player->getInt("k", 0), 5);
    EXPECT_EQ(gameInfo.getLocalString("Name", ""), "Nemo");
}

TEST_F(StateScript, GlobalsAndModeReachTheProgramsGameState)
{
    gameInfo.SetGameMode(GameInfo::MODE_ISPY);
    gameInfo.setGlobalFloat("PriceToExp", 0.25f);
    ASSERT_EQ(Run("mode = gameInfo:GetGameMode()\n"
                  "factor = gameInfo:getGlobalFloat('PriceToExp', 0)\n"
                  "gameInfo:setGlobalBool('devMode', true)"),
              "");
    // The mode reaches the script as a plain number, and MODE_ISPY is 1, so scripts that compare
    // against that number depend on the order of the enum.
    EXPECT_EQ(Number("mode"), 1);
    // 0.25 is exact both as a float and as a Lua number, so a direct comparison holds.
    EXPECT_EQ(Number("factor"), 0.25);
    EXPECT_TRUE(gameInfo.getGlobalBool("devMode", false));
}

// The script shares ownership of the profile. Bob is made active first, then Player is deleted
// while the script still holds it, and a full garbage collection runs. Writing and reading through
// the held value must still work, and its memory may go only once held is set to nil.
TEST_F(StateScript, AProfileHeldByAScriptOutlivesItsDeletion)
{
    LoadSampleGame();
    ASSERT_EQ(Run("held = gameInfo:CurrentPlayerInfo()\n"
                  "gameInfo:AddNewPlayer('Bob')\n"
                  "gameInfo:setActivePlayer('Bob')\n"
                  "gameInfo:DeletePlayer('Player')\n"
                  "collectgarbage()\n"
                  "held:setInt('late', 7)\n"
                  "late = held:getInt('late', 0)\n"
                  "held = nil"),
              "");
    EXPECT_EQ(Number("late"), 7);
    // One player at the start, plus Bob, less the deleted one, leaves 1: the profile the script
    // held no longer counts as a player.
    EXPECT_EQ(gameInfo.getNumberOfPlayers(), 1);
    EXPECT_EQ(gameInfo.getLocalInt("late", 0), 0) << "the active profile is another one";
}

}  // namespace
