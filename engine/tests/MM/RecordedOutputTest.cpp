// Real output, recorded by OpenAL Soft's wave writer: a played sample is
// audible, and a faded one falls to silence and ends.
#include "FreshAudioProcess.h"
#include "MM/Manager.h"
#include "OggWriter.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace {

struct Recording {
    int channels = 0;
    int rate = 0;
    std::vector<int> levels;  // per frame, the loudest channel's absolute value
};

// Builds the number from the last byte down to the first: the bytes 44 AC 00 00 (hex) give 0xAC44,
// which is 44100. The caller keeps offset + size within the string. The unsigned cast stops a byte
// of 0x80 or more from spreading its sign over the higher bits.
std::uint32_t ReadLittle(const std::string& bytes, std::size_t offset, int size)
{
    std::uint32_t value = 0;
    for (int i = size - 1; i >= 0; --i)
        value = value << 8 | static_cast<unsigned char>(bytes[offset + std::size_t(i)]);
    return value;
}

// A 16-bit RIFF WAVE file: its format chunk and its data up to the end of the file.
Recording ReadWave(const std::string& bytes)
{
    // Stays at zero channels when the input is no wave file, which the test's check of the channel
    // count then reports.
    Recording recording;
    if (bytes.size() < 12 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0)
        return recording;
    for (std::size_t chunk = 12; chunk + 8 <= bytes.size();) {
        std::string name = bytes.substr(chunk, 4);
        std::size_t size = ReadLittle(bytes, chunk + 4, 4);
        std::size_t body = chunk + 8;
        if (name == "fmt ") {
            recording.channels = int(ReadLittle(bytes, body + 2, 2));
            recording.rate = int(ReadLittle(bytes, body + 4, 4));
            if (ReadLittle(bytes, body + 14, 2) != 16)
                return Recording();
        } else if (name == "data" && recording.channels > 0) {
            // Two bytes for each channel's sample, so a stereo frame takes 4. An incomplete frame
            // at the end is dropped.
            std::size_t frameBytes = std::size_t(recording.channels) * 2;
            for (std::size_t frame = body; frame + frameBytes <= bytes.size(); frame += frameBytes) {
                int level = 0;
                for (int channel = 0; channel < recording.channels; ++channel) {
                    // The cast brings the sign back: 0xFFFF reads as 65535 and becomes -1. The
                    // absolute value is taken as an int, so -32768 gives 32768 without overflow.
                    auto sample = std::int16_t(ReadLittle(bytes, frame + std::size_t(channel) * 2, 2));
                    level = std::max(level, std::abs(int(sample)));
                }
                recording.levels.push_back(level);
            }
            return recording;
        }
        // RIFF chunks are padded to an even length: a body of 5 bytes is followed by one pad byte.
        chunk = body + size + (size & 1);
    }
    return recording;
}

// Covers the frames from `from` up to but not including `to`, which may not exceed the size of the
// list. An empty range gives 0 instead of a division by zero.
double Rms(const std::vector<int>& levels, std::size_t from, std::size_t to)
{
    double sum = 0;
    for (std::size_t i = from; i < to; ++i)
        sum += double(levels[i]) * levels[i];
    return to > from ? std::sqrt(sum / double(to - from)) : 0;
}

void Sleep(int milliseconds)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

}  // namespace

TEST(RecordedOutput, APlayedSampleIsAudibleAndAFadedOneFallsToSilence)
{
    // The wave driver sends the mixed sound to a file, so the test can measure what would have
    // been heard.
    SoundTest::InFreshAudioProcess({{"ALSOFT_DRIVERS", "wave"}}, [] {
        TestSupport::TempDir dir;
        std::string output = dir.File("out.wav");
        // OpenAL Soft reads the configuration at its first call.
        TestSupport::WriteWholeFile(dir.File("alsoft.conf"), "[general]\nsample-type = int16\nchannels = stereo\n"
                                                             "frequency = 44100\ndither = false\n"
                                                             "[wave]\nfile = " + output + "\n");
        ::setenv("ALSOFT_CONF", dir.File("alsoft.conf").c_str(), 1);
        SoundTest::WriteOggVorbis(dir.File("tone.ogg"), SoundTest::Tone(1.0));
        {
            // The manager lives in its own scope, so it is gone before the recording is read.
            MM::Manager sounds;
            ASSERT_TRUE(sounds.AddSampleDescription("tone", dir.File("tone.ogg"), 2, 2, 1, "", 1, 0, true));
            sounds.StartUpdateThread();
            int handle = sounds.PlaySample("tone", true);
            ASSERT_GT(handle, 0);
            Sleep(500);
            sounds.FadeSample(handle, 0.3f, 0);
            // Polls every 10 ms and gives up after 300 sleeps, so a fade that never ends fails the
            // test instead of hanging it.
            for (int waited = 0; sounds.IsSamplePlaying(handle) && waited < 3000; waited += 10)
                Sleep(10);
            EXPECT_FALSE(sounds.IsSamplePlaying(handle));
            // Keeps the device recording, so that the silent tail is longer than the 0.3 s
            // demanded below.
            Sleep(500);
            sounds.Shutdown();  // no voice is left: the device closes and the file is complete
        }

        Recording recording = ReadWave(TestSupport::ReadWholeFile(output));
        ASSERT_EQ(recording.channels, 2);
        ASSERT_EQ(recording.rate, 44100);
        const std::vector<int>& levels = recording.levels;
        const std::size_t tenth = 4410;
        // Skips the quiet start; a level of 100 is about 0.3 percent of full scale.
        std::size_t first = 0;
        while (first < levels.size() && levels[first] < 100)
            ++first;
        ASSERT_LT(first + 3 * tenth, levels.size()) << "the sample was heard";
        // The assertion above proves that the list is not empty, so the subtraction cannot wrap.
        std::size_t last = levels.size() - 1;
        while (last > first && levels[last] < 100)
            --last;
        // These 0.3 s lie before the fade, which starts after 0.5 s. A sine of amplitude 0.5 peaks
        // near 16384, so its RMS is near 11585.
        double loud = Rms(levels, first, first + 3 * tenth);
        EXPECT_GT(loud, 8000) << "a tone of amplitude 0.5 at full gain";
        double seconds = double(last - first) / 44100;
        EXPECT_GT(seconds, 0.6) << "0.5 s at full volume, then the 0.3 s fade";
        EXPECT_LT(seconds, 1.6);
        // The gain falls in steps of a third, one each tenth of a second.
        double lastTenth = Rms(levels, last - tenth, last);
        EXPECT_LT(lastTenth, loud / 2) << "the fade fell towards silence";
        EXPECT_LT(lastTenth, Rms(levels, last - 2 * tenth, last - tenth));
        ASSERT_GT(levels.size() - last, 3 * tenth) << "silence recorded after the end";
        // Exact zeros can be demanded because the configuration above turns dithering off.
        for (std::size_t i = last + 1; i < levels.size(); ++i)
            ASSERT_EQ(levels[i], 0) << "frame " << i << " after the faded sample ended";
    });
}
