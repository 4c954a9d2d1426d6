#pragma once

namespace Platform {

// SDL's X11 message box is shown from a process that the library forks for
// it: a copy of this program that would otherwise keep every descriptor
// (the single-instance lock, its socket), ignore SIGTERM as SDL's handler
// does, and live on with the box after the program ends. A guard held around
// such a box makes that process one that belongs to the box alone.

// Descriptors that a box's process closes as it starts (the single-instance
// lock and its socket), so that a box never holds them. At most eight.
void KeepFromDialogProcess(int fd);
// Called before the owner closes the descriptor.
void ReturnFromDialogProcess(int fd);

// While it lives, a process forked from this one (the box's) ends with it
// (SIGKILL when the thread that forked it ends), takes SIGTERM, SIGINT and
// SIGHUP as the system does, and closes the descriptors above. A SIGTERM,
// SIGINT or SIGHUP that reaches this program meanwhile closes the box and,
// once the guard goes, is raised again for the handler that was in place
// before (SDL's, which asks the game to quit, or the system's, which ends it).
// One at a time: the caller serialises them.
class DialogProcessGuard {
public:
    DialogProcessGuard();
    ~DialogProcessGuard();
    DialogProcessGuard(const DialogProcessGuard&) = delete;
    DialogProcessGuard& operator=(const DialogProcessGuard&) = delete;

    // True once a termination signal came while a box showed: the program is
    // ending, and a later box would only hold it up.
    static bool TerminationRequested();
};

}  // namespace Platform
