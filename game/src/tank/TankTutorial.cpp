#include "tank/TankTutorial.h"

#include "fish/Fish.h"

bool TankTutorial::IsTurtleBusy() const
{
    return turtle && !turtle->GetCurrentActionInitFunctionName().empty();
}
