/*
 * Opens the default OpenAL device on demand and plays 16-bit PCM through voices, with one shared
 * state for the whole program. The creating functions call Open first and give null or 0 when
 * there is no device. A voice stores its Play, Pause or Stop request until Service applies it, and
 * Service also recovers played blocks, which QueueData fills again. Buffers that OpenAL won't
 * delete yet collect in a shared list that CollectGarbage retries. The device can close only after
 * the last voice has been destroyed, because each voice is counted.
 */
#include "MM/AudioDeviceOpenAL.h"

#include "core/Log.h"
#include "core/math/MathFunctions.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <mutex>
#include <stdexcept>

namespace AudioDeviceOpenAL {

namespace {

struct DeviceState {
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    // Raised by CreateVoice before it builds a voice and lowered by the voice's destructor. Close
    // goes ahead only at 0, and leaves -1 behind.
    int voiceCount = 0;
    // Buffer names still to be deleted: those refused in DeleteBuffer and those left behind by
    // destroyed voices.
    std::vector<ALuint> pendingDelete;
    // The outcome of the last attempt to open the device and when it failed.
    enum class Probe { None, Opened, Failed } lastProbe = Probe::None;
    std::chrono::steady_clock::time_point failedAt;
};

// Without a device, opening is tried again at most this often.
constexpr std::chrono::seconds kProbePeriod(1);

// Both live until the program ends (never destroyed), so that the sound
// manager, a static object, may still stop its voices and close the device
// from its destructor at exit.
DeviceState& State()
{
    static DeviceState* state = new DeviceState;
    return *state;
}

// Recursive because locked functions call one another: CreateVoice holds the lock while Open, the
// Voice constructor, QueueData and Service each take it again on the same thread.
std::recursive_mutex& DeviceLock()
{
    static std::recursive_mutex* lock = new std::recursive_mutex;
    return *lock;
}

using Guard = std::lock_guard<std::recursive_mutex>;

// Reports an OpenAL error at this file's line; true when there was one.
bool Failed(int line)
{
    return CheckError("MM/AudioDeviceOpenAL.cpp", line);
}

const char* OrEmpty(const char* text)
{
    return text ? text : "";
}

// Exactly 2 channels select stereo and other counts select mono. The samples are 16-bit either
// way.
ALenum FormatFor(int channels)
{
    return channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
}

}  // namespace

namespace {

// The default device with a current context, or null.
ALCdevice* OpenDefaultDevice(ALCcontext*& context)
{
    ALCdevice* device = alcOpenDevice(nullptr);
    if (!device)
        return nullptr;
    // A context that is already current is released and destroyed first. It must stop being
    // current before the destruction, since OpenAL refuses to destroy a current context.
    if (ALCcontext* current = alcGetCurrentContext()) {
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(current);
    }
    context = alcCreateContext(device, nullptr);
    // Failure at either step undoes what was made, context before device, so the caller never
    // receives a half-open device.
    if (!context || !alcMakeContextCurrent(context)) {
        if (context)
            alcDestroyContext(context);
        alcCloseDevice(device);
        return nullptr;
    }
    return device;
}

}  // namespace

// A machine without a sound device would otherwise be probed, and the device
// lists printed, at every sound call: the probe is repeated at most once per
// kProbePeriod and the lists are printed only when its outcome changes.
void Open()
{
    Guard guard(DeviceLock());
    DeviceState& state = State();
    if (state.device)
        return;
    // Taken before the attempt, so the waiting period runs from its start: after a failure at 10.0
    // s, a call at 10.4 s returns at once and one at 11.0 s tries again.
    const auto now = std::chrono::steady_clock::now();
    if (state.lastProbe == DeviceState::Probe::Failed && now - state.failedAt < kProbePeriod)
        return;
    ALCcontext* context = nullptr;
    ALCdevice* device = OpenDefaultDevice(context);
    const DeviceState::Probe outcome = device ? DeviceState::Probe::Opened : DeviceState::Probe::Failed;
    if (outcome != state.lastProbe) {
        std::printf("AL devices: %s\n", OrEmpty(alcGetString(nullptr, ALC_DEVICE_SPECIFIER)));
        std::printf("AL default device: %s\n", OrEmpty(alcGetString(nullptr, ALC_DEFAULT_DEVICE_SPECIFIER)));
        if (device)
            std::printf("AL extensions: %s\n", OrEmpty(alcGetString(device, ALC_EXTENSIONS)));
    }
    state.lastProbe = outcome;
    if (!device) {
        state.failedAt = now;
        return;
    }
    state.device = device;
    state.context = context;
    // Counted afresh: a device closed before counts -1 until it opens again.
    state.voiceCount = 0;
    state.pendingDelete.clear();
}

bool IsOk()
{
    Guard guard(DeviceLock());
    Open();
    return State().device != nullptr;
}

void Close()
{
    Guard guard(DeviceLock());
    DeviceState& state = State();
    if (!state.device || state.voiceCount != 0)
        return;
    // Must run while the context is still current, because deleting buffers needs one. The steps
    // after it go from context to device for the same reason.
    CollectGarbage();
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(state.context);
    alcCloseDevice(state.device);
    state.voiceCount = -1;
    state.device = nullptr;
    state.context = nullptr;
    state.pendingDelete.clear();
}

unsigned CreateBuffer(int channels, int rate, int /*bits*/, const void* data, int size)
{
    Guard guard(DeviceLock());
    Open();
    if (!State().device)
        return 0;
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    if (Failed(__LINE__))
        return 0;
    alBufferData(buffer, FormatFor(channels), data, size, rate);
    // The new buffer belongs to nobody yet, so it is deleted here; otherwise its name would be
    // lost when 0 is returned.
    if (Failed(__LINE__)) {
        alDeleteBuffers(1, &buffer);
        return 0;
    }
    return buffer;
}

void DeleteBuffer(unsigned buffer)
{
    Guard guard(DeviceLock());
    DeviceState& state = State();
    if (!state.device || !alIsBuffer(buffer))
        return;
    alDeleteBuffers(1, &buffer);
    // OpenAL refuses while a source holds the buffer: an expected case, not
    // an error to report.
    if (alGetError() != AL_NO_ERROR)
        state.pendingDelete.push_back(buffer);
}

void CollectGarbage()
{
    Guard guard(DeviceLock());
    DeviceState& state = State();
    if (!state.device)
        return;
    // True means the entry can leave the list: the name is no longer a buffer, or its deletion has
    // just worked. The predicate deletes as it tests, and reading the error after each attempt
    // ties the result to that one buffer.
    auto deleted = [](ALuint buffer) {
        if (!alIsBuffer(buffer))
            return true;
        alDeleteBuffers(1, &buffer);
        return alGetError() == AL_NO_ERROR;
    };
    state.pendingDelete.erase(std::remove_if(state.pendingDelete.begin(), state.pendingDelete.end(), deleted),
                              state.pendingDelete.end());
}

namespace {

template <class... Arguments>
std::unique_ptr<Voice> CreateVoice(Arguments... arguments)
{
    Guard guard(DeviceLock());
    Open();
    DeviceState& state = State();
    if (!state.device)
        return nullptr;
    // Counted before construction, since the destructor always subtracts one. When the constructor
    // throws, no destructor runs, so the handler subtracts instead: 0 becomes 1, then 0 again, and
    // Close is not blocked by a voice that never existed.
    ++state.voiceCount;
    try {
        return std::make_unique<Voice>(arguments...);
    } catch (const std::exception&) {
        --state.voiceCount;
        return nullptr;
    }
}

}  // namespace

std::unique_ptr<Voice> CreateStreamVoice(int channels, int rate, int bits, const void* data, int size, bool loop)
{
    return CreateVoice(channels, rate, bits, data, size, loop);
}

std::unique_ptr<Voice> CreateBufferVoice(unsigned buffer, bool loop)
{
    return CreateVoice(buffer, loop);
}

bool CheckError(const char* file, int line)
{
    Guard guard(DeviceLock());
    // Reading the error also clears it, so a second call straight afterwards reports nothing.
    ALenum error = alGetError();
    if (error == AL_NO_ERROR)
        return false;
    char text[256];
    std::snprintf(text, sizeof text, "AL error %s (0x%04x) at %s %d", ErrorName(error), unsigned(error), file, line);
    std::fprintf(stderr, "%s\n", text);
    Core::LogError(text);
    return true;
}

const char* ErrorName(int code)
{
    switch (code) {
    case AL_NO_ERROR:
        return "AL_NO_ERROR";
    case AL_INVALID_NAME:
        return "AL_INVALIDNAME";
    case AL_INVALID_ENUM:
        return "AL_INVALID_ENUM";
    case AL_INVALID_VALUE:
        return "AL_INVALID_VALUE";
    case AL_INVALID_OPERATION:
        return "AL_INVALID_OPERATION";
    case AL_OUT_OF_MEMORY:
        return "AL_OUT_OF_MEMORY";
    case -1:
        return "AL_INVALID";
    default:
        return "Unknown error";
    }
}

Voice::Voice(int channels, int rate, int /*bits*/, const void* data, int size, bool loop)
    : loop(loop), rate(rate), format(FormatFor(channels))
{
    Guard guard(DeviceLock());
    CreateSource();
    // If a parameter is refused, the voice still exists but starts with an empty queue; only a
    // missing source throws.
    if (SetSourceParameters() && data && size > 0)
        QueueData(data, size);
}

Voice::Voice(unsigned buffer, bool loop) : loop(loop), sharedBuffer(buffer)
{
    Guard guard(DeviceLock());
    CreateSource();
    ALuint shared = buffer;
    alSourceQueueBuffers(source, 1, &shared);
    if (!Failed(__LINE__))
        SetSourceParameters();
}

// Blocks still attached to the source can't be deleted yet, so both owned lists are handed to the
// pending list, and a later CollectGarbage deletes them once the source is gone. A shared buffer
// is in neither list and survives the voice. The source is stopped before its queue is detached
// because OpenAL refuses that change on a playing source.
Voice::~Voice()
{
    Guard guard(DeviceLock());
    Service();
    DeviceState& state = State();
    state.pendingDelete.insert(state.pendingDelete.end(), queuedBuffers.begin(), queuedBuffers.end());
    state.pendingDelete.insert(state.pendingDelete.end(), freeBuffers.begin(), freeBuffers.end());
    alSourceStop(source);
    Failed(__LINE__);
    alSourcei(source, AL_BUFFER, 0);
    Failed(__LINE__);
    ALuint name = source;
    alDeleteSources(1, &name);
    Failed(__LINE__);
    --state.voiceCount;
}

void Voice::CreateSource()
{
    ALuint name = 0;
    alGenSources(1, &name);
    if (Failed(__LINE__))
        throw std::runtime_error("could not create new source");
    source = name;
}

bool Voice::SetSourceParameters()
{
    alSourcei(source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    if (Failed(__LINE__))
        return false;
    alSourcef(source, AL_ROLLOFF_FACTOR, 0.0f);
    if (Failed(__LINE__))
        return false;
    alSourcef(source, AL_MAX_DISTANCE, 1.0f);
    return !Failed(__LINE__);
}

// Only records the request, and a later one replaces it: Play followed by Stop before the next
// Service applies just Stop.
void Voice::Play()
{
    pendingCommand = PlayCommand;
}

void Voice::Pause()
{
    pendingCommand = PauseCommand;
}

void Voice::Stop()
{
    pendingCommand = StopCommand;
}

void Voice::Service()
{
    Guard guard(DeviceLock());
    if (pendingCommand != NoCommand) {
        // Playing a source that already plays would restart it from the beginning, hence the state
        // check.
        if (pendingCommand == PlayCommand && SourceState() != AL_PLAYING)
            alSourcePlay(source);
        else if (pendingCommand == PauseCommand)
            alSourcePause(source);
        else if (pendingCommand == StopCommand)
            alSourceStop(source);
        Failed(__LINE__);
        lastCommand = pendingCommand;
        pendingCommand = NoCommand;
    }
    // For a buffer voice that doesn't loop, the end of the sound makes one processed buffer. It is
    // unqueued here, the queue count falls to 0 and IsFinished turns true.
    int processed = BuffersProcessed();
    Unqueue(processed > 1 ? processed - 1 : processed);
}

// OpenAL gives back the oldest played buffer first. Owned ones move from the queued list to the
// free list, so each is in one list at a time.
void Voice::Unqueue(int count)
{
    for (int i = 0; i < count; ++i) {
        ALuint buffer = 0;
        alSourceUnqueueBuffers(source, 1, &buffer);
        if (Failed(__LINE__))
            return;
        // A shared buffer must not reach the free list, where QueueData would overwrite it. In a
        // stream voice this field is 0, which is never the name of a generated buffer.
        if (buffer == sharedBuffer)
            continue;
        auto queued = std::find(queuedBuffers.begin(), queuedBuffers.end(), buffer);
        if (queued != queuedBuffers.end())
            queuedBuffers.erase(queued);
        freeBuffers.push_back(buffer);
    }
}

void Voice::EnsurePlaying()
{
    Guard guard(DeviceLock());
    // Looks at the last applied request, so a paused or stopped voice stays silent. A source
    // played with an empty queue stops at once, and this starts it again after blocks arrive.
    if (lastCommand == PlayCommand && SourceState() != AL_PLAYING) {
        alSourcePlay(source);
        Failed(__LINE__);
    }
}

int Voice::SourceState() const
{
    ALint state = AL_STOPPED;
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    return state;
}

bool Voice::IsPlaying() const
{
    if (pendingCommand != NoCommand)
        return pendingCommand == PlayCommand;
    return SourceState() == AL_PLAYING;
}

bool Voice::IsFinished() const
{
    if (SourceState() == AL_PLAYING)
        return false;
    // The queue count includes played blocks not yet unqueued, so a stream that ran dry with one
    // block kept is not finished unless a stop was asked. A paused voice with blocks queued isn't
    // either.
    return BuffersQueued() == 0 || pendingCommand == StopCommand || lastCommand == StopCommand;
}

int Voice::BuffersQueued() const
{
    ALint count = 0;
    alGetSourcei(source, AL_BUFFERS_QUEUED, &count);
    return count;
}

int Voice::BuffersProcessed() const
{
    ALint count = 0;
    alGetSourcei(source, AL_BUFFERS_PROCESSED, &count);
    return count;
}

void Voice::SetGain(float value)
{
    // GetGain returns the requested value even if OpenAL refuses it, as it does a negative gain.
    gain = value;
    alSourcef(source, AL_GAIN, value);
    Failed(__LINE__);
}

void Voice::SetPan(float pan)
{
    // With the listener fixed and no rolloff, the direction alone places the
    // sound: -1 gives (-1, 0, 0), 0 gives (0, 0, 1), 1 gives (1, 0, 0).
    float angle = pan * math::kTwoPi * 0.25f;
    // The point stays at distance 1 for any pan: 0.5 gives an angle of an eighth of a turn and
    // about (0.71, 0, 0.71).
    ALfloat position[3] = {std::sin(angle), 0.0f, std::cos(angle)};
    alSourcefv(source, AL_POSITION, position);
    Failed(__LINE__);
}

void Voice::QueueData(const void* data, int size)
{
    Guard guard(DeviceLock());
    // Moves played blocks to the free list before a buffer is chosen, and also applies any waiting
    // request.
    Service();
    ALuint buffer = 0;
    if (!freeBuffers.empty()) {
        buffer = freeBuffers.back();
        freeBuffers.pop_back();
    } else {
        alGenBuffers(1, &buffer);
        if (Failed(__LINE__))
            return;
    }
    // Filled before it is queued, because OpenAL refuses to change the data of a buffer attached
    // to a source.
    alBufferData(buffer, format, data, size, rate);
    if (Failed(__LINE__)) {
        alDeleteBuffers(1, &buffer);
        return;
    }
    alSourceQueueBuffers(source, 1, &buffer);
    if (Failed(__LINE__)) {
        // The buffer itself is still valid, so it is kept for the next block and deleted with the
        // voice's others.
        freeBuffers.push_back(buffer);
        return;
    }
    queuedBuffers.push_back(buffer);
}

}  // namespace AudioDeviceOpenAL
