#pragma once

namespace Script {
class Module;
}

// The script classes of the tank's views: "Fishes" (with
// "getByDialogIndex"), "FoodPieces", "Decorations", "XpStars" and
// "TankCoins", and the class "BaseTankItem" of their elements.
void RegisterTankBindings(Script::Module& module);
