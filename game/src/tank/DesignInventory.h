#pragma once

#include <memory>

class BeautyMover;

// The tank screen's decoration inventory as the tank sees it: the tank
// hands it the decoration the player drags over it ("GiveDecorationToDesignPanel")
// and takes back the one that leaves it ("ReturnDecorationToTank").
class DesignInventory {
public:
    virtual ~DesignInventory() = default;
    // The decoration now belongs to the inventory; the tank has let it go.
    virtual void AddDecorationFromTank(const std::shared_ptr<BeautyMover>& decoration) = 0;
    // The decoration waiting to go into the tank, back in its 3D mode; null
    // when none waits.
    virtual std::shared_ptr<BeautyMover> TakeDecorationForTank() = 0;
};
