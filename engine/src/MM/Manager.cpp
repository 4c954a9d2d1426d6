/*
 * Keeps a table of playing sounds, one record per int handle, and carries out the starting,
 * stopping, pausing, fading and volume calls on it. A start runs through PlaySampleEx, which
 * readies the device, finds the description, has a voice made and files the record; FinishSample
 * undoes this when an instance ends. Fades and track changes are just noted here, and
 * Manager::Update moves them on. The calls nest, as from FadeInTrack to PlayTrack to PlaySampleEx,
 * so the lock has to be recursive.
 */
#include "MM/Manager.h"

#include "MM/AudioDeviceOpenAL.h"
#include "MM/SampleRecords.h"
#include "core/Log.h"

#include <atomic>

namespace MM {

namespace {

// Handles of every manager come from one counter and are never reused.
std::atomic<int> nextHandle{1};

}  // namespace

Manager manager;

Manager& Manager::Instance()
{
    return manager;
}

Manager::Manager() = default;

Manager::~Manager()
{
    // Stop comes first because Shutdown leaves playing instances alone, and the device closes only
    // once no voice is left.
    Stop();
    Shutdown();
}

int Manager::PlaySample(const std::string& id, bool loop)
{
    return PlaySampleEx(id, loop, 1.0f, false, 1.0f);
}

bool Manager::PlayTrack(const std::string& id, bool loop, float volume)
{
    Guard guard(lock);
    if (currentTrack != -1)
        StopSample(currentTrack);
    currentTrack = -1;
    return PlaySampleEx(id, loop, volume, true, 1.0f) > 0;
}

int Manager::PlaySampleEx(const std::string& id, bool loop, float volume, bool isTrack, float frequencyFactor)
{
    Guard guard(lock);
    deviceHeld = false;  // a sound is wanted now
    // Has to follow the lifting of the hold, since DeviceReady refuses while it lasts. It also
    // does the waiting uploads, so a cached sample finds its buffer below.
    if (!DeviceReady())
        return -1;
    SampleDescription* description = FindDescription(id);
    if (!description)
        return -1;
    // mix caps the instances of one id: with mix 2 and two of them counted, a third start answers
    // -1.
    auto count = playCounts.find(id);
    if (count != playCounts.end() && count->second >= description->mix)
        return -1;

    auto sample = std::make_unique<PlayingSample>();
    sample->id = id;
    sample->volume = volume;
    sample->loop = loop;
    sample->volumeFactor = description->volumeFactor;
    sample->volumeMode = description->volumeMode;
    if (!CreateVoice(*description, *sample, frequencyFactor)) {
        Core::LogError("Can't load sample: " + id);
        return -1;
    }
    ++playCounts[id];
    int handle = nextHandle++;
    // Set before ApplyGain, which for VolumeModeNone picks the music volume by comparing the
    // handle with currentTrack.
    if (isTrack)
        currentTrack = handle;
    sample->pausable = description->pausable;
    sample->voice->Play();
    sample->voice->SetPan(description->pan);
    ApplyGain(handle, *sample);
    samples[handle] = std::move(sample);
    return handle;
}

void Manager::HoldDevice()
{
    deviceHeld = true;
}

void Manager::ReleaseDevice()
{
    deviceHeld = false;
}

bool Manager::DeviceReady()
{
    Guard guard(lock);
    if (deviceHeld || !AudioDeviceOpenAL::IsOk())
        return false;
    if (heldUploadsPending)
        UploadHeldSamples();
    return true;
}

// The caller must hold the lock, and the pointer dies when the entry is erased. -1 is never a key.
PlayingSample* Manager::Find(int handle)
{
    auto found = samples.find(handle);
    return found == samples.end() ? nullptr : found->second.get();
}

// Leaves the map entry for the caller to erase, so that callers looping over samples keep their
// iterators.
void Manager::FinishSample(int handle, PlayingSample& sample)
{
    // Decoders may read from the instance's own input stream, so they go while it is still there.
    sample.decoders.clear();
    sample.voice.reset();
    auto count = playCounts.find(sample.id);
    if (count != playCounts.end() && count->second > 0)
        --count->second;
    if (handle == currentTrack)
        currentTrack = -1;
}

void Manager::Stop()
{
    Guard guard(lock);
    for (auto& [handle, sample] : samples) {
        sample->voice->Stop();
        FinishSample(handle, *sample);
    }
    samples.clear();
    currentTrack = -1;
}

bool Manager::StopSample(int handle)
{
    Guard guard(lock);
    PlayingSample* sample = Find(handle);
    if (!sample)
        return false;
    sample->voice->Stop();
    FinishSample(handle, *sample);
    // handle is a copy, which matters when StopTrack passes currentTrack: FinishSample has just
    // set that to -1.
    samples.erase(handle);
    return true;
}

// Answers whether the record exists, so an instance that has run out still counts until Update
// removes it.
bool Manager::IsSamplePlaying(int handle)
{
    Guard guard(lock);
    return Find(handle) != nullptr;
}

void Manager::SetPause(bool pause)
{
    Guard guard(lock);
    if (pause == paused)
        return;
    paused = pause;
    for (auto& entry : samples) {
        PlayingSample& sample = *entry.second;
        if (!sample.pausable)
            continue;
        if (pause)
            sample.voice->Pause();
        else
            sample.voice->Play();
    }
}

bool Manager::SetPauseSample(int handle, bool pause)
{
    Guard guard(lock);
    PlayingSample* sample = Find(handle);
    if (!sample)
        return false;
    bool playing = sample->voice->IsPlaying();
    if (!pause && !playing)
        sample->voice->Play();
    else if (pause && playing)
        sample->voice->Pause();
    return true;
}

float Manager::ChannelVolume(int handle, const PlayingSample& sample) const
{
    switch (sample.volumeMode) {
    case VolumeModeNone:
        return handle == currentTrack ? musicVolume : soundVolume;
    case VolumeModeSound:
        return soundVolume;
    case VolumeModeMusic:
        return musicVolume;
    case VolumeModeAmbience:
        return ambienceVolume;
    default:
        return 1.0f;
    }
}

// While a fade runs, sample.volume stays its starting point; UpdateSample replaces it with the
// target at the end. Fading from 1 to 0 over 2 s, 0.5 s in, t is 0.25 and the volume 0.75; with a
// factor of 0.8 and a channel at 0.5 the gain is 0.3.
void Manager::ApplyGain(int handle, PlayingSample& sample)
{
    float volume = sample.volume;
    if (sample.fadeElapsed > 0 && sample.fadeDuration != 0) {
        float t = sample.fadeElapsed / sample.fadeDuration;
        if (t >= 1)
            volume = sample.targetVolume;
        else if (t > 0)
            volume = sample.volume + t * (sample.targetVolume - sample.volume);
    }
    sample.voice->SetGain(volume * sample.volumeFactor * ChannelVolume(handle, sample));
}

void Manager::ApplyAllGains()
{
    for (auto& [handle, sample] : samples)
        ApplyGain(handle, *sample);
}

void Manager::SetSoundVolume(float percent)
{
    Guard guard(lock);
    soundVolume = percent * 0.01f;
    ApplyAllGains();
}

void Manager::SetMusicVolume(float percent)
{
    Guard guard(lock);
    musicVolume = percent * 0.01f;
    ApplyAllGains();
}

void Manager::SetAmbienceVolume(float percent)
{
    Guard guard(lock);
    ambienceVolume = percent * 0.01f;
    ApplyAllGains();
}

float Manager::GetSoundVolume()
{
    Guard guard(lock);
    return soundVolume * 100.0f;
}

float Manager::GetMusicVolume()
{
    Guard guard(lock);
    return musicVolume * 100.0f;
}

bool Manager::SetSampleVolume(int handle, float volume)
{
    Guard guard(lock);
    PlayingSample* sample = Find(handle);
    if (!sample)
        return false;
    sample->volume = volume;
    ApplyGain(handle, *sample);
    return true;
}

bool Manager::SetTrackVolume(float volume)
{
    Guard guard(lock);
    return SetSampleVolume(currentTrack, volume);
}

bool Manager::SetSamplePan(int handle, float pan)
{
    Guard guard(lock);
    PlayingSample* sample = Find(handle);
    if (!sample)
        return false;
    sample->voice->SetPan(pan);
    return true;
}

void Manager::Fade(float time, float target)
{
    Guard guard(lock);
    for (auto& entry : samples)
        FadeSample(entry.first, time, target);
}

bool Manager::FadeSample(int handle, float time, float target)
{
    Guard guard(lock);
    PlayingSample* sample = Find(handle);
    if (!sample)
        return false;
    sample->targetVolume = target;
    sample->fadeDuration = time;
    sample->fadeElapsed = 0;
    return true;
}

bool Manager::FadeOutTrack(float time)
{
    Guard guard(lock);
    return currentTrack != -1 && FadeSample(currentTrack, time, 0.0f);
}

bool Manager::FadeInTrack(const std::string& id, float time, bool loop)
{
    Guard guard(lock);
    // Starts silent, and the lock spans both calls so that the update thread cannot step in before
    // the fade is set.
    return PlayTrack(id, loop, 0.0f) && FadeSample(currentTrack, time, 1.0f);
}

bool Manager::StopTrack()
{
    Guard guard(lock);
    return currentTrack != -1 && StopSample(currentTrack);
}

void Manager::FadeOutAllSample(float time)
{
    Guard guard(lock);
    for (auto& entry : samples)
        if (entry.first != currentTrack)
            FadeSample(entry.first, time, 0.0f);
}

// With time 4 the old track fades for 2 s while the countdown runs, then AdvanceTrackChange fades
// the new one in for 2 s. A second call before that replaces the waiting id.
void Manager::ChangeTrack(const std::string& id, float time)
{
    Guard guard(lock);
    float half = time * 0.5f;
    FadeOutTrack(half);
    nextTrackId = id;
    changeCountdown = half;
    fadeInTime = half;
}

}  // namespace MM
