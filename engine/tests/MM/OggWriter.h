#pragma once

// Ogg Vorbis files made by the tests themselves, with libvorbisenc.
#include <string>
#include <vector>

namespace SoundTest {

// Interleaved samples in -1..1.
struct Samples {
    int channels = 2;
    int rate = 44100;
    std::vector<float> values;

    int Frames() const { return int(values.size()) / channels; }
};

// A sine of the frequency at the amplitude on every channel.
Samples Tone(double seconds, int channels = 2, int rate = 44100, double frequency = 440, float amplitude = 0.5f);
Samples Silence(double seconds, int channels = 2, int rate = 44100);

// The samples encoded as one Ogg Vorbis stream (its serial number fixed, so
// the bytes are the same on every run).
std::string EncodeOggVorbis(const Samples& samples);
void WriteOggVorbis(const std::string& fileName, const Samples& samples);

}  // namespace SoundTest
