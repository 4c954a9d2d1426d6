/*
 * Exposes the manager, the factory and the time machine to scripts, which build a controller by
 * type name with Create and hand it over with addController.
 */
#include "core/time/TimeBindings.h"

#include "core/script/LuaBinding.h"
#include "core/time/ControllerManager.h"
#include "core/time/IController.h"
#include "core/time/TimeMachine.h"
#include "core/time/VarlistObjectFactory.h"

namespace Core {

void RegisterTimeBindings(Script::Module& module)
{
    module.Class<ControllerManager>("ControllerManager").Method("addController", &ControllerManager::addController);
    module.Class<VarlistObjectFactory<IController>>("TControllerFactory")
        .Method("Create", &VarlistObjectFactory<IController>::Create);
    // Has no methods here; it is the type that Create returns and addController takes.
    module.Class<IController>("IController");
    module.Class<TimeMachine>("TimeMachine")
        .Method("doString", &TimeMachine::doString)
        .Method("doMessage", &TimeMachine::doMessage)
        .Method("cancelJob", &TimeMachine::cancelJob)
        .Method("getState", &TimeMachine::getState);
}

}  // namespace Core
