/*
 * Takes the named lock on construction and remembers whether it was already held, so a later
 * question only has to signal the running copy.
 */
#include "app/SingleInstance.h"

#include "core/time/Timer.h"
#include "platform/InstanceLock.h"

namespace Core {

// alreadyRunning reads lock, so lock must stay declared before it in the class.
SingleInstance::SingleInstance(const std::string& mutex, const std::string& windowClass, const std::string& window)
    : lock(std::make_unique<Platform::InstanceLock>(mutex)),
      mutexName(mutex),
      className(windowClass),
      windowName(window),
      alreadyRunning(lock->AlreadyRunning())
{
}

// Defined here because unique_ptr needs the complete InstanceLock to delete it.
SingleInstance::~SingleInstance() = default;

bool SingleInstance::IsAnotherRunning()
{
    if (!alreadyRunning)
        return false;
    for (int attempt = 0; attempt < 10; ++attempt) {
        if (lock->SignalRunningCopy())
            break;
        SleepMs(100);
    }
    return true;
}

}  // namespace Core
