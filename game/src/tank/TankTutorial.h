#pragma once

#include <memory>

class Fish;

// The tank's tutorial controller. It holds the guide fish, which the scripts
// steer through the global "tutorialFish"; it shows no step of its own yet,
// so it is never active.
class TankTutorial {
public:
    void SetTurtle(std::shared_ptr<Fish> fish) { turtle = std::move(fish); }
    const std::shared_ptr<Fish>& GetTurtle() const { return turtle; }
    bool IsActive() const { return false; }
    // The guide fish is on an errand the scripts gave it (its queue's front
    // action has an init function): the tank then updates it.
    bool IsTurtleBusy() const;

private:
    std::shared_ptr<Fish> turtle;
};
