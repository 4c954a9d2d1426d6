// The Ogg decoder on the sample movie (Theora 640 x 360 at 15 frames a
// second with Vorbis sound): stream discovery, format, frames on the clock.
#include "MM/OggDecoder.h"
#include "core/files/InputStream.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

namespace {

std::string SampleMovie()
{
    const char* source = std::getenv("QUILLAR_SOURCE_DIR");
    return std::string(source ? source : ".") + "/data/Movie/movie_end.ogg";
}

// Steps until a frame is handed out or the time runs out.
MM::YuvFrame* NextFrame(MM::OggDecoder& decoder, double seconds)
{
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
        decoder.Update();
        const char* data = nullptr;
        int size = 0;
        decoder.GetAudioData(data, size);
        if (MM::YuvFrame* frame = decoder.GetVideoFrame())
            return frame;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return nullptr;
}

TEST(VideoDecoder, FindsTheTheoraAndVorbisStreamsOfTheSampleMovie)
{
    auto decoder = MM::CreateOggDecoder(true, false);
    ASSERT_TRUE(decoder->OpenFile(SampleMovie())) << SampleMovie();
    EXPECT_TRUE(decoder->HasVideo());
    EXPECT_TRUE(decoder->HasAudio());
    int width = -1, height = -1, offsetX = -1, offsetY = -1;
    decoder->GetVideoFormat(width, height, offsetX, offsetY);
    EXPECT_EQ(width, 640);
    EXPECT_EQ(height, 360);
    EXPECT_EQ(offsetX, 0);
    EXPECT_EQ(offsetY, 0);
    int channels = 0, rate = 0, bits = 0;
    decoder->GetAudioFormat(channels, rate, bits);
    EXPECT_EQ(channels, 1);
    EXPECT_EQ(rate, 22050);
    EXPECT_EQ(bits, 16);
}

TEST(VideoDecoder, HandsOutFourTwoZeroFramesOfTheEncodedSizeWhenTheirTimeComes)
{
    auto decoder = MM::CreateOggDecoder(false, false);
    ASSERT_TRUE(decoder->OpenFile(SampleMovie()));
    MM::YuvFrame* frame = NextFrame(*decoder, 3.0);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->yWidth, 640);
    EXPECT_EQ(frame->yHeight, 368);  // the encoded frame: whole 16-pixel blocks
    EXPECT_EQ(frame->uvWidth, 320);
    EXPECT_EQ(frame->uvHeight, 184);
    EXPECT_GE(frame->yStride, 640);
    EXPECT_NE(frame->y, nullptr);
    // The bottom eighth of the picture holds colour bars: the leftmost is red
    // (V well above the middle), the third blue (U well above the middle).
    const int row = 340 / 2;
    EXPECT_GT(frame->v[row * frame->uvStride + 40], 180);
    EXPECT_GT(frame->u[row * frame->uvStride + 200], 180);
}

TEST(VideoDecoder, AFileCutInsideTheHeadersIsRefused)
{
    std::ifstream in(SampleMovie(), std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GT(bytes.size(), 3000u);
    TestSupport::TempDir dir;
    const std::string cut = dir.File("cut.ogg");
    std::ofstream(cut, std::ios::binary).write(bytes.data(), 3000);
    auto decoder = MM::CreateOggDecoder(true, false);
    EXPECT_FALSE(decoder->OpenFile(cut));
}

TEST(VideoDecoder, APureSoundFileHasNoVideo)
{
    auto decoder = MM::CreateOggDecoder(true, false);
    const char* source = std::getenv("QUILLAR_SOURCE_DIR");
    ASSERT_TRUE(decoder->OpenFile(std::string(source ? source : ".") + "/data/sounds/click.ogg"));
    EXPECT_FALSE(decoder->HasVideo());
    int width = 7, height = 7, x = 0, y = 0;
    decoder->GetVideoFormat(width, height, x, y);
    EXPECT_EQ(width, 0);
    EXPECT_EQ(height, 0);
    EXPECT_EQ(decoder->GetVideoFrame(), nullptr);
}

}  // namespace
