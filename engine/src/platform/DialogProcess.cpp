#include "platform/DialogProcess.h"

#include <pthread.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <atomic>
#include <cstddef>
#include <mutex>
#include <new>

namespace Platform {

namespace {

constexpr int kTerminationSignals[] = {SIGTERM, SIGINT, SIGHUP};
constexpr std::size_t kSignalCount = sizeof kTerminationSignals / sizeof kTerminationSignals[0];

// What the program and the box's process tell each other, in one page that
// both see: the box's process id (0 until it runs), and whether the program
// was asked to end before it knew that id.
struct SharedState {
    std::atomic<pid_t> dialogPid{0};
    std::atomic<int> terminate{0};
};

// Read in the forked child and in signal handlers: plain lock-free atomics.
std::atomic<int> keptFds[8] = {-1, -1, -1, -1, -1, -1, -1, -1};
std::atomic<bool> guardActive{false};
std::atomic<bool> terminationRequested{false};
std::atomic<pid_t> programPid{0};
volatile sig_atomic_t caughtSignal = 0;
SharedState* shared = nullptr;
struct sigaction previousActions[kSignalCount];

SharedState* MakeSharedState()
{
    void* page = ::mmap(nullptr, sizeof(SharedState), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (page != MAP_FAILED)
        return new (page) SharedState;
    // Without a shared page the program cannot learn the box's process id;
    // the box still ends with the program.
    static SharedState own;
    return &own;
}

void RelayTermination(int signal)
{
    caughtSignal = signal;
    terminationRequested.store(true);
    shared->terminate.store(1);
    const pid_t dialog = shared->dialogPid.load();
    if (dialog > 0)
        ::kill(dialog, SIGKILL);
}

void SetTerminationSignalsToDefault()
{
    struct sigaction plain {};
    plain.sa_handler = SIG_DFL;
    sigemptyset(&plain.sa_mask);
    sigset_t unblocked;
    sigemptyset(&unblocked);
    for (int signal : kTerminationSignals) {
        ::sigaction(signal, &plain, nullptr);
        sigaddset(&unblocked, signal);
    }
    ::sigprocmask(SIG_UNBLOCK, &unblocked, nullptr);
}

// Runs in every child forked while a guard lives, before fork returns in it:
// only calls that are safe in the child of a threaded process.
void EnterDialogProcess()
{
    if (!guardActive.load())
        return;
    guardActive.store(false);
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() != programPid.load())
        ::_exit(1);  // the program ended before the line above
    SetTerminationSignalsToDefault();
    for (std::atomic<int>& kept : keptFds) {
        const int fd = kept.load();
        if (fd >= 0)
            ::close(fd);
    }
    shared->dialogPid.store(::getpid());
    if (shared->terminate.load())
        ::_exit(1);
}

void InstallOnce()
{
    static std::once_flag installed;
    std::call_once(installed, [] {
        shared = MakeSharedState();
        ::pthread_atfork(nullptr, nullptr, &EnterDialogProcess);
    });
}

}  // namespace

void KeepFromDialogProcess(int fd)
{
    if (fd < 0)
        return;
    for (std::atomic<int>& kept : keptFds) {
        int empty = -1;
        if (kept.compare_exchange_strong(empty, fd))
            return;
    }
}

void ReturnFromDialogProcess(int fd)
{
    if (fd < 0)
        return;
    for (std::atomic<int>& kept : keptFds) {
        int same = fd;
        kept.compare_exchange_strong(same, -1);
    }
}

DialogProcessGuard::DialogProcessGuard()
{
    InstallOnce();
    shared->dialogPid.store(0);
    shared->terminate.store(terminationRequested.load() ? 1 : 0);
    caughtSignal = 0;
    programPid.store(::getpid());
    struct sigaction relay {};
    relay.sa_handler = &RelayTermination;
    sigemptyset(&relay.sa_mask);
    relay.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < kSignalCount; ++i)
        ::sigaction(kTerminationSignals[i], &relay, &previousActions[i]);
    guardActive.store(true);
}

DialogProcessGuard::~DialogProcessGuard()
{
    guardActive.store(false);
    for (std::size_t i = 0; i < kSignalCount; ++i)
        ::sigaction(kTerminationSignals[i], &previousActions[i], nullptr);
    shared->dialogPid.store(0);
    if (caughtSignal != 0)
        ::raise(caughtSignal);
}

bool DialogProcessGuard::TerminationRequested()
{
    return terminationRequested.load();
}

}  // namespace Platform
