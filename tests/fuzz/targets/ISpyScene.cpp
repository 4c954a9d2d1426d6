// A hidden-object scene file ("ISpy/Levels/<level>.xml"), loaded as the
// hidden-object screen loads a level: its textures declared, its groups,
// scene objects and fish flocks built beside a difficulty file that rates
// every item alike, the items to find chosen with the sample's level
// parameters, and the scene updated and drawn once.
#include "FuzzSupport.h"
#include "FuzzTargets.h"

#include "core/script/LuaRuntime.h"
#include "hiddenobject/ISpyField.h"
#include "hiddenobject/LevelDescription.h"
#include "state/GameInfo.h"

#include <filesystem>
#include <memory>

namespace {

// The level parameters of a normal level, as the mode's script
// (data/ISpyLogic.lua) hands them to the game state: one group besides the
// diamonds, of which two are kept, so that the choice drops members left
// over as the game does.
void SetLevelParameters()
{
    static const bool set = [] {
        Core::CreateLuaRuntime();
        Core::LuaDoString("function GetISpyParameters(level) return { gameMode = 0, interestingCount = 2, "
                          "complexMin = 0, complexMax = 1, timedHintDelay = 60, randomHintDelay = 40, "
                          "Money_Base = 10, Money_Random = 3, itemsToFind = 10, groupsOnLevel = 1, "
                          "Diamonds_On_Level = 2, Group_Coeff = 1.0 } end");
        gameInfo.UpdateISpyParameters();
        return true;
    }();
    (void)set;
}

}  // namespace

int FuzzISpyScene(const uint8_t* data, std::size_t size)
{
    FuzzSupport::InputScope scope;
    SetLevelParameters();
    std::filesystem::create_directories("ISpy/Levels/complex");
    FuzzSupport::WriteFile("ISpy/Levels/fuzz.xml", data, size);
    static const char kComplexities[] = "<root/>";
    FuzzSupport::WriteFile("ISpy/Levels/complex/fuzz_complex.xml",
                           reinterpret_cast<const uint8_t*>(kComplexities), sizeof kComplexities - 1);
    LevelDescription level;
    level.id = "fuzz";
    level.path = "ISpy/Levels/fuzz.xml";
    auto field = std::make_shared<ISpyField>();
    field->Reset();
    if (field->LoadLevel(level, 0, false)) {
        field->Update(0.1f);
        field->DrawScene();
    }
    field->Clear();
    return 0;
}
