#pragma once

#include <string>

namespace MM {

// The sound manager as the engine frame uses it. Until the sound subsystem
// exists there is no audio device, and every call is the "device not
// usable" case: nothing plays, nothing fails.
class Manager {
public:
    virtual ~Manager() = default;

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

    // The resource manager's calls: one per "sample" element of a resource
    // description, and one per upload or release of a resource group. mode:
    // 0 none, 1 stream, 2 cache, 3 stream+cache; volumeMode: 0 none, 1 sound,
    // 2 music, 3 ambience. AddSample answers whether the sample was
    // registered: never, without a device.
    virtual bool AddSample(const std::string& id, const std::string& path, int mode, int mix, float volumeFactor,
                           const std::string& group, int volumeMode, float pan, bool pausable);
    virtual void UploadGroup(const std::string& group);
    virtual void ReleaseGroup(const std::string& group);
};

extern Manager manager;

}  // namespace MM
