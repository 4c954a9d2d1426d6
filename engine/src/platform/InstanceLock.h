#pragma once

#include <string>
#include <thread>

namespace Platform {

// A per-user named lock that tells whether another copy of the program runs,
// and a local socket through which a second copy asks the first to bring its
// window to the front. The lock is a file in the per-user data folder, held
// with flock while this object lives, so it can neither be taken over by
// another user nor outlive a crashed copy; the process of a box the program
// shows closes the lock and the socket (DialogProcess.h).
class InstanceLock {
public:
    explicit InstanceLock(const std::string& name);
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    bool AlreadyRunning() const { return alreadyRunning; }

    // Asks the running copy to raise its window; true when it answered.
    bool SignalRunningCopy() const;

private:
    void StartListening();
    void Listen();

    std::string socketName;
    int lockFile = -1;
    int listener = -1;
    bool alreadyRunning = false;
    std::thread listenerThread;
};

}  // namespace Platform
