#pragma once

namespace MM {

// The sound manager as the engine frame uses it. Until the sound subsystem
// exists there is no audio device, and every call is the "device not
// usable" case: nothing plays, nothing fails.
class Manager {
public:
    void StartUpdateThread() {}
    void SetPause(bool) {}
    void StopAllAndRelease() {}
};

extern Manager manager;

}  // namespace MM
