#pragma once

namespace Script {
class Module;
}

// The script classes of the tank's views: "Fishes" (with
// "getByDialogIndex"), "FoodPieces", "Decorations", "XpStars" and
// "TankCoins" (their elements' class "BaseTankItem" is the aquarium's).
void RegisterTankBindings(Script::Module& module);
