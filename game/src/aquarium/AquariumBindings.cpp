/*
 * Exposes three aquarium classes to scripts by chaining method registrations onto each class
 * object of the module. BaseTankItem and ThreeD go through small lambdas that forward to the C++
 * object, while Velocity's member functions are bound directly. Script names are plain strings, so
 * renaming a C++ method leaves the scripts' view unchanged as long as the string stays.
 */
#include "aquarium/AquariumBindings.h"

#include "aquarium/BaseTankItem.h"
#include "aquarium/ThreeD.h"
#include "aquarium/Velocity.h"
#include "core/script/LuaBinding.h"

using math::Vector3;

void RegisterAquariumBindings(Script::Module& module)
{
    // Before the item classes that derive from it.
    module.Class<BaseTankItem>("BaseTankItem")
        .Method("GetName", [](BaseTankItem& item) { return item.GetName(); })
        .Method("GetPosition", [](BaseTankItem& item) { return item.GetPosition(); });
    // Get3DScreenPosFrom2DScreenPos is registered twice under one name. The parameter type of each
    // lambda, FPoint or IPoint, picks the C++ overload it calls, so both entries are needed for
    // both point types to be accepted. The lambdas take the view by const reference, so only const
    // methods of ThreeD can be bound this way.
    module.Class<ThreeD>("ThreeD")
        .Method("GetAllowedFishPos", [](const ThreeD& view, const Vector3& p) { return view.GetAllowedFishPos(p); })
        .Method("Get3DScreenPosFrom2DScreenPos",
                [](const ThreeD& view, const FPoint& p) { return view.Get3DScreenPosFrom2DScreenPos(p); })
        .Method("Get3DScreenPosFrom2DScreenPos",
                [](const ThreeD& view, const IPoint& p) { return view.Get3DScreenPosFrom2DScreenPos(p); })
        .Method("Get3DScreenPosFrom3DSpacePos",
                [](const ThreeD& view, const Vector3& p) { return view.Get3DScreenPosFrom3DSpacePos(p); })
        .Method("Get2DScreenPosFrom3DSpacePos",
                [](const ThreeD& view, const Vector3& p) { return view.Get2DScreenPosFrom3DSpacePos(p); })
        .Method("GetFishZFar", [](const ThreeD& view) { return view.GetFishZFar(); })
        .Method("GetMinViewPoint", [](const ThreeD& view, float z) { return view.GetMinViewPoint(z); })
        .Method("GetMaxViewPoint", [](const ThreeD& view, float z) { return view.GetMaxViewPoint(z); })
        .Method("GetRandomFishPos", [](const ThreeD& view) { return view.GetRandomFishPos(); })
        .Method("GetRandomNearFishPos", [](const ThreeD& view, const Vector3& p, float distance) {
            return view.GetRandomNearFishPos(p, distance);
        });
    module.Class<Velocity>("Velocity")
        .Method("Set", &Velocity::Set)
        .Method("Get", &Velocity::Get)
        .Method("Clear", &Velocity::Clear)
        .Method("Empty", &Velocity::Empty)
        .Method("Push_CHANGING_METHOD_EASE", &Velocity::Push_CHANGING_METHOD_EASE)
        .Method("Push_CHANGING_METHOD_NONE", &Velocity::Push_CHANGING_METHOD_NONE)
        .Method("Push_CHANGING_METHOD_STOPPING_FUNCTION", &Velocity::Push_CHANGING_METHOD_STOPPING_FUNCTION);
}
