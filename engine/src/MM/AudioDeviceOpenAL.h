#pragma once

#include <memory>
#include <vector>

// The program's only contact with the sound hardware: the default OpenAL
// device with one context, opened on first need; buffers of 16-bit PCM; and
// voices (OpenAL sources) that play a shared buffer or a queue of PCM blocks.
// The state is program-wide and guarded by one recursive device lock. Callers
// that hold the sound manager's lock take the device lock after it, never
// before.
namespace AudioDeviceOpenAL {

// One OpenAL source. Play, Pause and Stop are requests applied by the next
// Service, which the owner calls regularly. Blocks are 16-bit PCM, interleaved
// when stereo. A voice is used by one owner at a time.
class Voice {
public:
    // A stream voice fed by QueueData; data and size, when both are given,
    // are queued at once. Throws std::runtime_error when no source can be made.
    Voice(int channels, int rate, int bits, const void* data, int size, bool loop);
    // A buffer voice: plays the shared buffer, which it never owns or deletes.
    Voice(unsigned buffer, bool loop);
    ~Voice();
    Voice(const Voice&) = delete;
    Voice& operator=(const Voice&) = delete;

    void Play();
    void Pause();
    void Stop();

    // Applies the pending request, then unqueues played blocks for reuse: of
    // n played blocks n - 1 when n > 1, so a stream that ran dry keeps one
    // block queued until its owner refills it; the single last one otherwise.
    void Service();
    // Starts the source again when play was the last request and it ran dry.
    void EnsurePlaying();

    // A pending request answers for the source: true right after Play.
    bool IsPlaying() const;
    // Not playing, and nothing queued or stopping was asked.
    bool IsFinished() const;
    int BuffersQueued() const;
    int BuffersProcessed() const;

    // Gain as a factor, unclamped.
    void SetGain(float gain);
    float GetGain() const { return gain; }
    // -1 left, 0 centre, 1 right.
    void SetPan(float pan);

    // Queues one block of size bytes, reusing a played buffer when there is one.
    void QueueData(const void* data, int size);

private:
    enum Command { NoCommand = 0, StopCommand = 1, PlayCommand = 2, PauseCommand = 3 };

    void CreateSource();
    bool SetSourceParameters();
    void Unqueue(int count);
    int SourceState() const;

    float gain = 1;
    bool loop;
    unsigned source = 0;
    int rate = 0;
    int format = 0;
    unsigned sharedBuffer = 0;
    int pendingCommand = NoCommand;
    int lastCommand = NoCommand;
    std::vector<unsigned> queuedBuffers;  // owned
    std::vector<unsigned> freeBuffers;    // owned, played and kept for reuse
};

// Opens the default device and a context on it when none is open; after a
// failed open it tries again only once a second has passed. Prints the device
// names, and after a successful open the extensions, to standard output when
// the outcome differs from the last attempt's (the first attempt prints).
void Open();
// Open, then whether a device is open.
bool IsOk();
// Closes the device, only when no voice is alive.
void Close();

// A buffer holding the block (16-bit mono or stereo at the rate); 0 when there
// is no device or OpenAL refuses. bits is not used: data is always 16-bit.
unsigned CreateBuffer(int channels, int rate, int bits, const void* data, int size);
// Deletes the buffer; while a source still holds it the deletion waits for
// CollectGarbage.
void DeleteBuffer(unsigned buffer);
// Deletes the buffers whose deletion had to wait, where it now succeeds.
void CollectGarbage();

// Null when there is no device or no source can be made.
std::unique_ptr<Voice> CreateStreamVoice(int channels, int rate, int bits, const void* data, int size, bool loop);
std::unique_ptr<Voice> CreateBufferVoice(unsigned buffer, bool loop);

// Reads OpenAL's error; when there is one, writes "AL error NAME (0xCODE) at
// FILE LINE" to standard error and the log. True when there was an error.
bool CheckError(const char* file, int line);
const char* ErrorName(int code);

}  // namespace AudioDeviceOpenAL
