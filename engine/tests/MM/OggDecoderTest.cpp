// The Ogg decoder on files the tests encode: block sizes, the end, damaged
// input, and decoding once more after a rewind.
#include "MM/OggDecoder.h"
#include "MM/SoundFile.h"
#include "OggWriter.h"
#include "core/files/InputStream.h"
#include "support/Deadline.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

using ::testing::Each;
using ::testing::HasSubstr;
using ::testing::Le;
using ::testing::Not;

namespace {

// 44100 frames of two channels at two bytes each make 176400 bytes.
constexpr int kStereoSecond = 44100 * 2 * 2;  // bytes of one second of 16-bit stereo

// Block sizes are kept apart from the joined samples, so a test can check how the sound was cut as
// well as what it holds.
struct Decoded {
    std::vector<int> blockSizes;
    std::vector<std::int16_t> samples;
    bool finishedBeforeLastBlock = false;
};

// Updates until the decoder reports finished, taking every block handed out.
Decoded DecodeAll(MM::OggDecoder& decoder)
{
    Decoded decoded;
    // The step limit ends the loop for a decoder that never finishes; the checks on sizes and
    // samples then fail instead of the test hanging.
    for (int step = 0; step < 100000 && !decoder.IsFinished(); ++step) {
        decoder.Update();
        const char* data = nullptr;
        int size = 0;
        decoder.GetAudioData(data, size);
        // An update need not complete a block. Size 0 means there is nothing to take yet, not that
        // the sound has ended.
        if (size == 0)
            continue;
        // Asked while a block has just been handed out. Once true it stays true, so one early
        // report of the end is enough to be noticed.
        decoded.finishedBeforeLastBlock |= decoder.IsFinished();
        decoded.blockSizes.push_back(size);
        std::size_t start = decoded.samples.size();
        // Sizes are in bytes and a sample takes two, so a block must have an even size for the
        // copy to fit.
        decoded.samples.resize(start + std::size_t(size) / 2);
        std::memcpy(decoded.samples.data() + start, data, std::size_t(size));
    }
    return decoded;
}

int Total(const std::vector<int>& sizes)
{
    int total = 0;
    for (int size : sizes)
        total += size;
    return total;
}

// Bytes of the Ogg page that starts at offset: its header, segment table and body.
std::size_t PageLength(const std::string& bytes, std::size_t offset)
{
    // An Ogg page header has 27 bytes, the last of which counts the segments; one length byte per
    // segment follows, then the body. A page with a single segment of 30 bytes is 27 + 1 + 30 = 58
    // long. The casts matter where char is signed: a length of 255 would otherwise count as -1.
    // The offset must be the start of a complete page.
    std::size_t segments = static_cast<unsigned char>(bytes[offset + 26]);
    std::size_t length = 27 + segments;
    for (std::size_t i = 0; i < segments; ++i)
        length += static_cast<unsigned char>(bytes[offset + 27 + i]);
    return length;
}

// Reproducible white noise at full scale.
SoundTest::Samples Noise(double seconds, int channels)
{
    SoundTest::Samples samples = SoundTest::Silence(seconds, channels);
    std::uint32_t state = 12345;
    for (float& value : samples.values) {
        state = state * 1664525u + 1013904223u;
        // Maps 0 up to 1 onto -0.9 up to 0.9, so the peaks stay below full scale and leave the
        // lossy encoder some headroom.
        value = float(state >> 8) / float(1 << 24) * 1.8f - 0.9f;
    }
    return samples;
}

int Peak(const std::vector<std::int16_t>& samples)
{
    int peak = 0;
    // Taken as int because the magnitude of -32768 does not fit in 16 bits.
    for (std::int16_t sample : samples)
        peak = std::max(peak, std::abs(int(sample)));
    return peak;
}

class OggDecoderTest : public ::testing::Test {
protected:
    // Returns the full path, so that a test can encode a file and open it in one expression.
    // Writing the same name again replaces the earlier file.
    std::string Write(const std::string& name, const SoundTest::Samples& samples)
    {
        std::string file = dir.File(name);
        SoundTest::WriteOggVorbis(file, samples);
        return file;
    }

    TestSupport::TempDir dir;
};

TEST_F(OggDecoderTest, StereoFileComesInBlocksOfAtMostOneSecondThenFinishes)
{
    std::string file = Write("tone.ogg", SoundTest::Tone(1.5));
    std::unique_ptr<MM::OggDecoder> decoder = MM::CreateOggDecoder(true, false);
    ASSERT_TRUE(decoder->OpenFile(file));
    EXPECT_TRUE(decoder->HasAudio());
    EXPECT_FALSE(decoder->HasVideo());
    int channels = 0, rate = 0, bits = 0;
    decoder->GetAudioFormat(channels, rate, bits);
    EXPECT_EQ(channels, 2);
    EXPECT_EQ(rate, 44100);
    EXPECT_EQ(bits, 16);
    // The starting values are not zero, so the test can tell a size that was cleared from an
    // offset that was not touched.
    int width = 5, height = 5, offsetX = 7, offsetY = 8;
    decoder->GetVideoFormat(width, height, offsetX, offsetY);
    EXPECT_EQ(width, 0);
    EXPECT_EQ(height, 0);
    EXPECT_EQ(offsetX, 7) << "the offsets are left as they were";
    EXPECT_FALSE(decoder->IsFinished());

    // The whole small file is read before the first second is full.
    Decoded decoded = DecodeAll(*decoder);
    // 1.5 s make one full block of 176400 bytes and a rest of 88200.
    EXPECT_EQ(decoded.blockSizes, (std::vector<int>{kStereoSecond, kStereoSecond / 2}));
    // The end may be reported only after the last block has been taken; a player that stops at
    // IsFinished would otherwise lose it.
    EXPECT_FALSE(decoded.finishedBeforeLastBlock);
    EXPECT_TRUE(decoder->IsFinished());
    EXPECT_TRUE(decoder->IsAudioDone());
    // 0.5 times 32767 is about 16384. The margin allows for the lossy encoding.
    EXPECT_NEAR(Peak(decoded.samples), 16384, 1500) << "amplitude 0.5 scaled by 32767";
}

TEST_F(OggDecoderTest, BlocksHoldWhatThePagesReadSoFarGiveAndNeverMoreThanOneSecond)
{
    const int stereoSecond = kStereoSecond;
    struct Case {
        const char* name;
        SoundTest::Samples samples;
        int bytesPerFrame;
        // The one-second limit alone would cut 1.5 s of noise into two blocks. Asking for four
        // shows that a block is also handed out when the input read so far is used up.
        std::size_t minimumBlocks;
        std::vector<int> exactBlocks;  // when given
    } cases[] = {
        // Loud noise compresses badly: 4096 bytes of input give well under a second.
        {"noise", Noise(1.5, 2), 4, 4, {}},
        // Silence compresses so well that one read holds more than a second.
        {"silence", SoundTest::Silence(3.0), 4, 3, {stereoSecond, stereoSecond, stereoSecond}},
        {"mono tone", SoundTest::Tone(1.2, 1, 22050), 2, 2, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<MM::OggDecoder> decoder = MM::CreateOggDecoder(true, false);
        ASSERT_TRUE(decoder->OpenFile(Write("case.ogg", c.samples)));
        Decoded decoded = DecodeAll(*decoder);
        // The limit is one second in the file's own format: for mono at 22050 Hz that is 44100
        // bytes, so its 52920 bytes need at least two blocks.
        EXPECT_THAT(decoded.blockSizes, Each(Le(c.samples.rate * c.bytesPerFrame)));
        // A block ends on a whole frame, so the channels never change places from one block to the
        // next.
        for (int size : decoded.blockSizes)
            EXPECT_EQ(size % c.bytesPerFrame, 0);
        // No frame may be lost or added where blocks meet or at the end of the file.
        EXPECT_EQ(Total(decoded.blockSizes), c.samples.Frames() * c.bytesPerFrame);
        EXPECT_GE(decoded.blockSizes.size(), c.minimumBlocks);
        if (!c.exactBlocks.empty()) {
            EXPECT_EQ(decoded.blockSizes, c.exactBlocks);
        }
    }
}

TEST_F(OggDecoderTest, NothingIsHandedOutBeforePlaybackMayBegin)
{
    std::unique_ptr<MM::OggDecoder> decoder = MM::CreateOggDecoder(true, false);
    ASSERT_TRUE(decoder->OpenFile(Write("tone.ogg", SoundTest::Tone(1.5))));
    // Decoding without Update fills the block but does not start playback.
    decoder->ReadMore();
    // The one read is enough for a full second of this tone, as the block size at the end of the
    // test shows.
    decoder->DecodeAudio();
    // Both start with values that are not empty, so the checks prove that the call clears them.
    // The pointer is never followed.
    const char* data = reinterpret_cast<const char*>(1);
    int size = 1;
    decoder->GetAudioData(data, size);
    EXPECT_EQ(data, nullptr);
    EXPECT_EQ(size, 0);
    EXPECT_TRUE(decoder->Update());
    decoder->GetAudioData(data, size);
    EXPECT_NE(data, nullptr);
    EXPECT_EQ(size, kStereoSecond);
}

TEST_F(OggDecoderTest, OpeningTheRewoundStreamAgainDecodesTheFileOnceMore)
{
    Core::InputStream input(true);
    ASSERT_TRUE(input.Open(Write("tone.ogg", SoundTest::Tone(0.7, 1))));
    std::unique_ptr<MM::OggDecoder> decoder = MM::CreateOggDecoder(true, false);
    ASSERT_TRUE(decoder->Open(&input));
    Decoded first = DecodeAll(*decoder);
    // The decoder is handed the same stream again, so the stream has to be back at its start for
    // the headers to be found.
    input.Rewind();
    ASSERT_TRUE(decoder->Open(&input));
    EXPECT_EQ(decoder->GetInputStream(), &input);
    Decoded second = DecodeAll(*decoder);
    // 0.7 s make 30870 mono frames, or 61740 bytes. Rounding is needed because the product may
    // fall just below the whole number, which a plain cast would cut to 30869.
    EXPECT_EQ(Total(first.blockSizes), int(std::lround(0.7 * 44100)) * 2);
    EXPECT_EQ(second.samples, first.samples);
}

TEST_F(OggDecoderTest, DamagedFilesAreRefused)
{
    std::string valid = SoundTest::EncodeOggVorbis(SoundTest::Tone(1.0));
    // The first page holds the first Vorbis header. Both cases leave it whole, so the decoder
    // recognises the stream and fails only on the headers that follow.
    std::size_t firstPage = PageLength(valid, 0);
    std::string damaged = valid;
    // The flipped bytes lie beyond the 27-byte header of the second page, so the page can still be
    // found but its checksum no longer matches.
    for (std::size_t i = firstPage + 40; i < firstPage + 80; ++i)
        damaged[i] = char(~damaged[i]);
    struct Case {
        const char* name;
        std::string bytes;
        const char* message;
    } cases[] = {
        {"headers cut short", valid.substr(0, firstPage + 100), "End of file while searching for codec headers.\n"},
        {"damaged header page", damaged, "Error parsing Vorbis stream headers; corrupt stream?\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestSupport::WriteWholeFile(dir.File("bad.ogg"), c.bytes);
        std::unique_ptr<MM::OggDecoder> decoder = MM::CreateOggDecoder(true, false);
        ::testing::internal::CaptureStderr();
        bool opened = decoder->OpenFile(dir.File("bad.ogg"));
        std::string errors = ::testing::internal::GetCapturedStderr();
        EXPECT_FALSE(opened);
        // The whole text is compared, so the message has to be the only thing written to stderr.
        EXPECT_EQ(errors, c.message);
    }
}

TEST_F(OggDecoderTest, FilesWithoutAnOggStreamOpenWithoutSound)
{
    std::unique_ptr<MM::OggDecoder> decoder = MM::CreateOggDecoder(true, false);
    TestSupport::WriteWholeFile(dir.File("text.ogg"), std::string(10000, 'x'));
    // Opening fails for a file that is missing, not for one without a stream. Callers therefore
    // have to ask HasAudio before they use the format.
    EXPECT_TRUE(decoder->OpenFile(dir.File("text.ogg")));
    EXPECT_FALSE(decoder->HasAudio());
    // Set to 9 so that a sum of 0 shows all three were written.
    int channels = 9, rate = 9, bits = 9;
    decoder->GetAudioFormat(channels, rate, bits);
    EXPECT_EQ(channels + rate + bits, 0);
    EXPECT_FALSE(decoder->OpenFile(dir.File("missing.ogg")));
}

TEST_F(OggDecoderTest, WholeFileDecodingGivesEverySampleAndRefusesOtherFilesSilently)
{
    LogCapture log;
    Core::InputStream input;
    ASSERT_TRUE(input.Open(Write("tone.ogg", SoundTest::Tone(1.5))));
    MM::DecodedSound sound;
    ASSERT_TRUE(MM::LoadSoundFile(input, sound));
    EXPECT_EQ(sound.channels, 2);
    EXPECT_EQ(sound.rate, 44100);
    EXPECT_EQ(sound.bits, 16);
    // 1.5 s at 44100 Hz are 66150 frames of four bytes, or 264600 bytes, joined without any block
    // limit.
    EXPECT_EQ(sound.data.size(), 66150u * 4);

    TestSupport::WriteWholeFile(dir.File("text.ogg"), "not a sound");
    Core::InputStream text;
    ASSERT_TRUE(text.Open(dir.File("text.ogg")));
    // The result object still holds the tone from before; only the return value tells that this
    // load failed.
    EXPECT_FALSE(MM::LoadSoundFile(text, sound));
    EXPECT_THAT(log.Text(), Not(HasSubstr("ERROR")));
}

// The sample movie holds a Theora stream beside its sound: a sound decode of
// it ends with the sound instead of waiting for video frames nobody takes.
TEST(OggDecoderMovie, TheSoundOfAMovieDecodesToItsEnd)
{
    const char* source = std::getenv("QUILLAR_SOURCE_DIR");
    ASSERT_NE(source, nullptr);
    const std::string movie = std::string(source) + "/data/Movie/movie_end.ogg";
    TestSupport::FinishesWithin(60, [&] {
        Core::InputStream input;
        ASSERT_TRUE(input.Open(movie));
        MM::DecodedSound sound;
        ASSERT_TRUE(MM::LoadSoundFile(input, sound));
        EXPECT_GT(sound.data.size(), 0u);
        EXPECT_GT(sound.rate, 0);
    });
    // Opens the movie once more to confirm that it has a video stream. Without one, the decoding
    // above would end even if video frames could hold it up, and the test would prove nothing.
    auto video = MM::CreateOggDecoder(true, false);
    ASSERT_TRUE(video->OpenFile(movie));
    EXPECT_TRUE(video->HasVideo()) << "the sample movie still holds a video";
    EXPECT_TRUE(video->HasAudio());
}

}  // namespace
