/*
 * Runs a Tank with real fish, a real decoration and a live script state, and checks the globals
 * through which scripts see the tank's lists. The fixture binds the tank types and defines a small
 * UpdateBehaviour; tests then add items, call the tank and read script globals back. Two tests
 * load the sample scripts instead, to check that the hooks the tank calls exist and work.
 */
#include "../fish/FishObjectFixture.h"

#include "core/messages/Message.h"
#include "core/xml/XmlShape.h"
#include "decor/BeautyMover.h"
#include "decor/DecorBindings.h"
#include "fish/GregariousGroup.h"
#include "gui/InputSystemImpl.h"
#include "state/GameInfo.h"
#include "state/StateBindings.h"
#include "support/LogCapture.h"
#include "tank/Tank.h"
#include "tank/TankBindings.h"
#include "widgets/WidgetsBindings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace {

class TankScriptView : public FishObjectTest {
protected:
    // Falls back to the current directory when the variable is not set, since a std::string must
    // not be built from a null pointer. A failed assertion returns from this helper alone, not
    // from the test that called it.
    static void LoadSampleScripts()
    {
        const char* source = std::getenv("QUILLAR_SOURCE_DIR");
        ASSERT_TRUE(Core::LuaDoFile(std::string(source ? source : ".") + "/data/LoadBehaviours.lua"));
    }

    // The base goes first because the module needs its Lua state. The hook stores the fish count
    // it sees; scripts loaded later by a test may replace it.
    void SetUp() override
    {
        FishObjectTest::SetUp();
        Script::Module module(L);
        RegisterTankBindings(module);
        ActivePlayer();
        Run("function UpdateBehaviour(dt) seen = fishes:size() end");
    }
};

// Indices into a view start at 0, so with two fish at(1) is the last one, while 2 and -1 must
// raise an error. Run returns the error text, which is empty on success.
TEST_F(TankScriptView, ScriptsSeeTheTanksOwnViewsRefreshedBeforeEachBehaviourCall)
{
    Tank tank(true);
    tank.AddItem(Fish::Create(Info()));
    tank.AddItem(Fish::Create(Info()));
    tank.Update(0.1f);
    EXPECT_EQ(Number("seen"), 2.0);
    EXPECT_EQ(Run("n = fishes:size() kind = fishes:at(1):GetIndex()"), "");
    EXPECT_EQ(Number("n"), 2.0);
    EXPECT_NE(Run("fishes:at(2)"), "") << "an index outside the view is a script error";
    EXPECT_NE(Run("fishes:at(-1)"), "");
}

TEST_F(TankScriptView, AReadOnlyTankNeitherCallsTheBehavioursNorMovesItsSchools)
{
    for (const bool readOnly : {false, true}) {
        Tank tank(true);
        tank.SetReadOnly(readOnly);
        FishCreateInfo info = Info();
        info.group = tank.GroupForKind(0);
        tank.AddItem(Fish::Create(info));
        // A value that no view size can have: it stays -1 if the hook is not called and becomes 1,
        // the number of fish, if it is.
        Run("seen = -1");
        tank.Update(0.5f);
        EXPECT_EQ(Number("seen"), readOnly ? -1.0 : 1.0) << readOnly;
        // The timer grows by the time step of 0.5 in a live tank and stays at 0 in a read-only
        // one.
        EXPECT_FLOAT_EQ(info.group->GetRegroupTimer(), readOnly ? 0.0f : 0.5f) << readOnly;
    }
}

TEST_F(TankScriptView, ADestroyedTankLeavesNoGlobalNamingItsViews)
{
    auto board = std::make_unique<Tank>(true);
    board->Update(0.1f);
    // Makes sure the views were published, so that nil further down means they were taken away.
    ASSERT_EQ(TypeOf("fishes"), "userdata");
    board.reset();
    for (const char* name : {"fishes", "foodPieces", "decorations", "xpStars", "tankCoins"})
        EXPECT_EQ(TypeOf(name), "nil") << name;

    Tank screen(true);
    screen.Update(0.1f);
    auto other = std::make_unique<Tank>(true);
    // Publishes the screen's views after the other tank was made, so the destroyed tank is not the
    // one whose views are in the globals.
    screen.RefreshScriptView();
    other.reset();
    EXPECT_EQ(TypeOf("fishes"), "userdata") << "another tank's views stay published";
}

TEST_F(TankScriptView, GetByDialogIndexWithoutSuchAFishLogsTheAssertion)
{
    Tank tank(true);
    tank.Update(0.1f);
    LogCapture log;
    // With no fish the call gives nil and logs the assertion, but raises no script error.
    EXPECT_EQ(Run("none = fishes:getByDialogIndex(3)"), "");
    EXPECT_EQ(TypeOf("none"), "nil");
    EXPECT_NE(log.Text().find("No fish with index = 3 (ASSERTION FAILED IN THE FILE src\\Tank, LINE 58)"),
              std::string::npos);

    tank.AddItem(Fish::Create(Info()));
    tank.Update(0.1f);
    EXPECT_EQ(Run("first = fishes:getByDialogIndex(3)"), "");
    EXPECT_EQ(TypeOf("first"), "userdata") << "the first fish stands in";
}

// A decoration's first drop asks the tank to show it to the scripts: the hook
// gets the decoration of that unique id; another id calls nothing.
TEST_F(TankScriptView, TheNewDecorationHookGetsTheBoughtDecorationOfItsId)
{
    Script::Module module(L);
    RegisterDecorBindings(module);
    Run("function NewDecorationBought(decoration) seenId = decoration:GetUniqueId() end");
    // The text is parsed in place and the nodes point into it, so it must be writable and outlive
    // the document's use.
    std::string text = "<Decorations><Shell><Base texture=\"a\"/></Shell></Decorations>";
    rapidxml::xml_document<> document;
    Core::ParseXmlInPlace(document, text.data(), "decorations");
    Tank tank(true);
    auto decoration = std::make_shared<BeautyMover>(document.first_node()->first_node("Shell"), "beauty", "Shell",
                                                    math::Vector3(0.0f, 0.0f, -500.0f), 1.0f, false, "");
    tank.AddItem(decoration);

    Message other("LookAtNewDecoration");
    // One more than the real id matches no decoration, so the hook must not run and seenId stays
    // nil.
    other.getVariables().setInt("number", decoration->GetUniqueId() + 1);
    tank.AcceptMessage(other);
    EXPECT_EQ(TypeOf("seenId"), "nil");
    Message look("LookAtNewDecoration");
    look.getVariables().setInt("number", decoration->GetUniqueId());
    tank.AcceptMessage(look);
    // The comparison happens in Lua; a wrong id would make assert raise an error and Run return
    // its text.
    EXPECT_EQ(Run("assert(seenId == " + std::to_string(decoration->GetUniqueId()) + ")"), "");
}

TEST_F(TankScriptView, TheSampleScriptsDefineEveryFunctionTheTankCalls)
{
    // The scripts run with the game state the game gives them.
    Script::Module module(L);
    RegisterStateBindings(module);
    // Set before the scripts are loaded, so that code running at load time can already use it.
    module.Global("gameInfo", &gameInfo);
    LoadSampleScripts();
    for (const char* name :
         {"InitializeTank", "UpdateBehaviour", "FishBuyNewBackground", "LeftMouseClick", "NewDecorationBought",
          "GetNameTutorial", "TankKeyPress", "FishEnterInventar", "FishEnterBackgrounds", "FishFromShopToMainMenu",
          "FishFromMainMenuToShop", "FishRankUp", "FishClosePanel", "FishTakeFood", "NewAchievement",
          "FishCloseInventar", "FishCloseBackgrounds", "FishOpenTank", "FishFromMatch3ToTank", "StarFallen",
          "StarExploded", "NewFishAppeared"})
        EXPECT_EQ(TypeOf(name), "function") << name;
    // Starts after loading, so it holds what the tank logs from its construction on.
    LogCapture log;
    Tank tank(true);
    tank.AcceptMessage(Message("LoadTank"));
    tank.Update(0.1f);
    // These three hooks are checked by running them as well; the others are only checked for being
    // functions.
    for (const char* name : {"InitializeTank", "UpdateBehaviour", "FishOpenTank"})
        EXPECT_EQ(log.Text().find(std::string("Error in call ") + name), std::string::npos) << name;
}

// Under the sample scripts a press in the water knocks on the glass: the hook
// answers true (the tank plays the knock) and every fish turns to look.
TEST_F(TankScriptView, UnderTheSampleScriptsAPressInTheWaterKnocksOnTheGlassForEveryFish)
{
    Script::Module module(L);
    RegisterWidgetsBindings(module);
    LoadSampleScripts();
    LogCapture log;
    Tank tank(true);
    const std::shared_ptr<Fish> fishes[] = {Fish::Create(Info()), Fish::Create(Info())};
    for (const auto& fish : fishes)
        tank.AddItem(fish);
    tank.Update(0.01f);  // the scripts' view of the fish
    // The press is reported to the global input system before the tank hears of it, and released
    // afterwards so that the button does not stay down for later tests.
    Core::inputSystem.OnLeftButtonDown();
    tank.MouseDown(IPoint(500, 300));
    Core::inputSystem.OnLeftButtonUp();
    for (const auto& fish : fishes) {
        EXPECT_EQ(fish->GetBehaviour(), "BEHAVIOUR_GLASS_CLICK");
        // One press must reach each fish exactly once.
        EXPECT_EQ(fish->GetCountClick(), 1);
    }
    // Calls the hook again directly to see its return value, which is why it comes after the click
    // counts were checked.
    EXPECT_EQ(Run("assert(LeftMouseClick(IPoint(500, 300)) == true)"), "") << "the knock is played";
    EXPECT_EQ(log.Text().find("Error in call"), std::string::npos) << log.Text();
}

}  // namespace
