/*
 * Makes test sound in memory and encodes it as an Ogg Vorbis stream. The samples are interleaved
 * floats; the encoder splits them into one array per channel, feeds them to libvorbis in chunks
 * and gathers the finished Ogg pages as bytes in one string. Headers go out first, then the audio,
 * then the end mark and the last partly filled page. An encoder's state runs through a stream
 * once, so each encoding call builds its own.
 */
#include "OggWriter.h"

#include "support/TempDir.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace SoundTest {

Samples Tone(double seconds, int channels, int rate, double frequency, float amplitude)
{
    Samples samples{channels, rate, {}};
    // Rounded, not truncated, so a product just below a whole number keeps its last frame; 0.5 s
    // at 44100 gives 22050 frames.
    int frames = int(std::lround(seconds * rate));
    samples.values.reserve(std::size_t(frames) * std::size_t(channels));
    for (int frame = 0; frame < frames; ++frame) {
        // The phase comes from the frame number instead of a running sum, so rounding errors do
        // not build up over a long tone.
        float value = amplitude * float(std::sin(2 * M_PI * frequency * frame / rate));
        for (int channel = 0; channel < channels; ++channel)
            samples.values.push_back(value);
    }
    return samples;
}

Samples Silence(double seconds, int channels, int rate)
{
    return Samples{channels, rate, std::vector<float>(std::size_t(std::lround(seconds * rate)) * channels, 0.0f)};
}

namespace {

class Encoder {
public:
    explicit Encoder(const Samples& samples) : channels(samples.channels)
    {
        // The order matters: the analysis state is built on the info, and the block on the state.
        vorbis_info_init(&info);
        // 0.3 is a quality setting, not a bitrate.
        if (vorbis_encode_init_vbr(&info, samples.channels, samples.rate, 0.3f) != 0)
            throw std::runtime_error("vorbis_encode_init_vbr failed");
        vorbis_comment_init(&comment);
        vorbis_analysis_init(&state, &info);
        vorbis_block_init(&state, &block);
        ogg_stream_init(&stream, 4711);
    }

    ~Encoder()
    {
        // Cleared in the reverse order of the setup, so the info goes last, after the state that
        // refers to it.
        ogg_stream_clear(&stream);
        vorbis_block_clear(&block);
        vorbis_dsp_clear(&state);
        vorbis_comment_clear(&comment);
        vorbis_info_clear(&info);
    }

    std::string Encode(const Samples& samples)
    {
        WriteHeaders();
        const int chunk = 1024;
        for (int first = 0; first < samples.Frames(); first += chunk) {
            // The last chunk may be shorter: 2500 frames go in as 1024, 1024 and 452.
            int count = std::min(chunk, samples.Frames() - first);
            float** buffer = vorbis_analysis_buffer(&state, count);
            for (int i = 0; i < count; ++i)
                for (int channel = 0; channel < channels; ++channel)
                    buffer[channel][i] = samples.values[std::size_t(first + i) * channels + channel];
            vorbis_analysis_wrote(&state, count);
            Drain();
        }
        // Zero frames tell libvorbis that the input has ended, so the next drain yields the
        // remaining blocks.
        vorbis_analysis_wrote(&state, 0);
        Drain();
        // Drain takes only pages that are due; the flush forces out what is left in the stream.
        while (ogg_stream_flush(&stream, &page) != 0)
            Append();
        return out;
    }

private:
    void WriteHeaders()
    {
        ogg_packet identification, commentHeader, setup;
        vorbis_analysis_headerout(&state, &comment, &identification, &commentHeader, &setup);
        ogg_stream_packetin(&stream, &identification);
        ogg_stream_packetin(&stream, &commentHeader);
        ogg_stream_packetin(&stream, &setup);
        // Audio starts on a fresh page.
        while (ogg_stream_flush(&stream, &page) != 0)
            Append();
    }

    void Drain()
    {
        while (vorbis_analysis_blockout(&state, &block) == 1) {
            // No packet is taken here, because the bitrate manager hands the packets out below.
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&state, &packet)) {
                ogg_stream_packetin(&stream, &packet);
                while (ogg_stream_pageout(&stream, &page) != 0)
                    Append();
            }
        }
    }

    void Append()
    {
        // The page only points into the stream's own memory, so its bytes are copied before the
        // next libogg call.
        out.append(reinterpret_cast<const char*>(page.header), std::size_t(page.header_len));
        out.append(reinterpret_cast<const char*>(page.body), std::size_t(page.body_len));
    }

    int channels;
    vorbis_info info;
    vorbis_comment comment;
    vorbis_dsp_state state;
    vorbis_block block;
    ogg_stream_state stream;
    ogg_page page;
    std::string out;
};

}  // namespace

std::string EncodeOggVorbis(const Samples& samples)
{
    Encoder encoder(samples);
    return encoder.Encode(samples);
}

void WriteOggVorbis(const std::string& fileName, const Samples& samples)
{
    TestSupport::WriteWholeFile(fileName, EncodeOggVorbis(samples));
}

}  // namespace SoundTest
