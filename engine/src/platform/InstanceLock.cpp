/*
 * Takes a non-blocking flock to learn whether another copy runs and, if none does, listens on a
 * local socket in a thread of its own. A later copy only connects there: the connection is the
 * whole message, no bytes pass, and each accepted one becomes a RequestRaise. The destructor ends
 * that thread before it closes the descriptor the thread waits on.
 */
#include "platform/InstanceLock.h"

#include "platform/DialogProcess.h"
#include "platform/EventPump.h"
#include "platform/UserFolders.h"
#include "platform/ThreadStart.h"

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace Platform {

namespace {

// An abstract-namespace socket address: no file to leave behind, and the
// user id keeps the copies of different users apart.
socklen_t MakeAddress(const std::string& name, sockaddr_un& address)
{
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    // One byte is for the leading NUL that marks an abstract name; Linux's 108-byte sun_path thus
    // takes at most 106 bytes of name.
    std::size_t length = std::min(name.size(), sizeof address.sun_path - 2);
    std::memcpy(address.sun_path + 1, name.data(), length);
    return static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + length);
}

}  // namespace

InstanceLock::InstanceLock(const std::string& name)
    : socketName(name + "-" + std::to_string(::getuid()))
{
    std::string folder = GetUserDataFolder();
    CreatePrivateFolder(folder);
    lockFile = ::open((folder + name + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    // Only EWOULDBLOCK means that another copy holds the lock; when the file cannot be opened or
    // flock fails otherwise, this copy counts as the first.
    if (lockFile >= 0 && ::flock(lockFile, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK)
        alreadyRunning = true;
    // A box's process would keep the lock, and the socket, after the game.
    KeepFromDialogProcess(lockFile);
    if (!alreadyRunning)
        StartListening();
}

InstanceLock::~InstanceLock()
{
    // The shutdown makes the blocked accept4 in Listen fail, which ends the thread; without it the
    // join would wait forever.
    if (listener >= 0) {
        ::shutdown(listener, SHUT_RDWR);
        if (listenerThread.joinable())
            listenerThread.join();
        ReturnFromDialogProcess(listener);
        ::close(listener);
    }
    if (lockFile >= 0) {
        ReturnFromDialogProcess(lockFile);
        ::close(lockFile);  // releases the flock
    }
}

void InstanceLock::StartListening()
{
    listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address;
    socklen_t length = MakeAddress(socketName, address);
    if (listener < 0 || ::bind(listener, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        ::listen(listener, 4) != 0) {
        if (listener >= 0)
            ::close(listener);
        // The copy runs on without a socket: it keeps its lock, but cannot be asked to raise its
        // window.
        listener = -1;
        return;
    }
    KeepFromDialogProcess(listener);
    listenerThread = std::thread([this] {
        RunThreadStartHook();
        Listen();
    });
}

void InstanceLock::Listen()
{
    for (;;) {
        int connection = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0) {
            if (errno == EINTR)
                continue;
            return;  // shut down
        }
        ::close(connection);
        RequestRaise();
    }
}

bool InstanceLock::SignalRunningCopy() const
{
    int connection = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (connection < 0)
        return false;
    sockaddr_un address;
    socklen_t length = MakeAddress(socketName, address);
    bool answered = ::connect(connection, reinterpret_cast<sockaddr*>(&address), length) == 0;
    ::close(connection);
    return answered;
}

}  // namespace Platform
