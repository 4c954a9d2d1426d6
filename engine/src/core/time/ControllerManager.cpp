#include "core/time/ControllerManager.h"

#include "core/Log.h"

#include <algorithm>
#include <iterator>

namespace Core {

ControllerManager controllerManager;
VarlistObjectFactory<IController> controllerFactory;

ControllerManager::~ControllerManager()
{
    for (auto& controller : active)
        controller.release();
    for (auto& controller : pending)
        controller.release();
}

void ControllerManager::addController(IController* controller)
{
    if (!controller) {
        LogError("ControllerManager: a null controller was not added");
        return;
    }
    pending.emplace_back(controller);
}

void ControllerManager::TakePending()
{
    // Indexed: a controller may add another one from its first update, which
    // is then taken in with this batch.
    for (std::size_t i = 0; i < pending.size(); ++i)
        pending[i]->Update(0.0f);
    std::move(pending.begin(), pending.end(), std::back_inserter(active));
    pending.clear();
}

void ControllerManager::Update(float dt)
{
    DeleteFinished();
    // Controllers added from an update go to pending, so active stays as it is.
    for (auto& controller : active) {
        if (controller->IsFinished()) {
            controller->finished = true;
        } else {
            if (!controller->paused)
                controller->Update(dt);
            controller->finished = false;
        }
    }
    DeleteFinished();
}

void ControllerManager::DeleteFinished()
{
    auto firstFinished = std::stable_partition(active.begin(), active.end(),
                                               [](const auto& controller) { return !controller->finished; });
    // Deleted only after they left the list, in list order.
    Owned done(std::make_move_iterator(firstFinished), std::make_move_iterator(active.end()));
    active.erase(firstFinished, active.end());
    for (auto& controller : done)
        controller.reset();
}

}  // namespace Core
