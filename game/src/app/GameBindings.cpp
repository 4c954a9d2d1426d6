/*
 * Fills a Lua state with the game's script interface. One Script::Module, made on the state passed
 * in, goes through the registration function of each subsystem and at the end takes the globals
 * itself; only the engine's binding works on the bare state.
 */
#include "app/GameBindings.h"

#include "app/AppBindings.h"
#include "aquarium/AquariumBindings.h"
#include "aquarium/ThreeD.h"
#include "app/EngineBindings.h"
#include "core/script/LuaBinding.h"
#include "decor/DecorBindings.h"
#include "fish/FishBindings.h"
#include "tank/TankBindings.h"
#include "fish/FishPathBindings.h"
#include "fish/FishAnimationBindings.h"
#include "fish/FishPanelsBindings.h"
#include "gui/InputSystemImpl.h"
#include "state/GameInfo.h"
#include "state/StateBindings.h"
#include "widgets/WidgetsBindings.h"

void RegisterGameBindings(lua_State* L)
{
    Script::Module module(L);
    RegisterAppBindings(module);
    RegisterStateBindings(module);
    RegisterWidgetsBindings(module);
    RegisterAquariumBindings(module);
    RegisterFishPathBindings(module);
    RegisterFishAnimationBindings(module);
    RegisterFishPanelsBindings(module);
    RegisterFishBindings(module);
    RegisterDecorBindings(module);
    RegisterTankBindings(module);

    Core::RegisterEngineBindings(L);

    // The first three are passed by address, so scripts work on the live objects. The tank view
    // must exist by now; GameApplication's constructor hands it to gameInfo.
    module.Global("gameInfo", &gameInfo)
        .Global("_3D", &TankView())
        .Global("mainInput", &Core::inputSystem)
        .Global("MODE_MATCH3", int(GameInfo::MODE_MATCH3))
        .Global("MODE_ISPY", int(GameInfo::MODE_ISPY));
}
