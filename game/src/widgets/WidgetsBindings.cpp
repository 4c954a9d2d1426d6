/*
 * Chains the entries onto the module passed in; the lambdas fix the argument types, float for one
 * random function and int for the other.
 */
#include "widgets/WidgetsBindings.h"

#include "core/script/LuaBinding.h"
#include "widgets/GameUtilities.h"
#include "widgets/PeriodicEvent.h"

void RegisterWidgetsBindings(Script::Module& module)
{
    module.Function("RandomFloat", [](float a, float b) { return RandomFloat(a, b); })
        .Function("RandomInt", [](int a, int b) { return RandomInt(a, b); });
    module.Class<PeriodicEvent>("PeriodicEvent")
        .Constructor<float>()
        .Constructor<float, float, float>()
        .Method("Update", &PeriodicEvent::Update)
        .Method("SetTimeLeft", &PeriodicEvent::SetTimeLeft);
}
