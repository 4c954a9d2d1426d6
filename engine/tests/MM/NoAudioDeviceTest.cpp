// A machine without a sound device: the default device does not open, nothing
// plays, nothing fails, and the game runs on.
#include "FreshAudioProcess.h"
#include "MM/AudioDeviceOpenAL.h"
#include "MM/Manager.h"
#include "OggWriter.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <unistd.h>

using ::testing::HasSubstr;

TEST(NoAudioDevice, NothingPlaysAndTheSettingsAreKept)
{
    // No OpenAL driver of that name exists, so no device can be opened.
    SoundTest::InFreshAudioProcess({{"ALSOFT_DRIVERS", "nosuchdriver"}}, [] {
        TestSupport::TempDir dir;
        SoundTest::WriteOggVorbis(dir.File("click.ogg"), SoundTest::Tone(0.2));
        LogCapture log;
        EXPECT_FALSE(AudioDeviceOpenAL::IsOk());
        short block[4] = {};
        EXPECT_EQ(AudioDeviceOpenAL::CreateBuffer(1, 44100, 16, block, sizeof block), 0u);
        EXPECT_EQ(AudioDeviceOpenAL::CreateStreamVoice(1, 44100, 16, block, sizeof block, false), nullptr);

        MM::Manager sounds;
        EXPECT_FALSE(sounds.AddSampleDescription("click", dir.File("click.ogg"), 2, 2, 1, "", 1, 0, true));
        EXPECT_THAT(log.Text(), HasSubstr("AudioDevice is not ok"));
        std::string logged = log.Text();
        EXPECT_EQ(sounds.PlaySample("click", false), -1);
        EXPECT_FALSE(sounds.PlayTrack("click", true, 1));
        EXPECT_FALSE(sounds.FadeInTrack("click", 1, true));
        EXPECT_FALSE(sounds.FadeOutTrack(1));
        EXPECT_FALSE(sounds.StopTrack());
        sounds.UploadGroup("");
        sounds.UploadSampleById("click");
        sounds.ChangeTrack("click", 2);
        sounds.SetPause(true);
        sounds.SetSoundVolume(30);
        sounds.SetMusicVolume(60);
        for (int i = 0; i < 30; ++i)
            sounds.Update(0.1f);
        EXPECT_EQ(log.Text(), logged) << "playing without a device logs nothing";
        EXPECT_FLOAT_EQ(sounds.GetSoundVolume(), 30);
        EXPECT_FLOAT_EQ(sounds.GetMusicVolume(), 60);

        sounds.StartUpdateThread();
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
        auto start = std::chrono::steady_clock::now();
        sounds.Shutdown();
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500));
    });
}

// Every sound call asks IsOk, ten times a second from the update thread alone:
// without a device the probe and its printed device lists must not repeat.
TEST(NoAudioDevice, TheDeviceIsProbedAtMostOnceASecondAndReportedOnce)
{
    SoundTest::InFreshAudioProcess({{"ALSOFT_DRIVERS", "nosuchdriver"}}, [] {
        TestSupport::TempDir dir;
        std::fflush(stdout);
        const int saved = ::dup(1);
        ASSERT_NE(std::freopen(dir.File("stdout.txt").c_str(), "w", stdout), nullptr);
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < 10; ++i)
            EXPECT_FALSE(AudioDeviceOpenAL::IsOk());
        const auto tenCalls = std::chrono::steady_clock::now() - start;
        std::this_thread::sleep_for(std::chrono::milliseconds(1100));
        EXPECT_FALSE(AudioDeviceOpenAL::IsOk());  // probed again: the outcome is the same, nothing printed
        std::fflush(stdout);
        ::dup2(saved, 1);
        ::close(saved);
        const std::string printed = TestSupport::ReadWholeFile(dir.File("stdout.txt"));
        std::size_t lists = 0;
        for (std::size_t at = printed.find("AL devices:"); at != std::string::npos;
             at = printed.find("AL devices:", at + 1))
            ++lists;
        EXPECT_EQ(lists, 1u) << printed;
        EXPECT_LT(tenCalls, std::chrono::milliseconds(500));
    });
}
