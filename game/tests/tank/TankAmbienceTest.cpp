/*
 * Checks how a tank's ambience is read from a text file and how its sounds are timed. LoadText
 * writes a small file and loads it; Start, Update and Stop then run the sounds, with the seconds
 * passed to Update as the clock. The ambience speaks to a recording output in place of the sound
 * manager, and the tests read the calls back in the order they were made. Random draws start from
 * a fixed seed.
 */
#include "tank/TankAmbience.h"

#include "core/math/Random.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

// Notes what the ambience asks of the sound manager; each play gets a new
// handle.
class RecordingAmbienceOutput : public TankAmbience::Output {
public:
    // One request to the sound manager. Uploads and releases leave handle and value at 0, and a
    // play leaves value at 0.
    struct Call {
        std::string what;
        int handle;
        float value;
    };
    void Upload(const std::string& id) override { calls.push_back({"upload " + id, 0, 0.0f}); }
    void Release(const std::string& id) override { calls.push_back({"release " + id, 0, 0.0f}); }
    int PlayOnce(const std::string& id) override { return Play("once " + id); }
    int PlayLooped(const std::string& id) override { return Play("looped " + id); }
    void SetVolume(int handle, float volume) override { calls.push_back({"volume", handle, volume}); }
    void SetPan(int handle, float pan) override { calls.push_back({"pan", handle, pan}); }
    void Fade(int handle, float seconds, float volume) override
    {
        // to_string writes six decimals, and the first three characters keep one of them: 2
        // seconds give "fade 2.0" and 0.5 give "fade 0.5". This suits durations below 10 with one
        // decimal; 12.5 would be cut to "12.".
        calls.push_back({"fade " + std::to_string(seconds).substr(0, 3), handle, volume});
    }
    int Count(const std::string& what) const
    {
        int n = 0;
        // The whole text has to match, including the id, so "once drip" does not count a looped
        // play.
        for (const Call& call : calls)
            n += call.what == what ? 1 : 0;
        return n;
    }

    std::vector<Call> calls;

private:
    int Play(const std::string& what)
    {
        // The handle is raised before it is used, so the first play gets 101. No two plays share a
        // handle, which lets a test tell one period of a sound from the next.
        calls.push_back({what, ++lastHandle, 0.0f});
        return lastHandle;
    }
    int lastHandle = 100;
};

class TankAmbienceTest : public ::testing::Test {
protected:
    // The same seed for each test makes the drawn values repeat from run to run.
    void SetUp() override { Core::SeedRand(11); }
    // The ambience of a file with that text.
    const std::vector<TankAmbience::Track>& LoadText(const std::string& text)
    {
        // The file name is the same each time and Load replaces the earlier tracks. The returned
        // reference points to the ambience's own list, so it should be read before the next
        // LoadText.
        const std::string file = dir.File("TankAmbience.txt");
        TestSupport::WriteWholeFile(file, text);
        ambience.Load(file);
        return ambience.GetTracks();
    }

    TestSupport::TempDir dir;
    // Declared before ambience on purpose: members are initialised in this order, and ambience
    // takes this pointer. The fixture keeps its own share to read the calls.
    std::shared_ptr<RecordingAmbienceOutput> output = std::make_shared<RecordingAmbienceOutput>();
    TankAmbience ambience{output};
};

TEST_F(TankAmbienceTest, SettingsFollowTheFileRules)
{
    // Each text has one section, so each gives one track named "a"; loop and the number of volume
    // entries show which lines were accepted.
    const struct {
        const char* text;
        bool loop;
        std::size_t volumes;
        const char* why;
    } cases[] = {
        {"[a]\nloop=true\n", true, 0, "plain true"},
        {"[a]\nloop =true\n", false, 0, "a blank before = makes another key"},
        {"[a]\nloop= true\n", false, 0, "a blank after = starts the value"},
        {"[a]\nloop=True\n", false, 0, "letter case matters"},
        {"[a]\nloop=1\n", true, 0, "1 is true"},
        {"[a]\nvolume=0.5\nloop=true", true, 1, "a last line without a line break counts"},
        {"before=1\n[a]\nvolume=0.1,0.2\nvolume=0.3/0.4\n", false, 3, "lists append; lines before a header go"},
        {"[a]\nnoise\nunknown=4\n", false, 0, "lines without = and unknown keys are ignored"},
        {"[a]\r\nloop=true\r\n", true, 0, "Windows line ends"},
    };
    for (const auto& c : cases) {
        const auto& tracks = LoadText(c.text);
        ASSERT_EQ(tracks.size(), 1u) << c.why;
        EXPECT_EQ(tracks[0].name, "a") << c.why;
        EXPECT_EQ(tracks[0].loop, c.loop) << c.why;
        // In the case with two volume lines, "0.1,0.2" gives two entries and "0.3/0.4" one, a
        // range, which makes three.
        EXPECT_EQ(tracks[0].volume.size(), c.volumes) << c.why;
    }
}

TEST_F(TankAmbienceTest, ValuesListsAndOtherKeysAreRead)
{
    const auto& tracks = LoadText("[Bubbles] one\nvolume=0.3/0.6,0.8\npan=-0.5/0.5\nfade=2.5\npurchase=Pump\n"
                                  "BuildingSound=true\nloop=1\n[Bubbles]\nfade=x\n");
    ASSERT_EQ(tracks.size(), 2u) << "two sections of one name make two tracks";
    const TankAmbience::Track& track = tracks[0];
    // A comma separates entries and a slash the two ends of one: "0.3/0.6,0.8" becomes 0.3 to 0.6
    // and 0.8 to 0.8.
    ASSERT_EQ(track.volume.size(), 2u);
    EXPECT_FLOAT_EQ(track.volume[0].first, 0.3f);
    EXPECT_FLOAT_EQ(track.volume[0].second, 0.6f);
    EXPECT_FLOAT_EQ(track.volume[1].first, 0.8f);
    EXPECT_FLOAT_EQ(track.volume[1].second, 0.8f);
    ASSERT_EQ(track.pan.size(), 1u);
    EXPECT_FLOAT_EQ(track.pan[0].first, -0.5f);
    EXPECT_FLOAT_EQ(track.fade, 2.5f);
    EXPECT_EQ(track.purchase, "Pump");
    EXPECT_TRUE(track.BuildingSound);
    EXPECT_FLOAT_EQ(tracks[1].fade, 0.0f) << "an unreadable fade is 0";
}

TEST_F(TankAmbienceTest, ALineLongerThan255CharactersLoads)
{
    // The line has 310 characters: 7 for "volume=", 300 zeros and ".25". The zeros do not change
    // the value, so 0.25 shows that the line was read to its end.
    const std::string longList = "volume=" + std::string(300, '0') + ".25\n";
    const auto& tracks = LoadText("[a]\n" + longList + "loop=true\n[b]\n");
    ASSERT_EQ(tracks.size(), 2u);
    ASSERT_EQ(tracks[0].volume.size(), 1u);
    EXPECT_FLOAT_EQ(tracks[0].volume[0].first, 0.25f);
    EXPECT_TRUE(tracks[0].loop) << "the line after the long one is read too";
}

TEST_F(TankAmbienceTest, AMissingFileGivesNoTracks)
{
    ambience.Load(dir.File("none.txt"));
    EXPECT_TRUE(ambience.GetTracks().empty());
}

TEST_F(TankAmbienceTest, DrawsStayInsideTheirEntries)
{
    // No entries give 0, which is why a track without a volume setting plays silently.
    EXPECT_FLOAT_EQ(TankAmbience::Draw({}), 0.0f);
    EXPECT_FLOAT_EQ(TankAmbience::Draw({{0.5f, 0.5f}}), 0.5f);
    // Both start outside the range 0.2 to 0.4, so the first draw replaces them.
    float lowest = 1.0f;
    float highest = 0.0f;
    for (int i = 0; i < 2000; ++i) {
        const float value = TankAmbience::Draw({{0.2f, 0.4f}});
        lowest = std::min(lowest, value);
        highest = std::max(highest, value);
    }
    // The lower end may be drawn and the upper end may not. The two checks after these ask that
    // the draws come within 0.01 of both ends; about one draw in twenty falls into each of these
    // strips.
    EXPECT_GE(lowest, 0.2f);
    EXPECT_LT(highest, 0.4f);
    EXPECT_LT(lowest, 0.21f);
    EXPECT_GT(highest, 0.39f);
}

TEST_F(TankAmbienceTest, AOneShotSoundWithoutSettingsPlaysEveryUpdateAtVolumeZero)
{
    LoadText("[drip]\n");
    ambience.Update(0.1f);
    EXPECT_TRUE(output->calls.empty()) << "nothing before Start";
    ambience.Start();
    // Without delay and pause there is nothing to wait for, so three updates give three plays.
    for (int i = 0; i < 3; ++i)
        ambience.Update(0.01f);
    EXPECT_EQ(output->Count("once drip"), 3);
    ASSERT_GE(output->calls.size(), 2u);
    // The volume call directly follows its play, so it is the second entry of the list.
    EXPECT_EQ(output->calls[1].what, "volume");
    EXPECT_FLOAT_EQ(output->calls[1].value, 0.0f);
}

TEST_F(TankAmbienceTest, AOneShotSoundWaitsItsDelayAndPause)
{
    LoadText("[drip]\ndelay=1\npause=2\nvolume=0.7\n");
    ambience.Start();
    // The delay of 1 s is not over after 0.9 s, but it is after 1.1 s. The pause of 2 s is then
    // counted from that play: 1.9 s are too short and 2.1 s are enough.
    ambience.Update(0.9f);
    EXPECT_EQ(output->Count("once drip"), 0);
    ambience.Update(0.2f);
    EXPECT_EQ(output->Count("once drip"), 1);
    EXPECT_FLOAT_EQ(output->calls[1].value, 0.7f);
    ambience.Update(1.9f);
    EXPECT_EQ(output->Count("once drip"), 1);
    ambience.Update(0.2f);
    EXPECT_EQ(output->Count("once drip"), 2);
}

TEST_F(TankAmbienceTest, ALoopedSoundFadesInOnceAndOutOnStop)
{
    LoadText("[hum]\nloop=true\nvolume=0.6\nfade=2\n");
    ambience.Start();
    // Ten updates of one second go well past the fade of 2 s, and still there is one play and one
    // fade.
    for (int i = 0; i < 10; ++i)
        ambience.Update(1.0f);
    EXPECT_EQ(output->Count("looped hum"), 1);
    EXPECT_EQ(output->Count("fade 2.0"), 1);
    // The fade is also the last call of all, so nothing is sent while the loop simply goes on. Its
    // value is the target volume.
    EXPECT_FLOAT_EQ(output->calls.back().value, 0.6f);
    ambience.Stop();
    EXPECT_EQ(output->calls.back().what, "fade 2.0");
    EXPECT_FLOAT_EQ(output->calls.back().value, 0.0f);
    // An update after Stop must not take the silent loop for one that has yet to start.
    ambience.Update(1.0f);
    EXPECT_EQ(output->Count("looped hum"), 1) << "stopped";
}

TEST_F(TankAmbienceTest, ABuildingSoundTakesANewHandlePerPeriod)
{
    LoadText("[pump]\nloop=true\nBuildingSound=true\nplayTime=2\npause=3\nvolume=1\nfade=0.5\n");
    ambience.Start();
    std::vector<int> starts;
    std::vector<int> fadesOut;
    for (int i = 0; i < 15; ++i)
        ambience.Update(1.0f);
    for (const auto& call : output->calls) {
        if (call.what == "looped pump")
            starts.push_back(call.handle);
        // The fade at the start of a period has the same length and the same text; the target
        // volume of 0 marks the one that ends it.
        if (call.what == "fade 0.5" && call.value == 0.0f)
            fadesOut.push_back(call.handle);
    }
    // A timer ends once it drops below 0: periods start at 1, 8 and 15 s
    // and fade out at 4 and 11 s.
    ASSERT_EQ(starts.size(), 3u);
    EXPECT_NE(starts[0], starts[1]);
    EXPECT_NE(starts[1], starts[2]);
    ASSERT_EQ(fadesOut.size(), 2u);
    // A period has to be faded out by the handle it was started with, not by that of a later one.
    EXPECT_EQ(fadesOut[0], starts[0]);
    EXPECT_EQ(fadesOut[1], starts[1]);
}

TEST_F(TankAmbienceTest, SoundsAreUploadedAndReleasedByName)
{
    LoadText("[a]\n[b]\n");
    ambience.UploadSounds();
    ambience.ReleaseSounds();
    std::vector<std::string> names;
    for (const auto& call : output->calls)
        names.push_back(call.what);
    EXPECT_EQ(names, (std::vector<std::string>{"upload a", "upload b", "release a", "release b"}));
}

}  // namespace

namespace {

TEST_F(TankAmbienceTest, TheSampleHasAOneShotALoopedAndABuildingSound)
{
    // The variable names the source directory. getenv returns null when it is not set, and the
    // path is then taken from the working directory.
    const char* source = std::getenv("QUILLAR_SOURCE_DIR");
    ambience.Load(std::string(source ? source : ".") + "/data/TankAmbience.txt");
    const auto& tracks = ambience.GetTracks();
    ASSERT_EQ(tracks.size(), 3u);
    EXPECT_FALSE(tracks[0].loop);
    EXPECT_TRUE(tracks[1].loop && !tracks[1].BuildingSound);
    EXPECT_TRUE(tracks[2].loop && tracks[2].BuildingSound);
    // A track without volume entries would play at volume 0, so each track of the sample needs at
    // least one.
    for (const auto& track : tracks)
        EXPECT_FALSE(track.volume.empty()) << track.name;
}

}  // namespace
