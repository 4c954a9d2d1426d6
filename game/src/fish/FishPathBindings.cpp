/*
 * Exposes the fish path to scripts by filling a script module with the class "FishPath". A script
 * call by name lands either in a lambda that first casts the path to its base Path, or directly in
 * a FishPath member function. Nothing is kept here: each call works on the path object it is
 * given.
 */
#include "fish/FishPathBindings.h"

#include "core/script/LuaBinding.h"
#include "fish/FishPath.h"

using math::Vector3;

void RegisterFishPathBindings(Script::Module& module)
{
    // Calls through Path& reach an overriding class's operation.
    module.Class<FishPath>("FishPath")
        .Method("Clear", [](FishPath& path) { static_cast<Path&>(path).Clear(); })
        .Method("Empty", [](const FishPath& path) { return static_cast<const Path&>(path).Empty(); })
        .Method("Pos", [](const FishPath& path) { return static_cast<const Path&>(path).Pos(); })
        .Method("FaceDirection", &FishPath::FaceDirection)
        .Method("Length", [](const FishPath& path) { return static_cast<const Path&>(path).Length(); })
        .Method("AddPoint", [](FishPath& path, const Vector3& position, const Vector3& direction) {
            // Position comes first and direction second, as scripts must pass them.
            static_cast<Path&>(path).AddPoint(position, direction);
        })
        .Method("AddRandomPoint", &FishPath::AddRandomPoint)
        .Method("AddRandomPointRotatedToUser", &FishPath::AddRandomPointRotatedToUser)
        .Method("TurnToPlayer", &FishPath::TurnToPlayer)
        .Method("TurnToVector", &FishPath::TurnToVector)
        .Method("TurnToHorizontal", &FishPath::TurnToHorizontal)
        .Method("StopTurning", &FishPath::StopTurning);
}
