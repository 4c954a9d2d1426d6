/*
 * Plays small clips through MoviePlayerWidget and checks its state, its fades and the messages it
 * posts. WriteClip puts the movie files and the clip that lists them into a temporary folder, Send
 * gives the widget a command, and Run or Update moves its time on by fixed steps. Posted then
 * takes the answers out of the shared message queue, so each call shows only what came since the
 * previous one. Times and steps are chosen so that a scene's end falls on a known step.
 */
#include "MovieTestSupport.h"

#include "gui/GuiTestSupport.h"
#include "core/Xml.h"
#include "core/math/MathFunctions.h"
#include "core/messages/MessageManagerImpl.h"
#include "gui/movie/MoviePlayerWidget.h"
#include "gui/movie/MovieScene.h"
#include "support/LogCapture.h"
#include "support/ScopedEnvironment.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

using MovieText::Movie;
using MovieText::Object;

namespace {

class MoviePlayerWidgetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Clips and scenes are opened by relative paths, so the temporary folder has to be the
        // current one.
        folder = std::make_unique<TestSupport::ScopedCurrentFolder>(dir.Path());
        // The queue is shared by all tests in the process, and leftovers would show up in Posted.
        Core::messageManager.ClearAll();
        Xml::TiXmlDocument document;
        document.Parse("<MoviePlayerWidget name=\"Movie\"><position x=\"20\" y=\"30\"/></MoviePlayerWidget>");
        widget.reset(GUI::MoviePlayerWidget::Create(*document.RootElement()));
        // The same object under its own type; the unique_ptr keeps the ownership, so this pointer
        // is invalid once the widget is reset.
        movie = static_cast<GUI::MoviePlayerWidget*>(widget.get());
    }
    void TearDown() override
    {
        widget.reset();
        Core::messageManager.ClearAll();
    }

    // Movie files one.xml, two.xml, ... of the given durations, and the clip
    // clips/<name>.xml listing them (plus any extra elements).
    void WriteClip(const std::string& name, const std::vector<float>& durations, const std::string& extra = "")
    {
        std::filesystem::create_directories(dir.File("clips"));
        std::string clip = "<scenes>";
        for (size_t i = 0; i < durations.size(); ++i) {
            // The files are scene0.xml, scene1.xml and so on for any clip name, so a second clip
            // written in the same test replaces the movies of the first.
            const std::string file = "scene" + std::to_string(i) + ".xml";
            TestSupport::WriteWholeFile(dir.File(file),
                                        Movie(durations[i], 11, Object("picture", "obj", 100, 50)));
            clip += "<scene path=\"" + file + "\"/>";
        }
        clip += extra + "</scenes>";
        TestSupport::WriteWholeFile(dir.File("clips/" + name + ".xml"), clip);
    }

    void Send(const std::string& name, const std::string& data = "", int parameter = 0)
    {
        // The command goes straight to the widget and not through the queue, so it has taken
        // effect on return and does not appear in Posted.
        movie->AcceptMessage(Message(name, data, parameter));
    }

    // Messages put since the last call, as "name data parameter".
    std::vector<std::string> Posted()
    {
        std::vector<std::string> out;
        Message message;
        while (Core::messageManager.TakeMessage(message))
            out.push_back(message.getPublisher() + " " + message.getData() + " " +
                          std::to_string(message.getIntegerParam()));
        return out;
    }

    void Run(int updates, float dt)
    {
        for (int i = 0; i < updates; ++i)
            movie->Update(dt);
    }

    TestSupport::TempDir dir;
    std::unique_ptr<TestSupport::ScopedCurrentFolder> folder;
    // Declared before the widget, so the device is still there when the widget is destroyed.
    ScreenDevice device;
    std::unique_ptr<GUI::Widget> widget;
    GUI::MoviePlayerWidget* movie = nullptr;
};

TEST(MoviePlayerClipPath, ANameWithoutXmlIsLookedUpUnderClips)
{
    // Data containing ".xml" is taken as a path as it stands, even ".xml" alone. Plain "xml" has
    // no dot and is treated as a clip name; "ab" covers a name shorter than the extension.
    const struct {
        const char* data;
        const char* path;
    } cases[] = {{"intro", "clips/intro.xml"}, {"clips/intro.xml", "clips/intro.xml"}, {"ab", "clips/ab.xml"},
                 {"xml", "clips/xml.xml"},     {".xml", ".xml"}};
    for (const auto& c : cases)
        EXPECT_EQ(GUI::MoviePlayerWidget::ClipPath(c.data), c.path) << c.data;
}

TEST_F(MoviePlayerWidgetTest, AClipOfThreeScenesReportsEachNextSceneThenFinishes)
{
    WriteClip("three", {1, 1, 1});
    Send("Play", "three");
    EXPECT_EQ(movie->GetState(), GUI::MoviePlayerWidget::kPlaying);
    std::vector<std::string> posted;
    // Fourteen steps of 0.25 make 3.5 seconds, enough for three scenes of one second each.
    for (int i = 0; i < 14; ++i) {
        movie->Update(0.25f);
        for (const std::string& m : Posted())
            posted.push_back(m);
    }
    // NextScene carries the index of the scene just entered, counted from 0, so the first scene is
    // not announced.
    EXPECT_EQ(posted, (std::vector<std::string>{"NextScene three 1", "NextScene three 2", "Finished three 0"}));
    EXPECT_EQ(movie->GetState(), GUI::MoviePlayerWidget::kStopped);
    EXPECT_TRUE(movie->IsPhotoActive());
}

TEST_F(MoviePlayerWidgetTest, TheMiddleSceneFadesInAndOutTheLastOnlyIn)
{
    WriteClip("three", {1, 1, 1});
    Send("Play", "three");
    std::vector<std::pair<int, float>> seen;  // (scene, opacity) after each step of 0.125 s
    std::vector<int> blackSquares;             // texturing switched off and on for the fade
    for (int i = 0; i < 24; ++i) {
        movie->Update(0.125f);
        seen.emplace_back(movie->GetSceneIndex(), movie->FadeOpacity());
        // Each count must cover a single Draw.
        device.ClearCalls();
        movie->Draw();
        blackSquares.push_back(device.Count("SetTexturing") / 2);
    }
    // A fade lasts a quarter of a second, so 0.125 is its middle: about 0.29 when fading in and
    // 0.71 when fading out.
    const float fadedIn = 1.0f - std::sin(math::kTwoPi * 0.125f);  // 0.125 s into a scene
    const float fadingOut = std::cos(math::kTwoPi * -0.125f);       // 0.125 s before its end
    // Step i is seen after (i + 1) * 0.125 seconds: step 6 is at 0.875, just before the first
    // scene ends, and step 8 at 1.125, just inside the second. Steps 0 and 22 show that the clip
    // neither fades in at its start nor out at its end.
    const struct {
        int step, scene;
        float opacity;
    } cases[] = {{0, 0, 0.0f},       {6, 0, fadingOut}, {8, 1, fadedIn}, {12, 1, 0.0f},
                 {14, 1, fadingOut}, {16, 2, fadedIn},  {22, 2, 0.0f}};
    for (const auto& c : cases) {
        EXPECT_EQ(seen[size_t(c.step)].first, c.scene) << "step " << c.step;
        EXPECT_NEAR(seen[size_t(c.step)].second, c.opacity, 1e-4f) << "step " << c.step;
        EXPECT_EQ(blackSquares[size_t(c.step)], c.opacity > 0.0f ? 1 : 0) << "step " << c.step;
    }
}

TEST_F(MoviePlayerWidgetTest, SubtitlesFadeOverTheFirstAndLastThreeTenthsOfASecond)
{
    MoviePlayerSubtitle subtitle;
    subtitle.start = 1.0f;
    subtitle.end = 3.0f;
    // The ramps are 0.3 long, so 0.15 after the start or before the end gives one half. Times
    // outside the subtitle's span give 0.
    const struct {
        float time, alpha;
    } cases[] = {{1.0f, 0.0f}, {3.0f, 0.0f}, {1.15f, 0.5f}, {2.85f, 0.5f}, {2.0f, 1.0f}, {0.5f, 0.0f}};
    for (const auto& c : cases)
        EXPECT_NEAR(GUI::MoviePlayerWidget::SubtitleAlpha(subtitle, c.time), c.alpha, 1e-4f) << c.time;
}

TEST_F(MoviePlayerWidgetTest, ObjectPositionsAreAnsweredInTheWidgetsSpace)
{
    WriteClip("one", {2});
    Send("Play", "one");
    movie->Update(0.1f);
    Message answer = movie->QueryState(Message("GetObjPosition", "obj"));
    EXPECT_TRUE(answer.is("Position"));
    const FPoint pos = answer.getVariables().getFPoint("pos");
    // The object's (100, 50) is shifted by the widget's position (20, 30).
    EXPECT_FLOAT_EQ(pos.x, 120.0f);
    EXPECT_FLOAT_EQ(pos.y, 80.0f);
}

TEST_F(MoviePlayerWidgetTest, PlayingFromASceneLoopedRepeatsItWithoutMovingOn)
{
    WriteClip("three", {1, 1, 1});
    Send("Play", "three");
    // The data asks for the loop and the parameter is the scene's index.
    Send("PlayFromScene", "looped", 1);
    Run(20, 0.25f);
    EXPECT_TRUE(Posted().empty());
    EXPECT_EQ(movie->GetSceneIndex(), 1);
    // The clip's time keeps growing through the repeats instead of jumping back with the scene.
    EXPECT_NEAR(movie->GetClipTime(), 1.0f + 5.0f, 1e-4f);  // the first scene's length, then 20 steps
}

TEST_F(MoviePlayerWidgetTest, StopReportsStoppedAndSkipReportsFinishedWithThePhotograph)
{
    WriteClip("two", {1, 1});
    Send("Play", "two");
    movie->Update(0.25f);
    Send("Stop");
    EXPECT_EQ(Posted(), (std::vector<std::string>{"Stopped two 0"}));
    EXPECT_FALSE(movie->IsPhotoActive());
    // A second stop has nothing left to end and must post nothing.
    Send("Stop");
    EXPECT_TRUE(Posted().empty());

    Send("ReleaseResource");
    Send("Play", "two");
    // Skipping posts Finished at once, with no Update needed.
    Send("SkipScene");
    EXPECT_EQ(Posted(), (std::vector<std::string>{"Finished two 0"}));
    EXPECT_TRUE(movie->IsPhotoActive());
    // Nothing may come in the first 5.5 seconds; the end of the skip has to be reported by 7
    // seconds.
    Run(11, 0.5f);
    EXPECT_TRUE(Posted().empty());
    Run(3, 0.5f);
    EXPECT_EQ(Posted(), (std::vector<std::string>{"EndSkipMult two 0"}));
    EXPECT_FLOAT_EQ(movie->GetPhotoProgress(), 3.0f);
}

TEST_F(MoviePlayerWidgetTest, PauseOnFinishHoldsTheLastFrameUntilSkipped)
{
    WriteClip("one", {1});
    Send("SetToPauseOnFinish", "", 1);
    Send("Play", "one");
    // The steps add up to 1.25 seconds, but the scene's time is held at its length of 1.0.
    // Finished is kept back until the skip.
    Run(5, 0.25f);
    EXPECT_EQ(Posted(), (std::vector<std::string>{"PlayedToFinish one 0"}));
    EXPECT_EQ(movie->GetState(), GUI::MoviePlayerWidget::kPaused);
    ASSERT_NE(movie->GetCurrentScene(), nullptr);
    EXPECT_FLOAT_EQ(movie->GetCurrentScene()->GetTime(), 1.0f);
    Send("SkipScene");
    EXPECT_EQ(Posted(), (std::vector<std::string>{"Finished one 0"}));
}

TEST_F(MoviePlayerWidgetTest, ASceneEntrySpeedScalesTheSceneAndTheClipTime)
{
    WriteClip("fast", {2}, "");
    // Replaces the clip just written, keeping its scene0.xml, in order to add the speed.
    TestSupport::WriteWholeFile(dir.File("clips/fast.xml"),
                                "<scenes><scene path=\"scene0.xml\" speed=\"2\"/></scenes>");
    Send("Play", "fast");
    movie->Update(0.25f);
    EXPECT_FLOAT_EQ(movie->GetClipTime(), 0.5f);
    EXPECT_FLOAT_EQ(movie->GetCurrentScene()->GetTime(), 0.5f);
    // The new scale takes the place of the entry's speed: the clip's time grows by 0.25 to 0.75,
    // where a speed of 2 would give 1.0.
    Send("SetTimeScale", "1");
    movie->Update(0.25f);
    EXPECT_FLOAT_EQ(movie->GetClipTime(), 0.75f);
}

TEST_F(MoviePlayerWidgetTest, BadClipsAndSceneIndexesAreLoggedAndSkipped)
{
    LogCapture log;
    Send("Play", "missing");
    EXPECT_EQ(movie->GetState(), GUI::MoviePlayerWidget::kStopped);
    // A clip that cannot be loaded still reports its end, so a listener is not left waiting.
    EXPECT_EQ(Posted(), (std::vector<std::string>{"Finished missing 0"}));
    EXPECT_NE(log.Text().find("clips/missing.xml"), std::string::npos);

    // A scene whose movie file is missing is passed over.
    WriteClip("gap", {1, 1});
    TestSupport::WriteWholeFile(dir.File("clips/gap.xml"),
                                "<scenes><scene path=\"absent.xml\"/><scene path=\"scene1.xml\"/></scenes>");
    Send("Play", "gap");
    movie->Update(0.1f);
    // The missing scene is passed over within one update, and the move to index 1 is announced as
    // usual.
    EXPECT_EQ(Posted(), (std::vector<std::string>{"NextScene gap 1"}));
    EXPECT_NE(log.Text().find("absent.xml"), std::string::npos);

    // The clip has scenes 0 and 1, so both indexes are out of range and the current scene stays.
    Send("PlayFromScene", "", 7);
    Send("PlayFromScene", "", -1);
    EXPECT_EQ(movie->GetSceneIndex(), 1);
    EXPECT_NE(log.Text().find("scene 7"), std::string::npos);
    Send("Stop");
    Posted();
    Send("PlayFromScene", "", 0);  // after a stop the scene list is empty
    EXPECT_EQ(movie->GetState(), GUI::MoviePlayerWidget::kStopped);

    Xml::TiXmlDocument document;
    document.Parse("<MoviePlayerWidget name=\"Empty\"/>");
    std::unique_ptr<GUI::Widget> empty(GUI::MoviePlayerWidget::Create(*document.RootElement()));
    // A widget that has not played anything still answers with a Position message.
    EXPECT_TRUE(empty->QueryState(Message("GetObjPosition", "obj")).is("Position"));
}

TEST_F(MoviePlayerWidgetTest, PlayingAgainWithoutAReleaseLoadsTheNewClip)
{
    WriteClip("one", {1});
    Send("Play", "one");
    Run(5, 0.25f);
    // Drops the messages of the first run, so that the last check counts the second run's Finished
    // only.
    Posted();
    // The first run is over but its resources were not released; the command must load the clip
    // afresh rather than stay at the old end.
    Send("Play", "one");
    EXPECT_EQ(movie->GetState(), GUI::MoviePlayerWidget::kPlaying);
    Run(5, 0.25f);
    EXPECT_EQ(Posted(), (std::vector<std::string>{"Finished one 0"}));
}

}  // namespace
