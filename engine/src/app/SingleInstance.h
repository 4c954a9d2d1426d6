#pragma once

#include <memory>
#include <string>

namespace Platform {
class InstanceLock;
}

namespace Core {

// Guards against a second copy of the program: the first copy holds a named
// per-user lock; a later copy finds it taken, asks the first one to bring
// its window to the front, and ends.
class SingleInstance {
public:
    SingleInstance(const std::string& mutexName, const std::string& className, const std::string& windowName);
    ~SingleInstance();

    // False when this is the only copy. Otherwise tries up to 10 times,
    // 100 ms apart, to reach the running copy's window and raise it, and
    // answers true whether or not it was reached.
    bool IsAnotherRunning();

private:
    std::unique_ptr<Platform::InstanceLock> lock;
    std::string mutexName;
    std::string className;
    std::string windowName;
    bool alreadyRunning;
};

}  // namespace Core
