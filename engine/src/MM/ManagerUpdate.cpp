// The sound manager's periodic work and its update thread.
#include "MM/Manager.h"

#include "MM/AudioDeviceOpenAL.h"
#include "MM/SampleRecords.h"
#include "platform/ThreadStart.h"

#include <chrono>

namespace MM {

namespace {

// The update's period: the step passed to it, its threshold and the sleep.
constexpr float kUpdatePeriod = 0.1f;
constexpr std::chrono::milliseconds kUpdateSleep(100);

// A fade that ends at this volume or below stops its instance.
constexpr float kSilentVolume = 0.05f;

// A streamed instance is topped up while fewer blocks are queued.
constexpr int kQueuedBlocks = 4;

}  // namespace

void ThreadManagerUpdate::operator()() const
{
    Platform::RunThreadStartHook();
    while (!manager->stopFlag) {
        manager->Update(kUpdatePeriod);
        manager->WaitForNextUpdate();
    }
}

void Manager::WaitForNextUpdate()
{
    // A shutdown wakes the thread at once instead of waiting out the sleep.
    std::unique_lock<std::mutex> sleeping(sleepLock);
    sleepWake.wait_for(sleeping, kUpdateSleep, [this] { return stopFlag.load(); });
}

void Manager::StartUpdateThread()
{
    Guard guard(lock);
    if (updateThreads.empty())
        stopFlag = false;
    updateThreads.emplace_back(ThreadManagerUpdate{this});
}

void Manager::Update(float dt)
{
    Guard guard(lock);
    updateAccumulator += dt;
    if (updateAccumulator < kUpdatePeriod)
        return;
    // Without a device the time gathers, and the first update with one steps by all of it.
    if (!DeviceReady())
        return;
    float step = updateAccumulator;
    updateAccumulator = 0;
    AdvanceTrackChange(step);
    for (auto& [handle, sample] : samples)
        UpdateSample(handle, *sample, step);
    RemoveFinishedSamples();
    AudioDeviceOpenAL::CollectGarbage();
}

void Manager::AdvanceTrackChange(float step)
{
    if (changeCountdown <= 0)
        return;
    changeCountdown -= step;
    // nextTrackId stays; the countdown stays at or below 0 until the next change.
    if (changeCountdown <= 0 && !nextTrackId.empty())
        FadeInTrack(nextTrackId, fadeInTime, true);
}

void Manager::UpdateSample(int handle, PlayingSample& sample, float step)
{
    bool stoppedByFade = false;
    if (sample.fadeDuration != 0) {
        sample.fadeElapsed += step;
        if (sample.fadeDuration <= sample.fadeElapsed) {
            sample.fadeDuration = 0;
            sample.fadeElapsed = 0;
            sample.volume = sample.targetVolume;
            if (sample.volume <= kSilentVolume) {
                sample.voice->Stop();
                stoppedByFade = true;
            }
        }
    }
    ApplyGain(handle, sample);
    sample.voice->Service();
    int queued = sample.voice->BuffersQueued();
    int processed = sample.voice->BuffersProcessed();
    if (!sample.decoders.empty() && !stoppedByFade && (queued < kQueuedBlocks || processed > 0))
        Refill(sample);
}

void Manager::Refill(PlayingSample& sample)
{
    // At most one block per update.
    OggDecoder& decoder = *sample.decoders.front();
    const char* data = nullptr;
    int size = 0;
    while (!data && !decoder.IsFinished()) {
        decoder.Update();
        decoder.GetAudioData(data, size);
    }
    if (data && size > 0) {
        sample.voice->QueueData(data, size);
        sample.voice->EnsurePlaying();
    }
    if (!decoder.IsFinished())
        return;
    Core::InputStream* input = decoder.GetInputStream();
    if (sample.loop && input) {
        input->Rewind();
        if (decoder.Open(input))
            return;
    }
    // The voice plays out what it holds, then the instance ends.
    sample.decoders.pop_front();
}

void Manager::RemoveFinishedSamples()
{
    for (auto entry = samples.begin(); entry != samples.end();) {
        if (entry->second->voice->IsFinished()) {
            FinishSample(entry->first, *entry->second);
            entry = samples.erase(entry);
        } else {
            ++entry;
        }
    }
}

void Manager::Shutdown()
{
    // The thread is stopped and joined before the manager's lock is taken:
    // an update waiting for that lock must be able to finish.
    {
        std::lock_guard<std::mutex> sleeping(sleepLock);
        stopFlag = true;
    }
    sleepWake.notify_all();
    std::vector<std::thread> threads;
    {
        Guard guard(lock);
        threads.swap(updateThreads);
    }
    for (std::thread& thread : threads)
        if (thread.joinable())
            thread.join();

    Guard guard(lock);
    for (auto& description : descriptions) {
        if (description->buffer)
            AudioDeviceOpenAL::DeleteBuffer(description->buffer);
        description->buffer = 0;
        description->preparedDecoder.reset();
        description->memoryFile.reset();
    }
    AudioDeviceOpenAL::Close();
}

}  // namespace MM
