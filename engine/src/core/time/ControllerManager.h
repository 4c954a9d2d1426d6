#pragma once

#include "core/time/IController.h"
#include "core/time/VarlistObjectFactory.h"

#include <memory>
#include <vector>

namespace Core {

// Runs controllers once a frame and deletes each one in the update in which
// it first reports finished. Controllers handed over during a frame wait in
// a pending list until TakePending, which the main loop calls whenever
// HasPending answers true. Main thread only.
class ControllerManager {
public:
    ControllerManager() = default;
    // Releases the controllers without deleting them: at process exit they may
    // refer to objects already destroyed, and some are static objects.
    ~ControllerManager();

    ControllerManager(const ControllerManager&) = delete;
    ControllerManager& operator=(const ControllerManager&) = delete;

    // Takes ownership; the controller starts at the next TakePending. A null
    // controller is logged and ignored.
    void addController(IController* controller);

    // Gives every pending controller an Update(0), then appends them to the
    // running ones in the order they were added.
    void TakePending();
    bool HasPending() const { return !pending.empty(); }

    // Deletes the controllers left finished by the previous update, updates the
    // rest (paused ones are only asked IsFinished), then deletes the ones that
    // finished now, after the whole list was updated.
    void Update(float dt);

private:
    using Owned = std::vector<std::unique_ptr<IController>>;

    void DeleteFinished();

    Owned active;
    Owned pending;
};

// The process-wide manager (scripts: "kernel") and controller factory
// (scripts: "controlFactory").
extern ControllerManager controllerManager;
extern VarlistObjectFactory<IController> controllerFactory;

}  // namespace Core
