/*
 * Runs Lua snippets against the engine's bindings and checks what they leave behind. A snippet
 * stores its results in Lua globals; Run returns the error text, empty on success, and String and
 * Number then read the globals back. The first tests check that names exist, the next ones what
 * the value types compute, and the last ones that calls reach the application, the sound manager,
 * the message queue, the time machine and the controllers. Several of these objects are shared by
 * the process, so tests clear queues and set volumes back.
 */
#include "fixtures/LuaFixture.h"
#include "fixtures/ResourceFixture.h"

#include "MM/Manager.h"
#include "app/Application.h"
#include "core/time/ControllerManager.h"
#include "core/math/Easing.h"
#include "core/messages/Message.h"
#include "core/messages/MessageManagerImpl.h"
#include "core/time/TimeMachine.h"

#include <gmock/gmock.h>

#include <string>
#include <vector>

using ::testing::HasSubstr;

namespace {

// Records the parameter it was made with and finishes after its first update.
class OneStepController : public IController {
public:
    // The parameter goes into a static member, so the test can check what the factory passed on
    // without holding the object.
    explicit OneStepController(int steps) : IController("OneStep") { made = steps; }
    void Update(float dt) override { updates.push_back(dt); }
    bool IsFinished() const override { return !updates.empty(); }

    // Static, so both values outlive the controller, which is deleted before the test reads them.
    static int made;
    static std::vector<float> updates;
};
int OneStepController::made = 0;
std::vector<float> OneStepController::updates;

class EngineBindingsTest : public EngineLuaTest {
protected:
    void SetUp() override
    {
        // The base fixture comes first here and last in TearDown, so its Lua support is there for
        // all of the derived setup and cleanup.
        EngineLuaTest::SetUp();
        app.saveCachesAtExit = false;  // no files in the working folder
        app.EndStartup();
        // Drops messages left in the shared queue, so a test that takes one gets its own.
        Core::messageManager.ClearAll();
    }

    void TearDown() override
    {
        Core::messageManager.ClearAll();
        EngineLuaTest::TearDown();
    }

    // The names among `names` that the value of `expression` lacks as functions.
    std::string MissingFunctions(const std::string& expression, const std::vector<const char*>& names)
    {
        // Becomes the inside of a Lua table, for example 'Stop', 'Fade'. The names are pasted
        // between quotes unescaped, so they must not contain a quote or a backslash.
        std::string list;
        for (const char* name : names)
            list += std::string(list.empty() ? "" : ", ") + "'" + name + "'";
        std::string error = Run("local value = " + expression + "\n"
                                "local missing = {}\n"
                                "for _, name in ipairs({" + list + "}) do\n"
                                "  if type(value[name]) ~= 'function' then missing[#missing + 1] = name end\n"
                                "end\n"
                                "found = table.concat(missing, ' ')");
        // A failed script gives its error text instead of an empty list, so a caller that expects
        // "" also fails when the expression itself raises an error.
        return error.empty() ? String("found") : error;
    }

    // Built anew for each test, before SetUp. The tests do not enter its main loop; they read and
    // set its fields directly.
    Core::Application app{1, false, nullptr};
};

TEST_F(EngineBindingsTest, EveryGlobalHoldsItsEngineObjectWithItsMethods)
{
    // A Lua global and the methods that scripts may call on it. A newly bound method is covered
    // once its name is added here.
    struct Global {
        const char* name;
        std::vector<const char*> methods;
    } globals[] = {
        {"GUI", {"getLayer", "getLayerAlt", "LoadLayers", "isLayerLoaded"}},
        {"Screen",
         {"fadeToLayer", "appendLayer", "eliminateLayer", "eliminateLayers", "pushLayer", "popLayer", "setDebugLayer",
          "getMainLayerName", "ProcessMessage", "Clear", "RemoveLayer", "StoreSnapShot", "LoadSnapShot",
          "isLayerOnScreen", "isLocked"}},
        {"Sound",
         {"PlaySample", "PlayTrack", "SetSoundVolume", "SetMusicVolume", "SetAmbienceVolume", "Stop", "StopSample",
          "SetPause", "SetPauseSample", "Fade", "FadeSample", "FadeOutTrack", "FadeInTrack", "StopTrack",
          "FadeOutAllSample", "ChangeTrack"}},
        {"controlFactory", {"Create"}},
        {"kernel", {"addController"}},
        {"messageManager", {"ClearAll", "putMessage"}},
        {"timeMachine", {"doString", "doMessage", "cancelJob", "getState"}},
        {"luaThreadManager", {"Pause", "Unpause", "TerminateAll", "isEmpty"}},
    };
    for (const Global& global : globals) {
        // Checked before the methods, because looking up a name in a nil global would only give a
        // Lua error. The type userdata shows that the global holds a bound object and not a plain
        // Lua table.
        ASSERT_EQ(Run(std::string("kind = type(") + global.name + ")"), "");
        EXPECT_EQ(String("kind"), "userdata") << global.name;
        EXPECT_EQ(MissingFunctions(global.name, global.methods), "") << global.name;
    }
}

TEST_F(EngineBindingsTest, EveryClassAndFreeFunctionHasItsScriptName)
{
    // The expression is evaluated by Lua, so it can be a constructor call, whose result is then
    // asked for its methods. _G is Lua's table of globals and covers the free functions.
    struct Value {
        const char* expression;
        std::vector<const char*> functions;
    } values[] = {
        {"_G",
         {"SetMaxFps", "SetCustomCursor", "ResetSplash", "getPeriod", "ease", "lerp", "SetWindowedMode",
          "SetFullscreenMode", "StopApplication", "CloseApplication", "DebugMode", "Include", "RunLuaThread",
          "SpawnLuaThread", "Thread", "ReleaseResource", "ReleaseResourceGroup", "UploadResource",
          "UploadResourceGroup", "LoadResource"}},
        {"Message('a')",
         {"is", "getPublisher", "getData", "getIntegerParam", "getVariables", "setTargetLayer", "getTargetLayer"}},
        {"VariableSet()",
         {"getBool", "getInt", "getFloat", "getString", "getColor", "getPoint", "getWidget", "getVector3", "setBool",
          "setInt", "setFloat", "setString", "setColor", "setPoint", "setWidget", "setVector3", "reset", "eraseName",
          "findName"}},
        {"Spline()", {"addKey", "getFrame", "getGlobalFrame", "getGradient", "getSectors", "Clear", "CalculateGradient"}},
        {"Vector3()", {"Normalize", "Distance", "Length"}},
        {"IPoint(1, 2)", {"Add"}},
        {"SpawnLuaThread(function() end)",
         {"Wait", "WaitAdd", "SetWait", "ResetWait", "isFinished", "Update", "Local", "hasChildren", "Pause",
          "Unpause", "PauseChildren", "UnpauseChildren", "Terminate", "TerminateChildren", "Attach", "Detach",
          "DetachChildren", "GetPtr"}},
    };
    for (const Value& value : values)
        EXPECT_EQ(MissingFunctions(value.expression, value.functions), "") << value.expression;
    // Reads one field of each type. Three are 0 by default and the alpha of a colour made from
    // three numbers is 255, so the sum is 255. A missing field would be nil and make the addition
    // fail.
    ASSERT_EQ(Run("fields = IRect().width + FPoint().x + Color(1, 2, 3).alpha + Vector3().z"), "");
    EXPECT_EQ(Number("fields"), 255);
}

TEST_F(EngineBindingsTest, MessagesPrintTheirTextFormAndCarryTheirVariables)
{
    // The second argument of Message goes by its type: the string 'OK' becomes the data, the
    // number 2 the integer parameter. With three arguments both are set.
    ASSERT_EQ(Run("closeText = tostring(Message('Close', 'OK'))\n"
                  "local drop = Message('Drop', 2)\n"
                  "drop:getVariables():setInt('x', 5)\n"
                  "dropText = tostring(drop)\n"
                  "matches = tostring(drop:is('Drop')) .. tostring(drop:is('Drop', '')) .. tostring(drop:is('drop'))\n"
                  "local full = Message('A', 'b', 3)\n"
                  "full:setTargetLayer('Menu')\n"
                  "parts = full:getPublisher() .. full:getData() .. full:getIntegerParam() .. full:getTargetLayer()"),
              "");
    EXPECT_EQ(String("closeText"), "Message(\"Close\", \"OK\", 0)");
    EXPECT_EQ(String("dropText"), "Message(\"Drop\", \"\", 2, VariableSet(x = 5, ))")
        << "a change through getVariables reaches the message";
    // With one argument only the publisher is compared; with two the data must match as well, here
    // the empty data of `drop`. Case counts, so 'drop' does not match.
    EXPECT_EQ(String("matches"), "truetruefalse");
    EXPECT_EQ(String("parts"), "Ab3Menu");
}

TEST_F(EngineBindingsTest, VariableSetsKeepEachKindAndRaiseScriptErrorsOnTheWrongOne)
{
    // Stores one value of each kind, reads them back, erases some names and prints the rest.
    // Reading the absent name as a bool adds it to the set, so it is erased too and does not show
    // in the text.
    ASSERT_EQ(Run("local v = VariableSet()\n"
                  "v:setColor('c', Color(255, 128, 0, 10)); v:setPoint('p', IPoint(3, -4))\n"
                  "v:setVector3('v', Vector3(1, 2, 3)); v:setWidget('w', nil); v:setString('s', 'text')\n"
                  "values = v:getColor('c').alpha .. ' ' .. v:getPoint('p').y .. ' ' .. v:getVector3('v').z\n"
                  "  .. ' ' .. tostring(v:getWidget('w')) .. ' ' .. v:getString('s')\n"
                  "missing = tostring(v:getBool('absent')) .. tostring(v:findName('absent'))\n"
                  "v:eraseName('s'); v:eraseName('absent'); v:eraseName('v'); v:eraseName('w')\n"
                  "text = tostring(v)\n"
                  "ok, wrongKind = pcall(v.getInt, v, 'c')\n"
                  "v:reset(); emptied = tostring(v)"),
              "");
    EXPECT_EQ(String("values"), "10 -4 3 nil text");
    EXPECT_EQ(String("missing"), "falsetrue") << "a missing name reads as false and stays";
    // Only the colour and the point are left after the erasing. The text of a colour leaves its
    // alpha out, though the value read back above still had its 10.
    EXPECT_EQ(String("text"), "VariableSet(c = Color(255,128,0), p = IPoint(3,-4), )");
    // pcall turns the script error into two results, so the snippet goes on to the reset. The
    // method is fetched with a dot there, so the set is passed by hand as its first argument.
    EXPECT_EQ(String("ok"), "false");
    EXPECT_EQ(String("wrongKind"), "VariableSet: \"c\" is of kind color, not int");
    EXPECT_EQ(String("emptied"), "VariableSet()");
}

TEST_F(EngineBindingsTest, ValueTypesConstructOperateAndChangeInPlace)
{
    // Each result is joined into one string, so a single comparison covers all the fields of a
    // value.
    ASSERT_EQ(Run("local p = IPoint(1, 2)\n"
                  "same = p:Add(IPoint(10, 20)) == p\n"
                  "local q = (p + IPoint(1, 1) - IPoint(0, 2)) * 2\n"
                  "ipoints = p.x .. ',' .. p.y .. ' ' .. q.x .. ',' .. q.y\n"
                  "local f = (FPoint(IPoint(1, 2)) + FPoint(0.5, 0.5) - FPoint(FPoint(1, 1))) * 4 / 2\n"
                  "fpoint = f.x .. ',' .. f.y\n"
                  "local v = Vector3(3, 0, 4)\n"
                  "length = v:Length(); normalised = v:Normalize() == v; afterNormalize = v.x\n"
                  "distance = Vector3(Vector3(1, 1, 1)):Distance(Vector3(1, 1, 3))\n"
                  "local w = (Vector3(1, 2, 3) + Vector3(1, 1, 1) - Vector3(0, 0, 1)) * 2 / 4\n"
                  "vector = w.x .. ',' .. w.y .. ',' .. w.z\n"
                  "local r = IRect(IPoint(1, 2), 3, 4)\n"
                  "rects = r.x .. r.y .. r.width .. r.height .. ' ' .. IRect(5, 6, 7, 8).height\n"
                  "colours = Color(1, 2, 3).alpha .. ' ' .. Color(1, 2, 3, 4).alpha\n"
                  "local s = Spline(); s:addKey(0); s:addKey(10); s:CalculateGradient(false)\n"
                  "spline = s:getSectors() .. ' ' .. s:getGlobalFrame(1) .. ' ' .. s:getFrame(0, 0)"),
              "");
    EXPECT_EQ(String("same"), "true") << "Add returns the point it changed";
    // Add changes p to 11,22. Then q is (11 + 1 - 0, 22 + 1 - 2) * 2, which is 24,42.
    EXPECT_EQ(String("ipoints"), "11,22 24,42");
    // (1 + 0.5 - 1, 2 + 0.5 - 1) is 0.5,1.5; times 4 and divided by 2 it gives 1,3.
    EXPECT_EQ(String("fpoint"), "1,3");
    EXPECT_EQ(Number("length"), 5);
    EXPECT_EQ(String("normalised"), "true");
    // The vector 3,0,4 has length 5, so x becomes 3 / 5. That has no exact binary form, hence the
    // tolerance.
    EXPECT_NEAR(Number("afterNormalize"), 0.6, 1e-6);
    EXPECT_EQ(Number("distance"), 2);
    // The sum and difference give 2,3,3; times 2 and divided by 4 that is 1,1.5,1.5.
    EXPECT_EQ(String("vector"), "1,1.5,1.5");
    EXPECT_EQ(String("rects"), "1234 8");
    EXPECT_EQ(String("colours"), "255 4");
    // Two keys make one sector; the key at index 1 is 10, and the start of sector 0 is the first
    // key, 0.
    EXPECT_EQ(String("spline"), "1 10 0");
}

TEST_F(EngineBindingsTest, FreeFunctionsComputeAndReachTheApplication)
{
    ASSERT_EQ(Run("periods = getPeriod(7.5, 2) .. ' ' .. getPeriod(-7.5, 2) .. ' ' .. getPeriod(5, 2.5)\n"
                  "lerps = lerp(0, 10, 0.25) .. ' ' .. lerp(0, 10, 2) .. ' ' .. lerp(0, 10, -1)\n"
                  "eased = ease(0.3, 0.2, 0.4)\n"
                  "debug = DebugMode()\n"
                  "ResetSplash(); SetWindowedMode(); SetFullscreenMode()"),
              "");
    // getPeriod gives the remainder with the sign of its first argument: 7.5 - 3 * 2 is 1.5, and 5
    // is exactly two periods of 2.5.
    EXPECT_EQ(String("periods"), "1.5 -1.5 0");
    // The fraction is held to the range 0 to 1, so 2 gives the end value and -1 the start value.
    EXPECT_EQ(String("lerps"), "2.5 10 0");
    // Compared as floats with the engine's own function, since Lua numbers are doubles.
    EXPECT_FLOAT_EQ(static_cast<float>(Number("eased")), ease(0.3f, 0.2f, 0.4f));
    EXPECT_EQ(String("debug"), "false");

    ASSERT_EQ(Run("SetMaxFps(0); SetMaxFps(-5)"), "");
    EXPECT_EQ(app.maxFps, 100) << "0 or less leaves the cap";
    ASSERT_EQ(Run("SetMaxFps(30); SetCustomCursor(true)"), "");
    EXPECT_EQ(app.maxFps, 30);
    EXPECT_TRUE(app.useOwnCursor);

    // Set first, so the false below can only come from the script's call.
    app.running = true;
    ASSERT_EQ(Run("StopApplication()"), "");
    EXPECT_FALSE(app.running);
}

TEST_F(EngineBindingsTest, SoundReachesTheSoundManager)
{
    ASSERT_TRUE(MM::manager.AddSampleDescription("BindingsTestClick", SourceDataFolder() + "sounds/click.ogg", 2, 2,
                                                 1, "", 1, 0, true));
    // The answers are worked out from left to right, each on the state the one before it left. The
    // second StopSample is false because the sample has already stopped. table.concat takes only
    // strings and numbers, so the booleans go through tostring, while the -1 for the unknown
    // sample is passed as it is.
    ASSERT_EQ(Run("local id = Sound:PlaySample('BindingsTestClick', true)\n"
                  "answers = table.concat({tostring(id > 0), tostring(Sound:FadeSample(id, 0, 1)),\n"
                  "  tostring(Sound:SetPauseSample(id, true)), tostring(Sound:StopSample(id)),\n"
                  "  tostring(Sound:StopSample(id)), Sound:PlaySample('NoSuchSound', false),\n"
                  "  tostring(Sound:PlayTrack('NoSuchSound', true, 1)), tostring(Sound:FadeOutTrack(1)),\n"
                  "  tostring(Sound:FadeInTrack('BindingsTestClick', 1, true)), tostring(Sound:StopTrack())}, ' ')\n"
                  "Sound:SetSoundVolume(50); Sound:SetMusicVolume(40); Sound:SetAmbienceVolume(30)\n"
                  "Sound:Fade(0, 1); Sound:FadeOutAllSample(1); Sound:Stop()\n"
                  "Sound:SetPause(true); Sound:SetPause(false)"),
              "");
    EXPECT_EQ(String("answers"), "true true true true false -1 false false true true");
    EXPECT_FLOAT_EQ(MM::manager.GetSoundVolume(), 50);
    EXPECT_FLOAT_EQ(MM::manager.GetMusicVolume(), 40);
    EXPECT_THAT(Logged(), HasSubstr("Sample not found: NoSuchSound"));
    // The sound manager is shared by the process, so later tests must not inherit the lowered
    // volumes.
    MM::manager.SetSoundVolume(100);
    MM::manager.SetMusicVolume(100);
    MM::manager.SetAmbienceVolume(100);
}

TEST_F(EngineBindingsTest, MessagesAndJobsFromScriptsReachTheEngineQueues)
{
    // Queues a message and two jobs, then cancels the second job. A waiting job has state 0 and a
    // successful cancel returns 0; a cancelled job and an unknown number both give -1.
    ASSERT_EQ(Run("messageManager:putMessage(Message('Ping', 'now'))\n"
                  "job = timeMachine:doString('ran = true', 0)\n"
                  "later = timeMachine:doMessage(Message('Later'), 0)\n"
                  "states = timeMachine:getState(job) .. ' ' .. timeMachine:cancelJob(later) .. ' '\n"
                  "  .. timeMachine:getState(later) .. ' ' .. timeMachine:cancelJob(12345)"),
              "");
    EXPECT_EQ(String("states"), "0 0 -1 -1");
    Message taken;
    ASSERT_TRUE(Core::messageManager.TakeMessage(taken));
    EXPECT_TRUE(taken.is("Ping", "now"));
    // A delay of 0 does not run the job inside doString: it waits for this update.
    Core::timeMachine.Update(0.1f);
    EXPECT_EQ(String("ran"), "true");
    EXPECT_FALSE(Core::messageManager.HasReadyMessages()) << "the cancelled message job never runs";
    ASSERT_EQ(Run("messageManager:putMessage(Message('Dropped')); messageManager:ClearAll()"), "");
    EXPECT_FALSE(Core::messageManager.HasReadyMessages());
}

TEST_F(EngineBindingsTest, ControllersAreMadeByTypeNameAndRunByTheKernel)
{
    // The factory calls this function with the parameters the script gave to Create, so the value
    // 3 travels from the Lua set to the constructor.
    Core::controllerFactory.Register("OneStep", [](VariableSet parameters) -> IController* {
        return new OneStepController(parameters.getInt("steps"));
    });
    ASSERT_EQ(Run("local parameters = VariableSet(); parameters:setInt('steps', 3)\n"
                  "kernel:addController(controlFactory:Create('OneStep', parameters))\n"
                  "unknown = controlFactory:Create('NoSuchType', parameters)"),
              "");
    // An unknown type name gives nil and raises no script error.
    EXPECT_EQ(String("unknown"), "nil");
    EXPECT_EQ(OneStepController::made, 3);
    // addController only queues the controller; it gets its first update when the queue is taken
    // in.
    ASSERT_TRUE(Core::controllerManager.HasPending());
    Core::controllerManager.TakePending();
    Core::controllerManager.Update(0.5f);  // finished after the take-in's update: deleted
    // The single entry is the update of 0 made when the controller was taken in. By the update of
    // 0.5 it had finished, so that step never reached it.
    EXPECT_EQ(OneStepController::updates, std::vector<float>{0.0f});
}

}  // namespace
