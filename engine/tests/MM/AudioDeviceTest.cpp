// The OpenAL layer on OpenAL Soft's null output: voices take their requests
// at the next service, played blocks are unqueued for reuse, and buffers a
// source still holds are deleted later.
#include "MM/AudioDeviceOpenAL.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

// Mono 16-bit blocks of the given length at 44.1 kHz, a quiet square wave.
std::vector<std::int16_t> Block(double seconds)
{
    // 0.02 seconds give 882 samples, or 1764 bytes.
    std::vector<std::int16_t> samples(std::size_t(seconds * 44100));
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = (i / 50) % 2 ? 1000 : -1000;
    return samples;
}

int Bytes(const std::vector<std::int16_t>& samples)
{
    return int(samples.size() * sizeof(std::int16_t));
}

// Waits, in real time, until the condition holds; false after two seconds.
template <class Condition>
bool WaitFor(Condition condition)
{
    // The steady clock is immune to changes of the system time.
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// Each test's local voices are destroyed before TearDown runs, which matters because Close leaves
// the device open while a voice is alive.
class AudioDevice : public ::testing::Test {
protected:
    // A fatal failure here makes GoogleTest skip the test body.
    void SetUp() override { ASSERT_TRUE(AudioDeviceOpenAL::IsOk()) << "the null output always opens"; }
    // Closed again, so that every test starts from a device with no voices.
    void TearDown() override { AudioDeviceOpenAL::Close(); }
};

// Uses no fixture, since looking up a name needs no open device. The last two cases lie outside
// the known codes, one of them directly after the last.
TEST(AudioDeviceErrors, CodesHaveTheirNames)
{
    struct Case {
        int code;
        const char* name;
    } cases[] = {
        {0, "AL_NO_ERROR"},
        {0xA001, "AL_INVALIDNAME"},
        {0xA002, "AL_INVALID_ENUM"},
        {0xA003, "AL_INVALID_VALUE"},
        {0xA004, "AL_INVALID_OPERATION"},
        {0xA005, "AL_OUT_OF_MEMORY"},
        {-1, "AL_INVALID"},
        {0xA006, "Unknown error"},
        {42, "Unknown error"},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(AudioDeviceOpenAL::ErrorName(c.code), c.name) << c.code;
}

TEST_F(AudioDevice, RequestsWaitForTheServiceButAnswerAtOnce)
{
    // One second is far longer than the calls below take, so the voice cannot run dry and finish
    // by itself.
    std::vector<std::int16_t> block = Block(1.0);
    auto voice = AudioDeviceOpenAL::CreateStreamVoice(1, 44100, 16, block.data(), Bytes(block), false);
    ASSERT_NE(voice, nullptr);
    EXPECT_EQ(voice->BuffersQueued(), 1);
    EXPECT_FALSE(voice->IsPlaying());
    voice->Play();
    EXPECT_TRUE(voice->IsPlaying()) << "a pending play counts";
    voice->Service();
    EXPECT_TRUE(voice->IsPlaying());
    EXPECT_FALSE(voice->IsFinished());
    voice->Pause();
    EXPECT_FALSE(voice->IsPlaying());
    voice->Service();
    EXPECT_FALSE(voice->IsFinished()) << "paused with its block queued";
    voice->Play();
    voice->Service();
    // The answers differ while a request is pending: a play or pause shows in IsPlaying at once,
    // but a stop shows in IsFinished only after Service.
    voice->Stop();
    EXPECT_FALSE(voice->IsFinished()) << "still playing until the stop is applied";
    voice->Service();
    EXPECT_TRUE(voice->IsFinished());
}

TEST_F(AudioDevice, ServiceKeepsOneOfSeveralPlayedBlocksQueued)
{
    // Three blocks of 20 ms play out in about 60 ms, well within the limit of WaitFor.
    std::vector<std::int16_t> block = Block(0.02);
    auto voice = AudioDeviceOpenAL::CreateStreamVoice(1, 44100, 16, nullptr, 0, false);
    ASSERT_NE(voice, nullptr);
    for (int i = 0; i < 3; ++i)
        voice->QueueData(block.data(), Bytes(block));
    voice->Play();
    voice->Service();
    // Service is not called during the wait, so all three played blocks stay queued and can be
    // counted.
    ASSERT_TRUE(WaitFor([&] { return voice->BuffersProcessed() == 3; }));
    EXPECT_FALSE(voice->IsFinished()) << "run dry, but its blocks are still queued";
    voice->Service();
    EXPECT_EQ(voice->BuffersQueued(), 1) << "of 3 played blocks 2 are unqueued";
    EXPECT_FALSE(voice->IsFinished());

    // Refilling services the voice first, so the kept block is reused too.
    voice->QueueData(block.data(), Bytes(block));
    // Still 1, because the kept block was unqueued before the new one went in; without that it
    // would be 2.
    EXPECT_EQ(voice->BuffersQueued(), 1);
    // An OpenAL source that ran dry has stopped and does not resume when data is queued, so it
    // must be started again.
    voice->EnsurePlaying();
    EXPECT_TRUE(voice->IsPlaying());
    ASSERT_TRUE(WaitFor([&] { return voice->BuffersProcessed() == 1; }));
    voice->Service();
    EXPECT_EQ(voice->BuffersQueued(), 0) << "a single played block is unqueued";
    EXPECT_TRUE(voice->IsFinished());
}

TEST_F(AudioDevice, AStoppedVoiceIsFinishedWithBlocksStillQueued)
{
    // Half a second per block means neither has played out when the stop comes.
    std::vector<std::int16_t> block = Block(0.5);
    auto voice = AudioDeviceOpenAL::CreateStreamVoice(1, 44100, 16, nullptr, 0, false);
    ASSERT_NE(voice, nullptr);
    voice->QueueData(block.data(), Bytes(block));
    voice->QueueData(block.data(), Bytes(block));
    voice->Play();
    voice->Service();
    voice->Stop();
    voice->Service();
    // Stopping a source marks its whole queue as processed, so the rule of keeping one of several
    // leaves 1 of 2. Unlike a voice that ran dry, a stopped one is finished despite that block.
    EXPECT_EQ(voice->BuffersQueued(), 1);
    EXPECT_TRUE(voice->IsFinished());
}

TEST_F(AudioDevice, ABufferDeletedWhileAVoicePlaysItGoesAfterTheVoice)
{
    std::vector<std::int16_t> block = Block(0.2);
    unsigned buffer = AudioDeviceOpenAL::CreateBuffer(1, 44100, 16, block.data(), Bytes(block));
    ASSERT_NE(buffer, 0u);
    auto voice = AudioDeviceOpenAL::CreateBufferVoice(buffer, true);
    ASSERT_NE(voice, nullptr);
    voice->Play();
    voice->Service();
    // OpenAL refuses to delete a buffer attached to a source, so the request has to wait until a
    // collection after the voice is gone.
    AudioDeviceOpenAL::DeleteBuffer(buffer);
    AudioDeviceOpenAL::CollectGarbage();
    EXPECT_TRUE(alIsBuffer(buffer)) << "still held by the playing voice";
    EXPECT_TRUE(voice->IsPlaying());
    voice.reset();
    AudioDeviceOpenAL::CollectGarbage();
    EXPECT_FALSE(alIsBuffer(buffer));
    // OpenAL keeps an error until it is read, so this also covers the earlier calls, including the
    // collection made while the buffer was in use.
    EXPECT_EQ(alGetError(), AL_NO_ERROR);
}

TEST_F(AudioDevice, CloseWaitsForTheLastVoice)
{
    auto voice = AudioDeviceOpenAL::CreateStreamVoice(2, 44100, 16, nullptr, 0, false);
    ASSERT_NE(voice, nullptr);
    // With a voice alive this call leaves the context in place, and destroying the voice does not
    // close it either: the second Close does.
    AudioDeviceOpenAL::Close();
    EXPECT_NE(alcGetCurrentContext(), nullptr) << "a voice is alive";
    voice.reset();
    AudioDeviceOpenAL::Close();
    EXPECT_EQ(alcGetCurrentContext(), nullptr);

    // Opened again on the next check, with the voices counted afresh.
    ASSERT_TRUE(AudioDeviceOpenAL::IsOk());
    voice = AudioDeviceOpenAL::CreateStreamVoice(2, 44100, 16, nullptr, 0, false);
    AudioDeviceOpenAL::Close();
    EXPECT_NE(alcGetCurrentContext(), nullptr) << "the voice made after reopening keeps the device open";
    // Released before TearDown, so that its Close can really close the device.
    voice.reset();
}

}  // namespace
