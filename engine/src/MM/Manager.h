#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace MM {

class Manager;
class OggDecoder;
struct PlayingSample;
struct SampleDescription;

// The body of the sound manager's update thread: Update(0.1) ten times a
// second until the manager shuts down.
struct ThreadManagerUpdate {
    Manager* manager;
    void operator()() const;
};

// The sound manager. Samples are declared by string id in the resource
// descriptions; every start of one answers an int handle (from 1, never
// reused; -1 = none) by which the instance is stopped, paused, faded,
// re-volumed and panned. One instance at a time can be the music track. Three
// channel volumes (sound, music, ambience) scale every instance.
//
// Every operation takes the manager's recursive lock, so the main thread, the
// resource loader thread and the update thread see a consistent manager; the
// audio device's own lock is always taken after it. Without a usable audio
// device nothing plays: the operations on instances answer false or -1, while
// volumes, the pause state, clearing the track and a scheduled track change
// are kept.
class Manager {
public:
    Manager();
    // Stops every instance, then shuts down (again).
    virtual ~Manager();
    Manager(const Manager&) = delete;
    Manager& operator=(const Manager&) = delete;

    // The program's one manager, the script global "Sound".
    static Manager& Instance();

    // Operations of the script class "SoundSystem".
    int PlaySample(const std::string& id, bool loop);
    // Stops the current track at once and starts the id as the new one; true
    // when it started.
    bool PlayTrack(const std::string& id, bool loop, float volume);
    void SetSoundVolume(float percent);
    void SetMusicVolume(float percent);
    void SetAmbienceVolume(float percent);
    void Stop();
    bool StopSample(int handle);
    // Pauses or resumes every pausable instance when the state changes.
    void SetPause(bool pause);
    bool SetPauseSample(int handle, bool pause);
    void Fade(float time, float target);
    // A linear fade of the gain from the instance's volume to target over time
    // seconds; one that ends at 0.05 or less stops the instance.
    bool FadeSample(int handle, float time, float target);
    bool FadeOutTrack(float time);
    bool FadeInTrack(const std::string& id, float time, bool loop);
    bool StopTrack();
    void FadeOutAllSample(float time);
    // Fades the track out over time / 2, then starts the id fading in over
    // time / 2 (looping).
    void ChangeTrack(const std::string& id, float time);

    // The general start. frequencyFactor scales the playback rate (pitch and
    // speed) of streamed and uncached sounds.
    int PlaySampleEx(const std::string& id, bool loop, float volume, bool isTrack, float frequencyFactor);
    bool IsSamplePlaying(int handle);
    bool SetSampleVolume(int handle, float volume);
    bool SetTrackVolume(float volume);
    bool SetSamplePan(int handle, float pan);
    // Channel volumes in percent.
    float GetSoundVolume();
    float GetMusicVolume();

    // The resource manager's calls: one per "sample" element of a resource
    // description, one per upload or release of a resource group. mode and
    // volumeMode as in SampleMode and VolumeMode. Descriptions without a group
    // are prepared at once. False when the device is not usable or a "cache"
    // sound cannot be decoded.
    virtual bool AddSampleDescription(const std::string& id, const std::string& path, int mode, int mix,
                                      float volumeFactor, const std::string& group, int volumeMode, float pan,
                                      bool pausable);
    virtual void UploadGroup(const std::string& group);
    virtual void ReleaseGroup(const std::string& group);
    void UploadSampleById(const std::string& id);
    void ReleaseSampleById(const std::string& id);

    // Starts the update thread; the application calls it once at start.
    void StartUpdateThread();
    // Opening the audio device takes long; the application holds it closed
    // until its first frame is shown. While held, descriptions are kept and
    // the uploads asked for are done once the device opens: after
    // ReleaseDevice, at the update thread's next step, or at the first start
    // of a sample, which releases the hold itself.
    void HoldDevice();
    void ReleaseDevice();
    // The periodic work, in steps of at least 0.1 s: the track change, fades,
    // refilling and looping streamed instances, removing ended ones.
    void Update(float dt);
    // Ends the update thread, frees the cached sound data and closes the
    // device when no voice is left. Playing instances are not stopped.
    void Shutdown();

private:
    friend struct ThreadManagerUpdate;
    using Guard = std::lock_guard<std::recursive_mutex>;

    // The device is open (probed when needed) and the held uploads are done.
    bool DeviceReady();
    void UploadHeldSamples();
    bool IsHeldUpload(const SampleDescription& description) const;
    bool HoldUpload(std::vector<std::string>& held, const std::string& name);
    void DropHeldUpload(std::vector<std::string>& held, const std::string& name);

    SampleDescription* FindDescription(const std::string& id);
    // The descriptions that pass, collected under the lock. Descriptions are
    // never removed, so the pointers stay valid while the lock is let go.
    std::vector<SampleDescription*> Descriptions(const std::function<bool(const SampleDescription&)>& passes);
    void UploadSample(SampleDescription& description);
    void ReleaseSample(SampleDescription& description);

    bool CreateVoice(SampleDescription& description, PlayingSample& sample, float frequencyFactor);
    bool CreateDecodedVoice(const SampleDescription& description, PlayingSample& sample, float frequencyFactor);
    bool CreateCachedStreamVoice(SampleDescription& description, PlayingSample& sample, float frequencyFactor);
    bool AttachDecoder(std::unique_ptr<OggDecoder> decoder, PlayingSample& sample, float frequencyFactor);

    PlayingSample* Find(int handle);
    void FinishSample(int handle, PlayingSample& sample);
    float ChannelVolume(int handle, const PlayingSample& sample) const;
    void ApplyGain(int handle, PlayingSample& sample);
    void ApplyAllGains();

    void AdvanceTrackChange(float step);
    void UpdateSample(int handle, PlayingSample& sample, float step);
    void Refill(PlayingSample& sample);
    void RemoveFinishedSamples();
    void WaitForNextUpdate();

    std::recursive_mutex lock;
    std::map<int, std::unique_ptr<PlayingSample>> samples;  // by handle
    std::map<std::string, int> playCounts;  // instances started and not yet ended, by id
    std::deque<std::unique_ptr<SampleDescription>> descriptions;
    bool needsSort = false;
    bool paused = false;
    int currentTrack = -1;
    float musicVolume = 1;
    float soundVolume = 1;
    float ambienceVolume = 1;
    std::string nextTrackId;
    float changeCountdown = 0;  // seconds before nextTrackId fades in
    float fadeInTime = 0;
    float updateAccumulator = 0;

    std::atomic<bool> deviceHeld{false};
    // Asked for while the device was held: groups and ids to upload at its opening.
    std::vector<std::string> heldGroups;
    std::vector<std::string> heldIds;
    bool heldUploadsPending = false;  // the above, or descriptions uploaded when added

    std::vector<std::thread> updateThreads;
    std::atomic<bool> stopFlag{false};
    std::mutex sleepLock;
    std::condition_variable sleepWake;
};

extern Manager manager;

}  // namespace MM
