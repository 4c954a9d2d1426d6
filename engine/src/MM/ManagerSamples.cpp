// The sound manager's sample descriptions: adding and finding them, uploading
// and releasing their data, and making the voice of a new instance.
#include "MM/Manager.h"

#include "MM/AudioDeviceOpenAL.h"
#include "MM/SampleRecords.h"
#include "MM/SoundFile.h"
#include "core/Log.h"

#include <algorithm>

namespace MM {

namespace {

// Null when the file cannot be opened; memoryFile then stays empty and the next start or upload
// tries again.
std::shared_ptr<Core::InputStream> OpenIntoMemory(const std::string& path)
{
    auto file = std::make_shared<Core::InputStream>(true);
    return file->Open(path) ? file : nullptr;
}

// False also for a stream that decodes to no sound at all (logged).
bool DecodeFile(const std::string& path, DecodedSound& sound)
{
    Core::InputStream input;
    if (!input.Open(path) || !LoadSoundFile(input, sound))
        return false;
    if (!sound.data.empty())
        return true;
    Core::LogError("\"" + path + "\" decodes to no sound");
    return false;
}

// Rounds toward zero: 11025 at a factor of 0.5 is 5512.5 and gives 5512. A higher rate plays the
// same samples faster and at a higher pitch.
int ScaledRate(int rate, float frequencyFactor)
{
    return int(float(rate) * frequencyFactor);
}

}  // namespace

bool Manager::AddSampleDescription(const std::string& id, const std::string& path, int mode, int mix,
                                   float volumeFactor, const std::string& group, int volumeMode, float pan,
                                   bool pausable)
{
    Guard guard(lock);
    // Read once so that both tests below agree: ReleaseDevice clears the flag without taking the
    // lock, perhaps between them.
    const bool held = deviceHeld;
    if (!held && !DeviceReady()) {
        Core::LogWrite("AudioDevice is not ok");
        return false;
    }
    auto description = std::make_unique<SampleDescription>();
    description->id = id;
    description->path = path;
    description->mode = mode;
    description->mix = mix;
    description->volumeFactor = volumeFactor;
    description->group = group;
    description->volumeMode = volumeMode;
    description->pan = pan;
    description->pausable = pausable;
    if (held) {
        // IsHeldUpload also sees groups and ids asked for before this description arrived, so a
        // request may come ahead of the addition.
        heldUploadsPending = heldUploadsPending || IsHeldUpload(*description);
    } else if (group.empty() && (mode == SampleModeCache || mode == SampleModeStreamCache)) {
        UploadSample(*description);
        // A cached sound that will not decode is refused and never enters the list. A
        // SampleModeStreamCache one is kept, since CreateCachedStreamVoice tries its file again.
        if (mode == SampleModeCache && !description->buffer)
            return false;
    }
    descriptions.push_back(std::move(description));
    // The sort is put off until FindDescription, so a long run of additions costs one sort.
    needsSort = true;
    return true;
}

// The caller must hold the lock. Sorting moves the owning pointers, not the descriptions, so
// pointers handed out earlier stay valid.
SampleDescription* Manager::FindDescription(const std::string& id)
{
    if (needsSort) {
        // Stable, so that of two descriptions with one id the first added is found.
        std::stable_sort(descriptions.begin(), descriptions.end(),
                         [](const auto& a, const auto& b) { return a->id < b->id; });
        needsSort = false;
    }
    // With an empty list, size() - 1 would wrap round to a huge index.
    if (!descriptions.empty()) {
        std::size_t lo = 0, hi = descriptions.size() - 1;
        // Narrows to the first id not below the wanted one. In a, c, c, e a search for c goes from
        // 0..3 to 0..1 and then to 1, the first c; a search for z ends on e, so the match has to
        // be tested afterwards.
        while (lo < hi) {
            std::size_t mid = (lo + hi) / 2;
            if (descriptions[mid]->id < id)
                lo = mid + 1;
            else
                hi = mid;
        }
        if (descriptions[lo]->id == id)
            return descriptions[lo].get();
    }
    Core::LogError("Sample not found: " + id);
    return nullptr;
}

std::vector<SampleDescription*> Manager::Descriptions(const std::function<bool(const SampleDescription&)>& passes)
{
    Guard guard(lock);
    std::vector<SampleDescription*> found;
    for (const auto& description : descriptions)
        if (passes(*description))
            found.push_back(description.get());
    return found;
}

// Uploads a description added while the device was held would have had:
// ungrouped cached ones at once, the others by their group or id.
bool Manager::IsHeldUpload(const SampleDescription& description) const
{
    if (description.group.empty() &&
        (description.mode == SampleModeCache || description.mode == SampleModeStreamCache))
        return true;
    return std::find(heldGroups.begin(), heldGroups.end(), description.group) != heldGroups.end() ||
           std::find(heldIds.begin(), heldIds.end(), description.id) != heldIds.end();
}

// The caller holds the lock. UploadSample skips data that is already there, and the lists are
// cleared last because IsHeldUpload reads them. A failed upload is not repeated here; CreateVoice
// then goes to the file itself.
void Manager::UploadHeldSamples()
{
    for (const auto& description : descriptions)
        if (IsHeldUpload(*description))
            UploadSample(*description);
    heldGroups.clear();
    heldIds.clear();
    heldUploadsPending = false;
}

// Remembers a group or id asked for while the device is held; true when held.
bool Manager::HoldUpload(std::vector<std::string>& held, const std::string& name)
{
    Guard guard(lock);
    if (!deviceHeld)
        return false;
    if (std::find(held.begin(), held.end(), name) == held.end())
        held.push_back(name);
    heldUploadsPending = true;
    return true;
}

// Forgets a group or id asked for while the device is held.
void Manager::DropHeldUpload(std::vector<std::string>& held, const std::string& name)
{
    Guard guard(lock);
    // heldUploadsPending may stay set with nothing left to do; UploadHeldSamples then just clears
    // it.
    held.erase(std::remove(held.begin(), held.end(), name), held.end());
}

void Manager::UploadGroup(const std::string& group)
{
    // The hold is tested first: while it lasts DeviceReady answers false, and the request would be
    // lost instead of remembered.
    if (HoldUpload(heldGroups, group) || !DeviceReady())
        return;
    // The lock is taken per description, so that other threads can get in between two slow
    // decodes.
    for (SampleDescription* description : Descriptions([&](const auto& d) { return d.group == group; })) {
        Guard guard(lock);
        UploadSample(*description);
    }
}

void Manager::ReleaseGroup(const std::string& group)
{
    // Dropped first, so that a request made during the hold does not bring the group back when the
    // device opens.
    DropHeldUpload(heldGroups, group);
    for (SampleDescription* description : Descriptions([&](const auto& d) { return d.group == group; })) {
        Guard guard(lock);
        ReleaseSample(*description);
    }
}

void Manager::UploadSampleById(const std::string& id)
{
    if (HoldUpload(heldIds, id) || !DeviceReady())
        return;
    std::vector<SampleDescription*> found = Descriptions([&](const auto& d) { return d.id == id; });
    if (found.empty())
        Core::LogError("Sound resource with id " + id + " not found.");
    for (SampleDescription* description : found) {
        Guard guard(lock);
        UploadSample(*description);
    }
}

void Manager::ReleaseSampleById(const std::string& id)
{
    DropHeldUpload(heldIds, id);
    std::vector<SampleDescription*> found = Descriptions([&](const auto& d) { return d.id == id; });
    if (found.empty())
        Core::LogError("Sound resource with id " + id + " not found.");
    for (SampleDescription* description : found) {
        Guard guard(lock);
        ReleaseSample(*description);
    }
}

// The caller holds the lock. Each branch runs only while its data is missing, so a repeated upload
// does no work twice. SampleModeNone has nothing to prepare, as it decodes at each start.
void Manager::UploadSample(SampleDescription& description)
{
    if (description.mode == SampleModeCache && !description.buffer) {
        DecodedSound sound;
        if (!DecodeFile(description.path, sound)) {
            Core::LogError("cannot load \"" + description.path + "\"");
            return;
        }
        description.buffer = AudioDeviceOpenAL::CreateBuffer(sound.channels, sound.rate, sound.bits,
                                                             sound.data.data(), int(sound.data.size()));
    } else if (description.mode == SampleModeStream && !description.preparedDecoder) {
        std::unique_ptr<OggDecoder> decoder = CreateSoundDecoder();
        if (!decoder->OpenFile(description.path))
            return;
        // Primed: the first block is ready when an instance takes it.
        while (!decoder->IsFinished() && !decoder->Update()) {
        }
        description.preparedDecoder = std::move(decoder);
    } else if (description.mode == SampleModeStreamCache && !description.memoryFile) {
        description.memoryFile = OpenIntoMemory(description.path);
    }
}

void Manager::ReleaseSample(SampleDescription& description)
{
    if (description.mode == SampleModeCache && description.buffer) {
        // While voices still play it, the device deletes it later.
        AudioDeviceOpenAL::DeleteBuffer(description.buffer);
        // Zero marks the buffer as missing: a later start decodes the file anew, and a later
        // upload makes a new buffer.
        description.buffer = 0;
    } else if (description.mode == SampleModeStreamCache && description.memoryFile) {
        for (auto& entry : samples) {
            PlayingSample& sample = *entry.second;
            if (sample.id != description.id)
                continue;
            if (sample.voice->IsPlaying()) {
                sample.voice->Stop();
                Core::LogWrite("Sample " + description.id + " was manually stopped!");
            }
            break;
        }
        // Instances still decoding hold their own share of the file.
        description.memoryFile.reset();
    }
}

// Fills sample.voice and, for the streamed modes, the decoder list; sample.loop must be set
// beforehand. On false the sample may be half filled, and PlaySampleEx throws it away.
bool Manager::CreateVoice(SampleDescription& description, PlayingSample& sample, float frequencyFactor)
{
    switch (description.mode) {
    case SampleModeCache:
        if (description.buffer) {
            sample.voice = AudioDeviceOpenAL::CreateBufferVoice(description.buffer, sample.loop);
            return sample.voice != nullptr;
        }
        // The sound was not uploaded or has been released, so this instance decodes it for itself
        // and leaves the buffer unfilled.
        return CreateDecodedVoice(description, sample, frequencyFactor);
    case SampleModeNone:
        return CreateDecodedVoice(description, sample, frequencyFactor);
    case SampleModeStream: {
        // Moving it out empties the slot: a prepared decoder serves one instance, and the next
        // opens the file here unless another upload has prepared a new one.
        std::unique_ptr<OggDecoder> decoder = std::move(description.preparedDecoder);
        if (!decoder) {
            decoder = CreateSoundDecoder();
            if (!decoder->OpenFile(description.path))
                return false;
        }
        return AttachDecoder(std::move(decoder), sample, frequencyFactor);
    }
    case SampleModeStreamCache:
        return CreateCachedStreamVoice(description, sample, frequencyFactor);
    default:
        return false;
    }
}

// Decodes the whole file at each start and hands it to the voice in one piece. No decoder is kept,
// so UpdateSample does not refill this instance and the looping is left to the voice.
bool Manager::CreateDecodedVoice(const SampleDescription& description, PlayingSample& sample, float frequencyFactor)
{
    DecodedSound sound;
    if (!DecodeFile(description.path, sound))
        return false;
    sample.voice = AudioDeviceOpenAL::CreateStreamVoice(sound.channels, ScaledRate(sound.rate, frequencyFactor),
                                                        sound.bits, sound.data.data(), int(sound.data.size()),
                                                        sample.loop);
    return sample.voice != nullptr;
}

bool Manager::CreateCachedStreamVoice(SampleDescription& description, PlayingSample& sample, float frequencyFactor)
{
    if (!description.memoryFile)
        description.memoryFile = OpenIntoMemory(description.path);
    if (!description.memoryFile)
        return false;
    // Each instance reads the shared memory at its own position, so that two
    // instances of one id, or a loop that starts over, never move another
    // instance's reading place.
    sample.memoryFile = description.memoryFile;
    // The input belongs to the instance because the decoder gets just a raw pointer to it. The
    // share taken above keeps the viewed bytes alive after ReleaseSample has dropped the
    // description's own.
    sample.input = std::make_unique<Core::InputStream>();
    const Core::InputStream& file = *description.memoryFile;
    // Without data in memory the instance opens the path for itself.
    bool opened = file.GetData() ? sample.input->OpenView(file.GetData(), std::size_t(file.GetSize()))
                                 : sample.input->Open(description.path);
    if (!opened)
        return false;
    std::unique_ptr<OggDecoder> decoder = CreateSoundDecoder();
    if (!decoder->Open(sample.input.get()))
        return false;
    return AttachDecoder(std::move(decoder), sample, frequencyFactor);
}

// The voice is made empty, with null data and size 0; Refill queues the first block at a later
// update.
bool Manager::AttachDecoder(std::unique_ptr<OggDecoder> decoder, PlayingSample& sample, float frequencyFactor)
{
    if (!decoder->HasAudio())
        return false;
    int channels = 0, rate = 0, bits = 0;
    decoder->GetAudioFormat(channels, rate, bits);
    // Streamed instances loop by reopening their decoder, not by the source.
    sample.voice = AudioDeviceOpenAL::CreateStreamVoice(channels, ScaledRate(rate, frequencyFactor), bits, nullptr,
                                                        0, false);
    if (!sample.voice)
        return false;
    // A non-empty decoder list is what makes UpdateSample refill an instance, so it is filled only
    // once a voice exists.
    sample.decoders.push_back(std::move(decoder));
    return true;
}

}  // namespace MM
