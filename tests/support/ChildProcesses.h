#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace TestSupport {

// Writes a script (or any text) as a file the owner may run.
void WriteExecutable(const std::string& fileName, const std::string& contents);

// The processes that the process started and that have not been reaped yet
// (zombies included), from /proc; empty when it has none or is gone.
std::vector<pid_t> ChildrenOf(pid_t pid);

// True while the process exists and has not ended (a zombie has ended).
bool IsRunning(pid_t pid);

// Polls the condition every 20 ms until it holds or the time is over;
// answers the last result.
template <class Condition>
bool WaitUntil(Condition condition, int timeoutMilliseconds)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMilliseconds);
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= end)
            return condition();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

}  // namespace TestSupport
