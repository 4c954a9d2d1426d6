#pragma once

#include <string>

namespace MM {

// The sound manager as the engine frame uses it. Until the sound subsystem
// exists there is no audio device, and every call is the "device not
// usable" case: nothing plays, nothing fails.
class Manager {
public:
    void StartUpdateThread() {}
    void SetPause(bool) {}
    void StopAllAndRelease() {}

    // Operations scripts reach through the global "Sound". Without an audio
    // device nothing plays: sample ids are 0 and the queries answer false.
    long PlaySample(const std::string& /*name*/, bool /*loop*/) { return 0; }
    bool PlayTrack(const std::string& /*name*/, bool, float) { return false; }
    void SetSoundVolume(float) {}
    void SetMusicVolume(float) {}
    void SetAmbienceVolume(float) {}
    void Stop() {}
    bool StopSample(long /*sampleId*/) { return false; }
    bool SetPauseSample(long /*sampleId*/, bool) { return false; }
    void Fade(float, float) {}
    bool FadeSample(long /*sampleId*/, float, float) { return false; }
    bool FadeOutTrack(float) { return false; }
    bool FadeInTrack(const std::string& /*name*/, float, bool) { return false; }
    bool StopTrack() { return false; }
    void FadeOutAllSample(float) {}
    void ChangeTrack(const std::string& /*name*/, float) {}
};

extern Manager manager;

}  // namespace MM
