/*
 * Checks the game's Lua interface by running short scripts against real game objects. The fixture
 * builds the objects in C++, registers the bindings in the state L of its base class and hands the
 * objects over as globals. Tests run code with Run, which gives an empty text on success and an
 * error text otherwise, and read the results back from Lua globals with Number, String and TypeOf.
 * Tables of names drive a test that the interface is complete, and the other tests check values,
 * errors and identity. Scripts hold plain references, so those globals are cleared before the
 * objects behind them go.
 */
#include "../state/GameScriptFixture.h"

#include "app/GameBindings.h"
#include "app/ScriptFunctions.h"
#include "aquarium/ThreeD.h"
#include "aquarium/Velocity.h"
#include "fish/FishPath.h"
#include "core/script/LuaBinding.h"
#include "decor/BeautyMover.h"
#include "fish/Eyes.h"
#include "fish/Face.h"
#include "fish/Fins.h"
#include "fish/Fish.h"
#include "fish/FishPanelsManager.h"
#include "fish/GlobalAnimations.h"
#include "fish/Tail.h"
#include "gui/InputSystemImpl.h"

#include <memory>
#include <vector>

namespace {

// The game's binding, with a fish path and a velocity of the test's own as
// the globals "aFishPath" and "aVelocity" (scripts reach them through a fish).
class GameScript : public GameScriptTest {
protected:
    void SetUp() override
    {
        // The base class goes first because the lines below use its Lua state L.
        GameScriptTest::SetUp();
        // The classes are registered before any object of them is handed out as a global further
        // down.
        RegisterGameBindings(L);
        // Replaces the whole list with a single default description before any path or fish part
        // is made, so the tests do not depend on loaded game data.
        GameInfoTestAccess::Fishes() = {FishDescription()};
        path = std::make_unique<FishPath>(0, math::Vector3(500.0f, 300.0f, -400.0f), math::Vector3(1.0f, 0.0f, 0.0f),
                                          false);
        // Fish parts of a kind without a model, as a fish hands them to scripts.
        tail = std::make_shared<Tail>("clownfish", nullptr);
        fins = std::make_shared<Fins>("clownfish", nullptr);
        eyes = std::make_shared<Eyes>(nullptr, math::Vector3(0.0f, 0.0f, 1.0f), "clownfish");
        face = std::make_shared<Face>(nullptr);
        // The combined animation object takes the four parts made above, so it has to be built
        // after them. It expects them in the order face, fins, tail, eyes, which is not the order
        // in which they were made.
        global = std::make_shared<GlobalAnimations>(nullptr, face, fins, tail, eyes, 0);
        // The panels get a second path with the same starting values. The fixture's own path is
        // held by a unique_ptr and cannot be shared with them.
        panels = std::make_shared<FishPanelsManager>(std::make_shared<FishPath>(
            0, math::Vector3(500.0f, 300.0f, -400.0f), math::Vector3(1.0f, 0.0f, 0.0f), false));
        // Scripts receive raw pointers and own nothing. The fixture's members keep the objects
        // alive, so a new global here needs a member that outlives its use by scripts.
        Script::Module(L)
            .Global("aFishPath", path.get())
            .Global("aVelocity", &velocity)
            .Global("sampleTail", tail.get())
            .Global("sampleFins", fins.get())
            .Global("sampleEyes", eyes.get())
            .Global("sampleFace", face.get())
            .Global("sampleGlobalAnimations", global.get())
            .Global("samplePanels", panels.get())
            .Global("aFishPoint", &fishPoint);
    }
    // A fish of a kind without a model (its faults are logged), as "aFish".
    void MakeFish()
    {
        // SetUp leaves the fish null, and a test that uses "aFish" calls this first. The kind is
        // the same "clownfish" that the sample parts use.
        FishCreateInfo info;
        info.animationId = "clownfish";
        fish = Fish::Create(info);
        Script::Module(L).Global("aFish", fish.get());
    }
    // An empty decoration (its missing element is logged), handed out as a
    // tank item: "aDecoration".
    void MakeDecoration()
    {
        decoration = std::make_shared<BeautyMover>(nullptr, "beauty", "Shell", math::Vector3(), -1.0f, false, "");
        // The script gets a pointer to the base class, yet the class table below asks
        // "aDecoration" for BeautyMover's own methods. The binding therefore has to find the
        // object's real class behind the base pointer.
        Script::Module(L).Global("aDecoration", static_cast<BaseTankItem*>(decoration.get()));
    }
    // Undoes SetUp from the script side inwards: first the Lua references, then the fish, and last
    // the base fixture, whose state is still needed for the first step.
    void TearDown() override
    {
        // One assignment clears four globals while their objects still exist, so no script
        // variable is left pointing at the fish that is released next. The sample parts may stay,
        // since they are members and outlive TearDown.
        Run("aFishPath, aVelocity, aFish, aDecoration = nil, nil, nil, nil");
        fish.reset();
        GameScriptTest::TearDown();
    }

    std::unique_ptr<FishPath> path;
    // Held by value, so its address stays the same for the whole test. The first figure, 100, is
    // what Get() returns to a script before any change has taken effect.
    Velocity velocity{100.0f, 0.0f, 2000.0f};
    std::shared_ptr<Tail> tail;
    std::shared_ptr<Fins> fins;
    std::shared_ptr<Eyes> eyes;
    std::shared_ptr<Face> face;
    std::shared_ptr<GlobalAnimations> global;
    std::shared_ptr<FishPanelsManager> panels;
    // Null until MakeFish is called.
    std::shared_ptr<Fish> fish;
    // A script hands this to FishPointDescription(...) to get an object on which the methods can
    // be checked.
    Beauty::FishPointDescription fishPoint;
    std::shared_ptr<BeautyMover> decoration;
};

// The game's script interface by name. A class is checked on an object of
// it: `instance` is a script expression that gives one.
struct ScriptClass {
    // The global under which the class itself is found; a bound class shows up there as a table.
    const char* name;
    // This text is pasted in front of "." and a method name and evaluated anew for each method, so
    // it must be a complete Lua expression. "PeriodicEvent(0.25)", for example, makes a fresh
    // object for every lookup. It is null for a class that is not bound yet.
    const char* instance;
    // May be empty, in which case only the class table and the instance are checked.
    std::vector<const char*> methods;
};

// The names are compared letter by letter with what scripts call, so a spelling such as
// "GetCountOfBeuaty" is part of the interface and must stay as it is.
const char* const kFunctions[] = {
    "GetThemeItem", "MakeBuyNewTank", "GetCountOfTank", "MakeBuyNewFon", "GetCountOfFon", "GetCountOfPlant",
    "GetCountOfBeuaty", "IsPanelOnScreen", "GetMousePos", "StartTimer", "GetTime", "WriteVector3ToLog",
    "WriteFloatToLog", "WriteIntToLog", "WriteMessageToLog", "GetPrevTime", "GetCurTime", "checkBool", "assert",
    "LuaDoFile", "RandomFloat", "RandomInt",
};

// Some instances exist only after preparation: "gameInfo:CurrentPlayerInfo()" needs an active
// player, "aFish" needs MakeFish and "aDecoration" needs MakeDecoration. The containers are
// created by calling the class, as in "Fishes()". BaseTankItem lists no methods and uses a fish as
// its instance.
const ScriptClass kClasses[] = {
    {"InputSystemImpl", "mainInput", {"GetMousePos"}},
    {"GameInfo",
     "gameInfo",
     {"getGlobalInt",
      "getGlobalBool",
      "getGlobalFloat",
      "getGlobalString",
      "setGlobalInt",
      "setGlobalBool",
      "setGlobalFloat",
      "setGlobalString",
      "getLocalInt",
      "setLocalInt",
      "getLocalBool",
      "setLocalBool",
      "getLocalString",
      "setLocalString",
      "getLocalFloat",
      "setLocalFloat",
      "GetMode",
      "GetGameMode",
      "IsScreensaver",
      "GetISpyPrefix",
      "SpeedUpLoading",
      "AssertWithLogging",
      "ApplyOptions",
      "AfterLoadTexts",
      "TutorialWasShow",
      "TutorialSetShow",
      "SaveTankInfo",
      "ContinueSavedGame",
      "getGameTime",
      "AddNewPlayer",
      "DeletePlayer",
      "setActivePlayer",
      "RenamePlayer",
      "NoPlayers",
      "getName",
      "getPlayerName",
      "getNumberOfPlayers",
      "isPlayerExist",
      "Save",
      "CurrentPlayerInfo",
      "GetFishSpecificAnimation",
      "GetRandomNameNewDecoration",
      "Random",
      "GetCostLevel",
      "GetCurrentTankPolution",
      "GetCurrentFishesCount",
      "IncreaseStat",
      "LoadDescriptionInfo",
      "ClearDescriptionInfo",
      "GetViewLevelNumber"}},
    {"PlayerInfo",
     "gameInfo:CurrentPlayerInfo()",
     {"getInt", "getBool", "getString", "getFloat", "setString", "setInt", "setBool", "setFloat", "GetCurrentTankId",
      "IsAllAchievmensMaxStage"}},
    {"PeriodicEvent", "PeriodicEvent(0.25)", {"Update", "SetTimeLeft"}},
    {"FishPath",
     "aFishPath",
     {"Clear", "Empty", "Pos", "FaceDirection", "Length", "AddPoint", "AddRandomPoint", "AddRandomPointRotatedToUser",
      "TurnToPlayer", "TurnToVector", "TurnToHorizontal", "StopTurning"}},
    {"Velocity",
     "aVelocity",
     {"Set", "Get", "Clear", "Empty", "Push_CHANGING_METHOD_EASE", "Push_CHANGING_METHOD_NONE",
      "Push_CHANGING_METHOD_STOPPING_FUNCTION"}},
    {"ThreeD",
     "_3D",
     {"GetAllowedFishPos", "Get3DScreenPosFrom2DScreenPos", "Get3DScreenPosFrom3DSpacePos",
      "Get2DScreenPosFrom3DSpacePos", "GetFishZFar", "GetMinViewPoint", "GetMaxViewPoint", "GetRandomFishPos",
      "GetRandomNearFishPos"}},
    {"Tail", "sampleTail", {"Set_STATE_NORMAL_MOVE", "Set_STATE_WAIT_POSE"}},
    {"Fins",
     "sampleFins",
     {"Set_STATE_NORMAL_MOVE", "Set_STATE_NORMAL_MOVE2", "Set_STATE_WAIT_POSE", "Set_STATE_PARALLEL_TO_THE_BODY"}},
    {"Eyes",
     "sampleEyes",
     {"SetPointToLookAt", "SetNextPointToLookAt", "SetTurningDirection", "SetNextTurningDirection",
      "AddNextTurningDirectionToQueue", "GetTurningDirectionsQueueSize", "SetTurningDuration",
      "Add_STATE_EYES_TURNING", "Add_STATE_LOOKING_AT_THE_POINT", "Set_STATE_EYES_TURNING",
      "Set_STATE_LOOKING_AT_THE_POINT", "Add_STATE_LOOKING_AT_THE_CURSOR", "Set_STATE_LOOKING_AT_THE_CURSOR",
      "GetEyesDirection"}},
    {"Face",
     "sampleFace",
     {"Add_STATE_BLINK",       "Set_STATE_BLINK",      "Add_STATE_NORMAL",      "Set_STATE_NORMAL",
      "Add_STATE_TAKE_FOOD",   "Set_STATE_TAKE_FOOD",  "Add_STATE_CHEW_FOOD",   "Set_STATE_CHEW_FOOD",
      "Add_STATE_EYES_CLOSED", "Set_STATE_EYES_CLOSED", "Add_STATE_SURPRISE",   "Set_STATE_SURPRISE",
      "Add_STATE_SCARE",       "Set_STATE_SCARE",      "Add_STATE_ANGER",       "Set_STATE_ANGER",
      "Add_STATE_SMILE",       "Set_STATE_SMILE",      "Add_STATE_BIG_SMILE",   "Set_STATE_BIG_SMILE",
      "Add_STATE_SAD",         "Set_STATE_SAD"}},
    {"GlobalAnimations", "sampleGlobalAnimations", {"Finished", "Set_STATE_DEFAULT", "SetState"}},
    {"FishPanelsManager",
     "samplePanels",
     {"Empty", "ClearMouthQueue", "AddMouthParticleEffectToQueue", "AddMouthSpeechBalloonToQueue",
      "AddThinkBallonToQueue", "AddToQueueThinkBalloonAboutDecor", "SetShiftBaloon", "AddPauseToQueue",
      "RemoveFishPanel"}},
    {"Fish",
     "aFish",
     {"AddActionToQueue",
      "ReplaceFirstActionOfQueue",
      "AddActionToQueueWithVar",
      "AddActionToQueue_GoToNextDialogScene",
      "AddActionToQueue_ShowGlobalAnim",
      "AddActionToQueue_AddTalkText",
      "AddActionToQueue_WaitDialog",
      "AddActionToQueue_AddTalkTimeText",
      "AddActionToQueue_GlobalAnimation",
      "AddActionToQueue_AddMimic",
      "AddActionToQueue_SetMimic",
      "AddActionToQueue_TurningOnVector",
      "AddActionToQueue_TurningToVector",
      "AddActionToQueue_EyesTurning",
      "AddActionToQueue_TurningToPlayer",
      "AddActionToQueue_TurningToHorizontal",
      "SetPosition",
      "MoveTo",
      "AddActionToQueue_AddMovePoint",
      "AddEndMessageToLastAction",
      "AcceptMessage",
      "ClearAllActions",
      "AddActionToQueue_WaitOtherPerson",
      "ClearActionsQueue",
      "IsLookAtDecoration",
      "IsFishSeen",
      "IsLastBuy",
      "WaitDialog",
      "InDialog",
      "IsSpeaking",
      "IsThinking",
      "IsLookAtDecorationId",
      "IsFishSeenInPoint",
      "MouseOver",
      "IsSameGregarious",
      "SetBehaviour",
      "GetHunger",
      "GetTimeFromEating",
      "GetCountClick",
      "GetActionsQueueSize",
      "GetIndex",
      "GetCurrentActionInitFunctionName",
      "GetBehaviour",
      "GetAnimationId",
      "GetNextActionVariableSet",
      "GetPath",
      "GetTail",
      "GetFins",
      "GetEyes",
      "GetFace",
      "GetV",
      "GetGlobalAnimations",
      "GetFishPanelsManager",
      "Set_FLAG_FIXING_TRAJECTORY",
      "Set_FLAG_EYES_TURNING",
      "Set_FLAG_BLINKING",
      "Set_FLAG_RETURNING_TO_SCREEN",
      "SetGregariousSwimming"}},
    {"Fishes", "Fishes()", {"at", "size", "empty", "push_back", "clear", "getByDialogIndex"}},
    {"FoodPieces", "FoodPieces()", {"at", "size", "empty", "push_back", "clear"}},
    {"Decorations", "Decorations()", {"at", "size", "empty", "push_back", "clear"}},
    {"XpStars", "XpStars()", {"at", "size", "empty", "push_back", "clear"}},
    {"TankCoins", "TankCoins()", {"at", "size", "empty", "push_back", "clear"}},
    {"BaseTankItem", "aFish", {}},
    {"FishPointDescription",
     "FishPointDescription(aFishPoint)",
     {"GetPos", "GetDirection", "GetLookTo", "GetEventName"}},
    {"BeautyMover",
     "aDecoration",
     {"GetFishPointDescription", "GetFishPointDescriptionsSize", "GetUniqueId", "WaitForFish", "StopWaitingForFish",
      "IsAllocationBad", "InStateNormal", "WaitingForFish", "GetId"}},
};

// The test over this list asks only that the names are not nil. The values of the two modes are
// pinned in a test of their own.
const char* const kGlobals[] = {"gameInfo", "_3D", "mainInput", "MODE_MATCH3", "MODE_ISPY"};

// Names of the game's script interface that are bound by a later subsystem
// (the game widget kit, the fish, the aquarium and the decorations), each
// with its subsystem's registration. When one becomes bound, move it to the
// lists above.
const std::vector<const char*> kLaterFunctions = {};

// These entries need neither an instance nor methods, because the test looks only at whether the
// name is still nil.
const ScriptClass kLaterClasses[] = {
    {"FoodPiece", nullptr, {}},
    {"XpStar", nullptr, {}},
};

// A vector rather than an array, since C++ has no arrays of length zero. std::size works on both,
// so the totals below need no special case.
const std::vector<const char*> kLaterGlobals = {};

TEST_F(GameScript, EveryNameOfTheInterfaceIsBoundOrLeftToItsSubsystem)
{
    // The player, the fish and the decoration must exist before the loops, because the instance
    // expressions in the class table refer to them.
    ActivePlayer();
    MakeFish();
    MakeDecoration();
    // Each total adds the bound and the later names, for classes 22 + 2 = 24. Moving a name from
    // one list to the other keeps the sum, while dropping one or adding one without changing the
    // number fails here.
    EXPECT_EQ(std::size(kFunctions) + std::size(kLaterFunctions), 22u);
    EXPECT_EQ(std::size(kClasses) + std::size(kLaterClasses), 24u);
    EXPECT_EQ(std::size(kGlobals) + std::size(kLaterGlobals), 5u);

    for (const char* name : kFunctions)
        EXPECT_EQ(TypeOf(name), "function") << name;
    for (const ScriptClass& bound : kClasses) {
        EXPECT_EQ(TypeOf(bound.name), "table") << "class " << bound.name;
        // ASSERT rather than EXPECT: if the expression gives no object, looking up methods on it
        // would only add a row of script errors that hide the cause.
        ASSERT_EQ(TypeOf(bound.instance), "userdata") << bound.instance;
        // The lookup uses a dot, as in "Fishes().at", which reads the method as a field without
        // calling it. No arguments are needed and nothing in the game changes.
        for (const char* method : bound.methods)
            EXPECT_EQ(TypeOf(std::string(bound.instance) + "." + method), "function") << bound.name << ":" << method;
    }
    for (const char* name : kGlobals)
        EXPECT_NE(TypeOf(name), "nil") << name;

    // The check is turned round for the later names. It fails as soon as one of them gets bound,
    // and the message says which list to move it to.
    for (const char* name : kLaterFunctions)
        EXPECT_EQ(TypeOf(name), "nil") << name << " is bound now: move it to the bound functions";
    for (const ScriptClass& later : kLaterClasses)
        EXPECT_EQ(TypeOf(later.name), "nil") << later.name << " is bound now: move it to the bound classes";
    for (const char* name : kLaterGlobals)
        EXPECT_EQ(TypeOf(name), "nil") << name << " is bound now: move it to the bound globals";
}

TEST_F(GameScript, TheTankViewFishPathAndVelocityAnswerScripts)
{
    // The script reduces each point to single numbers, since the checks read plain globals. The x
    // of 100.5 tells the two point classes apart: going through an IPoint would lose the half and
    // give 100.
    ASSERT_EQ(Run("far = _3D:GetFishZFar()\n"
                  "fromF = _3D:Get3DScreenPosFrom2DScreenPos(FPoint(100.5, 200))\n"
                  "fromI = _3D:Get3DScreenPosFrom2DScreenPos(IPoint(100, 200))\n"
                  "fx, ix = fromF.x, fromI.x\n"
                  "seen = _3D:Get2DScreenPosFrom3DSpacePos(Vector3(512, 0, 0))\n"
                  "sx, sy = seen.x, seen.y\n"
                  "allowedY = _3D:GetAllowedFishPos(Vector3(1, 10, 2)).y\n"
                  "minY = _3D:GetMinViewPoint(0).y"),
              "");
    EXPECT_NEAR(Number("far"), -1406.708, 1e-3);
    EXPECT_NEAR(Number("fx"), 100.5, 1e-4) << "an FPoint reaches the FPoint operation";
    EXPECT_NEAR(Number("ix"), 100.0, 1e-4);
    // At depth 0 the space and screen coordinates agree, so the point (512, 0, 0) appears at x
    // 512, y 0.
    EXPECT_NEAR(Number("sx"), 512.0, 1e-3);
    EXPECT_NEAR(Number("sy"), 0.0, 1e-3);
    // The y of 10 lies below the view's lower limit and is raised to it, 50. The same limit comes
    // back from GetMinViewPoint on the next line.
    EXPECT_EQ(Number("allowedY"), 50.0);
    EXPECT_EQ(Number("minY"), 50.0);
    // Drops the points from the globals once their numbers have been read.
    Run("fromF, fromI, seen = nil, nil, nil");

    // The path's operations of its base reach the fish path's own.
    path->SetPos(math::Vector3(300.0f, 200.0f, -3000.0f));
    // The order of the calls matters: the position is read before a point is added, Empty() is
    // read once before and once after Clear(), and the velocity is asked right after the push,
    // with no update in between.
    ASSERT_EQ(Run("z = aFishPath:Pos().z\n"
                  "aFishPath:AddPoint(Vector3(300, 200, -3000), Vector3(0, 0, 0))\n"
                  "empty, length = aFishPath:Empty(), aFishPath:Length()\n"
                  "aFishPath:TurnToPlayer(1)\n"
                  "aFishPath:Clear()\n"
                  "cleared = aFishPath:Empty()\n"
                  "aVelocity:Push_CHANGING_METHOD_EASE(300, 1, 0, 0)\n"
                  "changing, speed = aVelocity:Empty(), aVelocity:Get()"),
              "");
    // The position was set to z = -3000, but the script reads a value between -1600 and -1500. A
    // call that reached the base class's plain position would give -3000.
    EXPECT_LT(Number("z"), -1500.0) << "softened";
    EXPECT_GT(Number("z"), -1600.0);
    EXPECT_EQ(String("empty"), "false");
    EXPECT_GE(Number("length"), 0.0);
    EXPECT_EQ(String("cleared"), "true");
    EXPECT_EQ(String("changing"), "false");
    // The pushed change is waiting, so Empty() is false, but no time has passed and the speed is
    // still the 100 it was constructed with.
    EXPECT_EQ(Number("speed"), 100.0);
    // The C++ object shows the pushed change too, so the script worked on the fixture's velocity
    // and not on a copy.
    EXPECT_FALSE(velocity.Empty());
}

TEST_F(GameScript, MethodsBelongToTheirOwnClassOnly)
{
    ActivePlayer();
    // Reading a missing method with a dot gives nil instead of an error, so its absence can be
    // tested directly. getInt belongs to the player and getLocalInt to the game, and neither may
    // appear on the other.
    EXPECT_EQ(TypeOf("gameInfo.getInt"), "nil");
    EXPECT_EQ(TypeOf("gameInfo:CurrentPlayerInfo().getLocalInt"), "nil");
    EXPECT_EQ(TypeOf("mainInput.getGlobalInt"), "nil");
}

TEST_F(GameScript, ModesAndTheLocalScopeInTheMainState)
{
    ActivePlayer();
    // Going through both modes checks each comparison with both outcomes, so a constant that
    // matched every mode would be caught.
    for (int mode : {GameInfo::MODE_MATCH3, GameInfo::MODE_ISPY}) {
        gameInfo.SetGameMode(mode);
        ASSERT_EQ(Run("isMatch3 = gameInfo:GetGameMode() == MODE_MATCH3\n"
                      "isISpy = gameInfo:GetGameMode() == MODE_ISPY"),
                  "");
        EXPECT_EQ(String("isMatch3"), mode == GameInfo::MODE_MATCH3 ? "true" : "false");
        EXPECT_EQ(String("isISpy"), mode == GameInfo::MODE_ISPY ? "true" : "false");
    }
    // Fixes the numbers behind the constants, which the comparisons above would not notice if both
    // sides changed together.
    EXPECT_EQ(Number("MODE_MATCH3"), 0);
    EXPECT_EQ(Number("MODE_ISPY"), 1);

    // A local value set through the game must be readable from the active player under the same
    // key, which shows that both names lead to one store.
    ASSERT_EQ(Run("gameInfo:setLocalInt('k', 5)\n"
                  "k = gameInfo:CurrentPlayerInfo():getInt('k', 0)"),
              "");
    EXPECT_EQ(Number("k"), 5);
}

TEST_F(GameScript, NextTankAtAPriceEqualToTheMoney)
{
    auto player = ActivePlayer();
    // With the first tank already bought, the second entry of the price list, at 1000, is the one
    // that decides.
    player->tanks[0].bought = true;
    player->setInt("Rank", 3);
    GameInfoTestAccess::TankPrices() = {{0, 6, 0}, {1000, 8, 2}};
    // Only the money differs between the two runs, so the change in the answer comes from the
    // price comparison. That comparison is strict: 1000 against a price of 1000 gives false, 1001
    // gives true.
    player->setInt("Money", 1000);
    ASSERT_EQ(Run("atPrice = MakeBuyNewTank()"), "");
    player->setInt("Money", 1001);
    ASSERT_EQ(Run("oneMore = MakeBuyNewTank()"), "");
    EXPECT_EQ(String("atPrice"), "false");
    EXPECT_EQ(String("oneMore"), "true");
}

TEST_F(GameScript, GameObjectsAreReferencesNotCopies)
{
    // Both writes are read back from the C++ object below. If handing gameInfo to Lua or assigning
    // it to "alias" made a copy, the value would stay in the copy and the default 0 would come
    // back.
    ASSERT_EQ(Run("gameInfo:setGlobalInt('fromScript', 4)\n"
                  "local alias = gameInfo\n"
                  "alias:setGlobalInt('fromAlias', 6)\n"
                  "mouse = mainInput:GetMousePos()\n"
                  "mouse2 = GetMousePos()"),
              "");
    EXPECT_EQ(gameInfo.getGlobalInt("fromScript", 0), 4);
    EXPECT_EQ(gameInfo.getGlobalInt("fromAlias", 0), 6);
    // The position is compared with what the input system reports instead of a fixed number, so
    // the test holds wherever the pointer is. The method and the free function must both agree
    // with it.
    const IPoint native = Core::inputSystem.GetMousePos();
    ASSERT_EQ(Run("mx, my, mx2, my2 = mouse.x, mouse.y, mouse2.x, mouse2.y"), "");
    EXPECT_EQ(Number("mx"), native.x);
    EXPECT_EQ(Number("my"), native.y);
    EXPECT_EQ(Number("mx2"), native.x);
    EXPECT_EQ(Number("my2"), native.y);
    Run("mouse, mouse2 = nil, nil");
}

TEST_F(GameScript, ScriptFunctionsTakeTheirArgumentsAndGiveTheirResults)
{
    auto player = ActivePlayer();
    // Stored on the player so that GetPrevTime() has a known hour to give back.
    player->setInt("Hour", 7);
    // This becomes the only decoration known to the game, so GetThemeItem('Shell') has to find it
    // by name and answer with its theme, "Sea".
    DecorationDescription shell;
    shell.name = "Shell";
    shell.type = "beauty";
    shell.theme = "Sea";
    GameInfoTestAccess::Decorations() = {shell};
    // The script runs as one piece, so an empty result means that every call in it accepted its
    // arguments. Of the four counts only the one for tanks is compared below.
    ASSERT_EQ(Run("theme = GetThemeItem('Shell')\n"
                  "tanks, fons, plants, beauties = GetCountOfTank(), GetCountOfFon(), GetCountOfPlant(), "
                  "GetCountOfBeuaty()\n"
                  "panels, fon = IsPanelOnScreen(), MakeBuyNewFon()\n"
                  "StartTimer()\n"
                  "GetTime('t')\n"
                  "WriteVector3ToLog('v', Vector3(1, 2.5, -3))\n"
                  "WriteFloatToLog('f', 0.5)\n"
                  "WriteIntToLog('i', 3)\n"
                  "WriteMessageToLog('hello from a script')\n"
                  "hour = GetPrevTime():getInt('Hour')\n"
                  "minute = GetCurTime():getInt('Minute')"),
              "");
    EXPECT_EQ(String("theme"), "Sea");
    EXPECT_EQ(String("tanks"), "0");
    EXPECT_EQ(String("panels"), "false");
    EXPECT_EQ(String("fon"), "false");
    EXPECT_EQ(Number("hour"), 7);
    // The current minute comes from the running clock, so no exact value can be expected.
    EXPECT_GE(Number("minute"), 0);
    // Whole components are written without decimals: the vector (1, 2.5, -3) gives "1, 2.5, -3"
    // after its label.
    EXPECT_NE(Logged().find("v: 1, 2.5, -3"), std::string::npos);
    EXPECT_NE(Logged().find("hello from a script"), std::string::npos);

    // Each call is wrong in its own way: a missing argument, a word for a whole number, three
    // numbers for a vector, a missing label, and a number for a truth value. All of them must
    // raise a script error and not be converted silently.
    for (const char* wrong : {"GetThemeItem()", "WriteIntToLog('i', 'three')", "WriteVector3ToLog('v', 1, 2, 3)",
                              "GetTime()", "checkBool(1)"})
        EXPECT_NE(Run(wrong), "") << wrong;
}

TEST_F(GameScript, AssertAndCheckBoolReportNothing)
{
    // Lua's standard assert would raise an error on false and end the script. Under the game's
    // binding the script runs on, and "reached" proves that the lines after the false conditions
    // were executed.
    ASSERT_EQ(Run("assert(false)\ncheckBool(false)\nassert(true)\nreached = true"), "");
    EXPECT_EQ(String("reached"), "true");
    EXPECT_EQ(Logged().find("ERROR"), std::string::npos);
}

TEST_F(GameScript, LuaDoFileRunsAScriptFile)
{
    TestSupport::WriteWholeFile(user.File("part.lua"), "fromFile = (fromFile or 0) + 1\n");
    // The file adds one to its own global, so two calls give 2. The file is run again each time,
    // without the caching that Lua's require does, and it shares its globals with the caller. The
    // path is pasted between single quotes, where a backslash would start an escape.
    ASSERT_EQ(Run("LuaDoFile('" + user.File("part.lua") + "')\nLuaDoFile('" + user.File("part.lua") + "')"), "");
    EXPECT_EQ(Number("fromFile"), 2);
}

TEST_F(GameScript, TheEnginesBindingIsThere)
{
    // These names come from the engine and not from the lists above. Registering the game's
    // binding must leave them reachable in the same state.
    for (const char* name : {"Screen", "Sound", "messageManager", "luaThreadManager", "VariableSet", "IPoint", "FPoint",
                             "Vector3", "Message", "SetMaxFps", "Include"})
        EXPECT_NE(TypeOf(name), "nil") << name;
}

// Where one script name has an overload for an FPoint and one for an
// IPoint, the argument's class chooses, whichever was registered first.
struct View {};

TEST_F(GameScript, PointOverloadsAreChosenByTheArgumentsClass)
{
    Script::Module module(L);
    // "Project" registers the IPoint form first and "Unproject" the FPoint form first. If the
    // order decided, one of the two would give the wrong text. The FPoint forms multiply by ten so
    // that the fraction survives the cut to int: 2.5 becomes 25, where a point rounded on the way
    // would give 20 or 30.
    module.Class<View>("View")
        .Method("Project", [](View&, const IPoint& p) { return "int " + std::to_string(p.x); })
        .Method("Project", [](View&, const FPoint& p) { return "float " + std::to_string(int(p.x * 10)); })
        .Method("Unproject", [](View&, const FPoint& p) { return "float " + std::to_string(int(p.x * 10)); })
        .Method("Unproject", [](View&, const IPoint& p) { return "int " + std::to_string(p.x); });
    View view;
    module.Global("view", &view);
    // FPoint(IPoint(7, 1)) is an FPoint by class although its values are whole, so it must take
    // the float form and give 70.
    ASSERT_EQ(Run("results = {\n"
                  "  view:Project(IPoint(3, 4)), view:Project(FPoint(2.5, 1)), view:Project(FPoint(IPoint(7, 1))),\n"
                  "  view:Unproject(IPoint(3, 4)), view:Unproject(FPoint(2.5, 1))}\n"
                  "text = table.concat(results, '|')"),
              "");
    EXPECT_EQ(String("text"), "int 3|float 25|float 70|int 3|float 25");
    // A class that fits neither overload must be an error, and on the next line two loose numbers
    // must not be gathered into a point.
    EXPECT_NE(Run("view:Project(Vector3(1, 2, 3))"), "");
    EXPECT_NE(Run("view:Project(3, 4)"), "");
    // "view" refers to a local variable of this test, so the global is cleared before that
    // variable goes out of scope.
    Run("view, results = nil, nil");
}

}  // namespace
