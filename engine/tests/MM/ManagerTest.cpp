// The sound manager on OpenAL Soft's null output, which plays in real time.
// Tests that only count updates call Update directly; tests that let sounds
// play to their end sleep 0.1 s between updates, as the update thread does.
#include "MM/Manager.h"
#include "OggWriter.h"
#include "platform/ThreadStart.h"
#include "support/Deadline.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

using ::testing::HasSubstr;
using ::testing::Not;

namespace {

using Clock = std::chrono::steady_clock;

// Passed as the mode of AddSampleDescription. The tests rely on kCache samples being decoded
// whole, kStream samples being decoded while they play, and kStreamCache samples being read into
// memory as a file and decoded from there.
constexpr int kNone = 0, kStream = 1, kCache = 2, kStreamCache = 3;
constexpr int kSoundChannel = 1;

// Reproducible loud noise: it compresses badly, so a streamed decoder needs
// many updates to read the file.
SoundTest::Samples Noise(double seconds)
{
    SoundTest::Samples samples = SoundTest::Silence(seconds);
    std::uint32_t state = 99;
    for (float& value : samples.values) {
        // Unsigned arithmetic wraps modulo 2^32, so the fixed seed yields the same sequence on
        // each run and platform.
        state = state * 1664525u + 1013904223u;
        // The top 24 bits fit a float exactly. They give a value from 0 up to but not including 1,
        // shifted to -0.5 up to 0.5; for example, state >> 8 equal to 2^23 becomes 0.
        value = float(state >> 8) / float(1 << 24) - 0.5f;
    }
    return samples;
}

// Googletest builds a new fixture for each test, so handles, volumes and descriptions start
// afresh. Members are destroyed in reverse order: the manager goes first, while the log and the
// directory with its sound files still exist. Keep sounds declared last.
class SoundManager : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Real-time tests depend on this length: 0.3 s is three update steps, and their time
        // bounds are chosen around it.
        SoundTest::WriteOggVorbis(dir.File("short.ogg"), SoundTest::Tone(0.3));
        SoundTest::WriteOggVorbis(dir.File("mono.ogg"), SoundTest::Tone(0.3, 1, 22050));
        SoundTest::WriteOggVorbis(dir.File("noise.ogg"), Noise(1.5));
        // A run of one letter holds no Ogg page, so loading this file fails although it exists and
        // can be read.
        TestSupport::WriteWholeFile(dir.File("bad.ogg"), std::string(5000, 'x'));
    }

    void Add(const std::string& id, const std::string& file, int mode, int mix = 2, const std::string& group = "",
             bool pausable = true)
    {
        // The assertion leaves only this helper, not the calling test, which runs on with the
        // sample absent. It also means that an ungrouped kCache sample needs a playable file here,
        // because such a file is decoded during the call.
        ASSERT_TRUE(sounds.AddSampleDescription(id, dir.File(file), mode, mix, 1.0f, group, kSoundChannel, 0.0f,
                                                pausable))
            << id;
    }

    // Updates at once, as many as asked.
    void Updates(int count)
    {
        // Each call passes a full tenth of a second, enough for one step, so Updates(3) moves
        // fades on by 0.3 s while hardly any real time passes.
        for (int i = 0; i < count; ++i)
            sounds.Update(0.1f);
    }

    // Updates ten times a second until the handle has gone; the seconds that took.
    double PlayUntilGone(int handle, double limit = 3.0)
    {
        Clock::time_point start = Clock::now();
        // The limit keeps a sound that never ends from hanging the test. Reaching it is not
        // reported here, so callers check the returned time or ask IsSamplePlaying again. Since
        // the handle is asked for once per 0.1 s round, the result can exceed the true length by
        // about one round.
        while (sounds.IsSamplePlaying(handle) && Seconds(start) < limit)
            RealTimeUpdate();
        return Seconds(start);
    }

    void RealTimeUpdates(int count)
    {
        for (int i = 0; i < count; ++i)
            RealTimeUpdate();
    }

    void RealTimeUpdate()
    {
        sounds.Update(0.1f);
        // The sleep keeps the time told to the manager close to the time the null output really
        // plays. Without it the fades would run ahead of the sound.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }

    static double Seconds(Clock::time_point since)
    {
        // The steady clock does not jump when the system time is set, so measured lengths stay
        // meaningful.
        return std::chrono::duration<double>(Clock::now() - since).count();
    }

    TestSupport::TempDir dir;
    LogCapture log;
    MM::Manager sounds;
};

TEST_F(SoundManager, PlayingSortsNewDescriptionsAndTellsIdsApartByCase)
{
    Add("b", "short.ogg", kCache);
    Add("B", "mono.ogg", kCache);
    Add("a", "short.ogg", kNone);
    // All three loop, so none can end while the others are being started.
    int lower = sounds.PlaySample("b", true);
    int upper = sounds.PlaySample("B", true);
    int first = sounds.PlaySample("a", true);
    EXPECT_GT(lower, 0);
    EXPECT_GT(upper, 0);
    EXPECT_GT(first, 0);
    // Only "a" was added. A lookup that ignored case would return a handle here instead of -1.
    EXPECT_EQ(sounds.PlaySample("A", true), -1);
    EXPECT_THAT(log.Text(), HasSubstr("Sample not found: A"));
    Add("c", "short.ogg", kCache);
    EXPECT_GT(sounds.PlaySample("c", false), 0) << "a description added after a play is found";
}

TEST_F(SoundManager, MixLimitsInstancesOfAnIdWithoutALogLine)
{
    Add("one", "short.ogg", kCache, 1);
    Add("none", "short.ogg", kCache, 0);
    int first = sounds.PlaySample("one", true);
    ASSERT_GT(first, 0);
    // The text is kept so that the refused play can be compared with it: a single added line would
    // make the two differ.
    std::string logged = log.Text();
    EXPECT_EQ(sounds.PlaySample("one", true), -1);
    EXPECT_EQ(log.Text(), logged) << "a refusal by the mix rule is silent";
    // Stopping frees the place at once; no Update is needed before the id may start again.
    sounds.StopSample(first);
    EXPECT_GT(sounds.PlaySample("one", true), 0) << "after the first has ended";

    EXPECT_GT(sounds.PlaySample("none", true), 0) << "an id never started may start once";
    // A mix of 0 thus behaves like a mix of 1 while an instance is playing: the first start
    // succeeds and the second is refused.
    EXPECT_EQ(sounds.PlaySample("none", true), -1);
}

TEST_F(SoundManager, HandlesCountUpAndAreNeverReused)
{
    Add("loop", "short.ogg", kCache);
    int first = sounds.PlaySample("loop", true);
    int second = sounds.PlaySample("loop", true);
    ASSERT_GT(first, 0);
    // Two loops fill the default mix of 2, so the last play of this test can succeed only because
    // the first handle was stopped.
    EXPECT_EQ(second, first + 1);
    EXPECT_TRUE(sounds.StopSample(first));
    EXPECT_FALSE(sounds.IsSamplePlaying(first));
    // From here on, each call on the ended handle has to answer false, while the same calls on the
    // second handle still work.
    EXPECT_FALSE(sounds.StopSample(first));
    EXPECT_FALSE(sounds.FadeSample(first, 1, 0));
    EXPECT_FALSE(sounds.SetPauseSample(first, true));
    EXPECT_FALSE(sounds.SetSampleVolume(first, 0.5f));
    EXPECT_FALSE(sounds.SetSamplePan(first, 1));
    EXPECT_TRUE(sounds.SetSampleVolume(second, 0.5f));
    EXPECT_TRUE(sounds.SetSamplePan(second, -1));
    EXPECT_GT(sounds.PlaySample("loop", true), second) << "a stopped handle is not given again";
}

TEST_F(SoundManager, FadesToNearSilenceStopTheInstanceOnTheUpdateTheyEnd)
{
    Add("loop", "short.ogg", kCache, 10);
    // The cases bracket the limit of near silence: a fade that ends at 0.05 stops the instance,
    // one that ends at 0.06 leaves it playing. A fade of 0.3 s takes three steps of 0.1 s, hence
    // the checks after two and after three updates.
    struct Case {
        float time, target;
        bool playingAfterTwo, playingAfterThree;
    } cases[] = {
        {0.3f, 0.0f, true, false},
        {0.3f, 0.05f, true, false},
        {0.3f, 0.06f, true, true},
        {0.0f, 0.0f, true, true},  // no fade runs: the target is only stored
        {0.1f, 0.0f, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.time << " s to " << c.target);
        int handle = sounds.PlaySample("loop", true);
        ASSERT_TRUE(sounds.FadeSample(handle, c.time, c.target));
        Updates(2);
        EXPECT_EQ(sounds.IsSamplePlaying(handle), c.playingAfterTwo);
        Updates(1);
        EXPECT_EQ(sounds.IsSamplePlaying(handle), c.playingAfterThree);
        // In three of the five cases the handle has already gone, so the result is not checked.
        // The call clears away the instances that outlived their fade.
        sounds.StopSample(handle);
    }
}

TEST_F(SoundManager, UpdatesStepByTheTimeGatheredOnceItReachesATenth)
{
    Add("loop", "short.ogg", kCache);
    int handle = sounds.PlaySample("loop", true);
    // The length is chosen to tell gathered steps from single ones. The first step brings the fade
    // to 0.1 s and the next to 0.22 s, past 0.15. Were each call applied at once, the fourth would
    // reach 0.18 s and end the fade too early.
    sounds.FadeSample(handle, 0.15f, 0);
    for (float dt : {0.05f, 0.05f, 0.04f, 0.04f}) {
        sounds.Update(dt);  // steps 0.1 s at the second call; 0.08 s gathers
        EXPECT_TRUE(sounds.IsSamplePlaying(handle));
    }
    sounds.Update(0.04f);  // one step of 0.12 s ends the fade
    EXPECT_FALSE(sounds.IsSamplePlaying(handle));
}

TEST_F(SoundManager, FadingOutAllSamplesSparesTheTrackFadingEverythingDoesNot)
{
    Add("loop", "short.ogg", kCache, 5);
    Add("music", "mono.ogg", kCache);
    ASSERT_TRUE(sounds.PlayTrack("music", true, 1));
    int a = sounds.PlaySample("loop", true);
    int b = sounds.PlaySample("loop", true);
    // Two updates of 0.1 s cover this fade exactly, so both loops have to be gone after the
    // second.
    sounds.FadeOutAllSample(0.2f);
    Updates(2);
    EXPECT_FALSE(sounds.IsSamplePlaying(a));
    EXPECT_FALSE(sounds.IsSamplePlaying(b));
    // FadeOutTrack answers true only when there is a track, which makes it the probe here. Its 5 s
    // fade is far longer than the updates that follow, so it cannot be what ends the track.
    EXPECT_TRUE(sounds.FadeOutTrack(5)) << "the track still plays";

    int c = sounds.PlaySample("loop", true);
    // This shorter fade takes the track along, in place of the 5 s fade begun above.
    sounds.Fade(0.2f, 0);
    Updates(2);
    EXPECT_FALSE(sounds.IsSamplePlaying(c));
    EXPECT_FALSE(sounds.StopTrack()) << "the track faded out and ended";
}

TEST_F(SoundManager, ChangeTrackStartsTheNewTrackAtTheFirstUpdateAfterHalfItsTime)
{
    Add("old", "short.ogg", kCache);
    Add("new", "mono.ogg", kCache);
    for (bool withTrack : {true, false}) {
        SCOPED_TRACE(withTrack ? "fading the old track out" : "without a track");
        // Without a track the handle is -1, which is never playing, so the checks below can
        // compare with withTrack in both rounds.
        int old = withTrack ? sounds.PlaySampleEx("old", true, 1, true, 1) : -1;
        sounds.ChangeTrack("new", 2);
        // Nothing else starts a sample meanwhile, so the new track takes the next handle.
        int probe = sounds.PlaySample("new", true);
        // The probe serves only to learn the current handle count. It is stopped before the
        // updates so that it does not play beside the new track.
        sounds.StopSample(probe);
        int next = probe + 1;
        // Half of the 2 s change is 1 s, or ten steps. Nine steps stop just short of it, and the
        // tenth both ends the old track and starts the new one.
        Updates(9);
        EXPECT_FALSE(sounds.IsSamplePlaying(next)) << "after 0.9 s";
        EXPECT_EQ(sounds.IsSamplePlaying(old), withTrack) << "the old track fades for 1 s";
        Updates(1);
        EXPECT_TRUE(sounds.IsSamplePlaying(next)) << "after 1 s";
        EXPECT_FALSE(sounds.IsSamplePlaying(old));
        Updates(10);
        EXPECT_TRUE(sounds.IsSamplePlaying(next)) << "faded in and looping";
        // Stopping the track also prepares the next round, which must begin with no track at all.
        EXPECT_TRUE(sounds.StopTrack());
    }
}

TEST_F(SoundManager, TrackOperationsAnswerWhetherThereIsATrack)
{
    Add("music", "short.ogg", kCache);
    EXPECT_FALSE(sounds.FadeOutTrack(1));
    EXPECT_FALSE(sounds.StopTrack());
    EXPECT_FALSE(sounds.SetTrackVolume(0.5f));
    EXPECT_TRUE(sounds.FadeInTrack("music", 1, true));
    EXPECT_TRUE(sounds.SetTrackVolume(0.5f));
    EXPECT_TRUE(sounds.PlayTrack("music", true, 1)) << "the old track is stopped first, so the mix allows it";
    EXPECT_TRUE(sounds.StopTrack());
    EXPECT_FALSE(sounds.StopTrack());

    ASSERT_TRUE(sounds.PlayTrack("music", true, 1));
    // The running track is stopped before the new id is looked up, so a failed PlayTrack leaves no
    // track behind.
    EXPECT_FALSE(sounds.PlayTrack("unknown", true, 1));
    EXPECT_THAT(log.Text(), HasSubstr("Sample not found: unknown"));
    EXPECT_FALSE(sounds.StopTrack()) << "the old track was stopped and no new one started";
}

TEST_F(SoundManager, ChannelVolumesAreKeptInPercent)
{
    EXPECT_FLOAT_EQ(sounds.GetSoundVolume(), 100);
    EXPECT_FLOAT_EQ(sounds.GetMusicVolume(), 100);
    sounds.SetSoundVolume(40);
    sounds.SetMusicVolume(75);
    // Setting a third channel must leave the other two at 40 and 75.
    sounds.SetAmbienceVolume(10);
    EXPECT_FLOAT_EQ(sounds.GetSoundVolume(), 40);
    EXPECT_FLOAT_EQ(sounds.GetMusicVolume(), 75);
}

TEST_F(SoundManager, PausedInstancesOutliveTheirLength)
{
    Add("pausable", "short.ogg", kCache, 5);
    Add("always", "short.ogg", kCache, 5, "", false);
    int pausable = sounds.PlaySample("pausable", false);
    int always = sounds.PlaySample("always", false);
    int oneByOne = sounds.PlaySample("always", false);
    // An instance that SetPause passes over can still be paused by its own handle.
    sounds.SetPauseSample(oneByOne, true);
    sounds.SetPause(true);
    // SetPause acts on the instances that exist when it is called; this one comes later and is not
    // held back.
    int startedWhilePaused = sounds.PlaySample("pausable", false);
    // Seven rounds last about 0.7 s, more than twice the sound's length, so whatever is still
    // there must have been paused.
    RealTimeUpdates(7);
    EXPECT_TRUE(sounds.IsSamplePlaying(pausable));
    EXPECT_TRUE(sounds.IsSamplePlaying(oneByOne));
    EXPECT_FALSE(sounds.IsSamplePlaying(always)) << "not pausable: played to its end";
    EXPECT_FALSE(sounds.IsSamplePlaying(startedWhilePaused)) << "started while paused: it plays";

    sounds.SetPause(true);  // the state it has: nothing happens
    sounds.SetPause(false);
    // At most 0.3 s of sound is left. The bound of 1.5 s leaves room for a slow machine yet stays
    // below the 3 s limit of the wait.
    EXPECT_LT(PlayUntilGone(pausable), 1.5);
    EXPECT_TRUE(sounds.IsSamplePlaying(oneByOne)) << "not pausable: SetPause leaves it paused";
    sounds.SetPauseSample(oneByOne, false);
    EXPECT_LT(PlayUntilGone(oneByOne), 1.5);
}

TEST_F(SoundManager, StreamedSamplesLoopByStartingOverOrEndAfterTheirLastBlock)
{
    Add("stream", "short.ogg", kStream, 5, "Level");
    Add("memory", "mono.ogg", kStreamCache, 5, "Level");
    sounds.UploadGroup("Level");  // one decoder primed, the other file read into memory
    for (const char* id : {"stream", "memory"}) {
        SCOPED_TRACE(id);
        // Two instances of one id play at once, so the end of the first must not disturb the
        // position of the looping one.
        int once = sounds.PlaySample(id, false);
        int looping = sounds.PlaySample(id, true);
        ASSERT_GT(once, 0);
        ASSERT_GT(looping, 0);
        double played = PlayUntilGone(once);
        // The lower bound is a little under 0.3 s to allow for timing, but still shows that the
        // last block was not cut off.
        EXPECT_GE(played, 0.25) << "the whole 0.3 s";
        EXPECT_LT(played, 1.5);
        // With the time already waited, the loop has now run for over 0.75 s, more than twice the
        // length of the file.
        RealTimeUpdates(5);
        EXPECT_TRUE(sounds.IsSamplePlaying(looping)) << "long past its length";
        sounds.StopSample(looping);
    }
    EXPECT_THAT(log.Text(), Not(HasSubstr("ERROR")));
}

// The sample movie holds a Theora stream beside its sound. Played as a
// sound in every mode, it ends with its sound: nothing waits in the sound
// thread, under the manager's lock, for video frames nobody takes.
TEST_F(SoundManager, TheSoundOfAMoviePlaysToItsEndInEveryMode)
{
    const char* source = std::getenv("QUILLAR_SOURCE_DIR");
    // The test has to stop here when the variable is unset, because building a std::string from a
    // null pointer is undefined.
    ASSERT_NE(source, nullptr);
    std::filesystem::copy_file(std::string(source) + "/data/Movie/movie_end.ogg", dir.File("movie.ogg"));
    // Guards against a wait that never ends: were the sound thread stuck under the manager's lock,
    // the calls inside would not return.
    TestSupport::FinishesWithin(120, [&] {
        Add("none", "movie.ogg", kNone);
        Add("stream", "movie.ogg", kStream, 2, "Movie");
        Add("cache", "movie.ogg", kCache, 2, "Movie");
        Add("memory", "movie.ogg", kStreamCache, 2, "Movie");
        sounds.UploadGroup("Movie");
        // All four at once: the sound lasts 4 s.
        std::vector<int> handles;
        for (const char* id : {"none", "stream", "cache", "memory"}) {
            handles.push_back(sounds.PlaySample(id, false));
            EXPECT_GT(handles.back(), 0) << id;
        }
        for (int handle : handles) {
            // The updates made while waiting for the first handle drive all four sounds, so the
            // later waits are short. The limit of 30 s is well above the 4 s the sound lasts.
            PlayUntilGone(handle, 30.0);
            EXPECT_FALSE(sounds.IsSamplePlaying(handle)) << "ends with its sound";
        }
        EXPECT_THAT(log.Text(), Not(HasSubstr("ERROR")));
    });
}

TEST_F(SoundManager, CachedSamplesPlayWithOrWithoutTheirGroup)
{
    Add("cached", "short.ogg", kCache, 5, "Level");
    int undecoded = sounds.PlaySample("cached", true);
    EXPECT_GT(undecoded, 0) << "its group was never uploaded: decoded at the start";
    sounds.UploadGroup("Level");
    // This instance starts after the upload and can use the group's decoded buffer, which the
    // release below must not take away while it plays.
    int shared = sounds.PlaySample("cached", true);
    EXPECT_GT(shared, 0);
    sounds.ReleaseGroup("Level");  // the buffer goes once no voice holds it
    Updates(3);
    EXPECT_TRUE(sounds.IsSamplePlaying(shared));
    EXPECT_TRUE(sounds.StopSample(shared));
    Updates(1);
    // The group has been released and the instance that held the buffer is stopped, yet the sample
    // has to start again.
    EXPECT_GT(sounds.PlaySample("cached", false), 0);
    EXPECT_THAT(log.Text(), Not(HasSubstr("ERROR")));
}

TEST_F(SoundManager, InstancesOfAFileInMemoryReadItEachAtTheirOwnPlace)
{
    // The noise file is used because it takes many updates to read. Both instances are still
    // reading when the group is released, which a short file would not ensure.
    Add("noise", "noise.ogg", kStreamCache, 2, "Level");
    sounds.UploadGroup("Level");
    int first = sounds.PlaySample("noise", false);
    int second = sounds.PlaySample("noise", false);
    ASSERT_GT(first, 0);
    ASSERT_GT(second, 0);
    Clock::time_point start = Clock::now();
    RealTimeUpdates(3);
    EXPECT_TRUE(sounds.IsSamplePlaying(first));
    EXPECT_TRUE(sounds.IsSamplePlaying(second));

    // Releasing stops the first instance; the second still reads the file.
    sounds.ReleaseGroup("Level");
    EXPECT_THAT(log.Text(), HasSubstr("Sample noise was manually stopped!"));
    RealTimeUpdate();
    EXPECT_FALSE(sounds.IsSamplePlaying(first));
    EXPECT_TRUE(sounds.IsSamplePlaying(second));
    PlayUntilGone(second);
    // The time runs from just after both plays. An instance that lost its place or its data at the
    // release would end before 1.4 s.
    EXPECT_GE(Seconds(start), 1.4) << "the second instance played the whole 1.5 s";
    EXPECT_GT(sounds.PlaySample("noise", false), 0) << "read again after the release";
}

// Damaged and missing files, and a sound whose stream decodes to nothing.
TEST_F(SoundManager, FilesThatCannotPlayAreLoggedByIdOrPath)
{
    SoundTest::WriteOggVorbis(dir.File("empty.ogg"), SoundTest::Silence(0.0));
    // Each mode meets the damaged and the missing file; the empty one is tried without streaming
    // only.
    struct Case {
        const char* id;
        const char* file;
        int mode;
    } cases[] = {
        {"badNone", "bad.ogg", kNone},         {"badStream", "bad.ogg", kStream},
        {"badCache", "bad.ogg", kCache},       {"badMemory", "bad.ogg", kStreamCache},
        {"lostNone", "missing.ogg", kNone},    {"lostStream", "missing.ogg", kStream},
        {"lostCache", "missing.ogg", kCache},  {"lostMemory", "missing.ogg", kStreamCache},
        {"emptyNone", "empty.ogg", kNone},     {"emptyCache", "empty.ogg", kCache},
    };
    // The group matters: it puts loading off until the upload, so Add succeeds even for files that
    // cannot be played. An ungrouped kCache sample would be refused here.
    for (const Case& c : cases)
        Add(c.id, c.file, c.mode, 2, "Level");
    sounds.UploadGroup("Level");
    std::string text = log.Text();
    EXPECT_THAT(text, HasSubstr("cannot load \"" + dir.File("bad.ogg") + "\""));
    EXPECT_THAT(text, HasSubstr("cannot load \"" + dir.File("missing.ogg") + "\""));
    EXPECT_THAT(text, HasSubstr("\"" + dir.File("empty.ogg") + "\" decodes to no sound"));
    // Loading reports the path, playing reports the id. The descriptions stay stored after a
    // failed load, so the message differs from that for an unknown id.
    for (const Case& c : cases) {
        EXPECT_EQ(sounds.PlaySample(c.id, false), -1) << c.id;
        EXPECT_THAT(log.Text(), HasSubstr(std::string("Can't load sample: ") + c.id));
    }
}

TEST_F(SoundManager, AnUngroupedCacheSampleIsDecodedWhenAdded)
{
    // Called directly because Add insists on success, and here the refusal is what is expected.
    EXPECT_FALSE(sounds.AddSampleDescription("broken", dir.File("bad.ogg"), kCache, 2, 1, "", 0, 0, true));
    EXPECT_THAT(log.Text(), HasSubstr("cannot load"));
    EXPECT_EQ(sounds.PlaySample("broken", false), -1);
    EXPECT_THAT(log.Text(), HasSubstr("Sample not found: broken")) << "nothing was stored";
    Add("fine", "short.ogg", kCache);
}

TEST_F(SoundManager, UploadsAndReleasesByIdNameUnknownIds)
{
    Add("ambient", "short.ogg", kCache, 2, "Tank");
    sounds.UploadSampleById("ambient");
    sounds.ReleaseSampleById("ambient");
    EXPECT_THAT(log.Text(), Not(HasSubstr("ERROR")));
    // Neither "wind" nor "waves" was added. Using two names shows that the upload and the release
    // each write their own line.
    sounds.UploadSampleById("wind");
    sounds.ReleaseSampleById("waves");
    EXPECT_THAT(log.Text(), HasSubstr("Sound resource with id wind not found."));
    EXPECT_THAT(log.Text(), HasSubstr("Sound resource with id waves not found."));
}

TEST_F(SoundManager, TheUpdateThreadPlaysStreamsToTheirEnd)
{
    Add("stream", "short.ogg", kStream);
    // From here the manager's own thread makes the updates. The test calls none and only polls the
    // handle.
    sounds.StartUpdateThread();
    int handle = sounds.PlaySample("stream", false);
    Clock::time_point start = Clock::now();
    while (sounds.IsSamplePlaying(handle) && Seconds(start) < 3)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(sounds.IsSamplePlaying(handle));
    EXPECT_GE(Seconds(start), 0.25);
    sounds.Shutdown();
}

// The crash handler gives each engine thread its own signal stack through
// the thread-start hook.
std::atomic<int> hookRuns{0};
// Written on the update thread and read on the test's thread, hence atomic. The hook captures
// nothing, so it reports through variables outside the test.
std::atomic<std::thread::id> hookThread;

TEST_F(SoundManager, TheUpdateThreadRunsTheThreadStartHookFirst)
{
    hookRuns = 0;
    Platform::SetThreadStartHook([] {
        // The id is stored before the count goes up, so once the test sees a count of 1 the id is
        // there to read.
        hookThread = std::this_thread::get_id();
        ++hookRuns;
    });
    sounds.StartUpdateThread();
    Clock::time_point start = Clock::now();
    while (hookRuns == 0 && Seconds(start) < 3)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    sounds.Shutdown();
    Platform::SetThreadStartHook(nullptr);
    // Counted after Shutdown, so a second run of the hook at any point of the thread's life would
    // show.
    EXPECT_EQ(hookRuns, 1);
    EXPECT_NE(hookThread.load(), std::this_thread::get_id());
}

TEST_F(SoundManager, ShutdownReturnsPromptlyWhileTheThreadRuns)
{
    // Each round uses a manager of its own, so the thread is started and shut down twenty times.
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        MM::Manager manager;
        ASSERT_TRUE(manager.AddSampleDescription("noise", dir.File("noise.ogg"), kStream, 4, 1, "", 0, 0, true));
        manager.StartUpdateThread();
        // Another thread keeps the manager's lock busy meanwhile.
        std::atomic<bool> done{false};
        std::thread caller([&] {
            while (!done) {
                int handle = manager.PlaySample("noise", true);
                // The fade ends at half volume and so does not stop the loops. After four starts
                // the mix refuses more and the handle is -1; the calls simply go on, keeping the
                // manager busy.
                manager.FadeSample(handle, 0.05f, 0.5f);
            }
        });
        // The delays run 0, 13, 26 up to 104 ms and then start again at 7, so that Shutdown meets
        // the thread at different points of its 0.1 s cycle.
        std::this_thread::sleep_for(std::chrono::milliseconds(round * 13 % 110));
        Clock::time_point start = Clock::now();
        manager.Shutdown();
        double took = Seconds(start);
        done = true;
        // The caller uses both the manager and the flag, so it must be joined before either is
        // destroyed. The time was taken earlier and does not include this wait.
        caller.join();
        EXPECT_LT(took, 1.0);
    }
}

TEST_F(SoundManager, WhileTheDeviceIsHeldUploadsWaitForItsOpening)
{
    sounds.HoldDevice();
    // The same kind of call is refused when the device is not held, because the file is then
    // decoded at once.
    EXPECT_TRUE(sounds.AddSampleDescription("broken", dir.File("bad.ogg"), kCache, 2, 1, "", 0, 0, true))
        << "not decoded yet";
    // The files named here do not exist. Their "cannot load" lines therefore show exactly which
    // uploads were carried out, and when.
    Add("level", "missing.ogg", kCache, 2, "Level");
    Add("gone", "gone.ogg", kCache, 2, "Gone");
    Add("single", "lost.ogg", kCache, 2, "Tank");
    sounds.UploadGroup("Level");
    sounds.UploadGroup("Gone");
    // Releasing a group has to cancel its waiting upload, or gone.ogg would turn up in the log
    // later.
    sounds.ReleaseGroup("Gone");
    sounds.UploadSampleById("single");
    Updates(3);
    EXPECT_THAT(log.Text(), Not(HasSubstr("cannot load"))) << "nothing is decoded while the device is held";

    sounds.ReleaseDevice();
    // A single update after the release is enough to carry out the waiting uploads of all three
    // kinds: ungrouped, by group and by id.
    Updates(1);
    const std::string text = log.Text();
    EXPECT_THAT(text, HasSubstr("cannot load \"" + dir.File("bad.ogg") + "\""));
    EXPECT_THAT(text, HasSubstr("cannot load \"" + dir.File("missing.ogg") + "\""));
    EXPECT_THAT(text, HasSubstr("cannot load \"" + dir.File("lost.ogg") + "\""));
    EXPECT_THAT(text, Not(HasSubstr("gone.ogg"))) << "its group was released before the device opened";
}

TEST_F(SoundManager, TheFirstSoundOpensAHeldDeviceAndPlays)
{
    sounds.HoldDevice();
    Add("cached", "short.ogg", kCache, 2, "Level");
    sounds.UploadGroup("Level");
    // ReleaseDevice is never called in this test; playing is enough to open the device and bring
    // in the waiting group.
    const int handle = sounds.PlaySample("cached", false);
    EXPECT_GT(handle, 0);
    EXPECT_TRUE(sounds.IsSamplePlaying(handle));
    EXPECT_THAT(log.Text(), Not(HasSubstr("ERROR")));
}

}  // namespace
