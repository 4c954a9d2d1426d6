/*
 * Builds whole movies as XML text, runs them through a scene in hand-picked time steps and checks
 * triggers, order of update and drawing, looping, ending, positions and Lua functions. A movie of
 * n frames spreads them over its duration with frame 0 at the start and frame n - 1 at the end, so
 * 11 frames over 1 s lie 0.1 s apart. Steps mostly land between frames, which keeps float rounding
 * from deciding whether a trigger has passed. The scenes of a test share the fixture's resource
 * manager.
 */
#include "MovieTestSupport.h"

#include "gui/GuiTestSupport.h"
#include "core/Xml.h"
#include "gui/movie/MovieObjects.h"
#include "gui/movie/MovieResources.h"
#include "gui/movie/MovieScene.h"
#include "support/ScopedEnvironment.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <stdexcept>

using MovieText::Movie;
using MovieText::Object;
using MovieText::Triggers;

namespace {

class MovieSceneTest : public ::testing::Test {
protected:
    void SetUp() override { folder = std::make_unique<TestSupport::ScopedCurrentFolder>(dir.Path()); }

    // A running scene made from the movie text.
    std::unique_ptr<MoviePlayerScene> Scene(const std::string& text, bool looped = false)
    {
        // The document ends with this function while the scene lives on, so after Load the scene
        // must not depend on its nodes.
        Xml::TiXmlDocument document;
        document.Parse(text.c_str());
        auto scene = std::make_unique<MoviePlayerScene>(resources);
        scene->Load(document.RootElement());
        scene->SetLooped(looped);
        // The pause is lifted after Start, so the first Advance of a test already moves time.
        scene->Start();
        scene->SetPaused(false);
        return scene;
    }

    // Throws when the id is absent, so a mistyped id fails the test instead of giving a null. The
    // reference is good only while the scene keeps the object, and a scene that has ended empties
    // its list. Of two objects with one id, this finds the first in Objects(), which is the later
    // one in the movie text.
    MoviePlayerObject& Find(MoviePlayerScene& scene, const std::string& id)
    {
        for (auto& object : scene.Objects())
            if (object->GetId() == id)
                return *object;
        throw std::runtime_error("no object " + id);
    }

    // Has to be called before Scene, which loads the script by this same name from the current
    // folder.
    void WriteScript(const std::string& text) { TestSupport::WriteWholeFile(dir.File("scene.lua"), text); }

    TestSupport::TempDir dir;
    std::unique_ptr<TestSupport::ScopedCurrentFolder> folder;
    ScreenDevice device;
    std::shared_ptr<MoviePlayer::ResourceManager> resources = std::make_shared<MoviePlayer::ResourceManager>();
};

TEST_F(MovieSceneTest, HideAndShowTriggersActAtTheirFramesAndARestartShowsAgain)
{
    // 101 frames over 1 s: frame 10 at 0.1 s, frame 20 at 0.2 s.
    auto scene = Scene(Movie(1, 101, Object("picture", "p", 0, 0, Triggers({{10, "hide"}, {20, "show"}}))));
    MoviePlayerObject& p = Find(*scene, "p");
    // The steps add up to 0.05, 0.15, 0.25 and 0.75 s: before the hide, between hide and show, and
    // twice after the show.
    const struct {
        float step;
        bool visible;
    } steps[] = {{0.05f, true}, {0.1f, false}, {0.1f, true}, {0.5f, true}};
    for (const auto& s : steps) {
        scene->Advance(s.step);
        EXPECT_EQ(p.visible, s.visible) << "at " << scene->GetTime();
    }

    auto again = Scene(Movie(1, 101, Object("picture", "p", 0, 0, Triggers({{10, "hide"}, {20, "show"}}))));
    MoviePlayerObject& q = Find(*again, "p");
    again->Advance(0.15f);
    EXPECT_FALSE(q.visible);
    // Restarting goes back to time 0 and also undoes the hide that was in force at 0.15 s.
    again->Start();
    EXPECT_TRUE(q.visible);
    again->Advance(0.05f);  // frame 10 passes again after the restart
    again->Advance(0.1f);
    EXPECT_FALSE(q.visible);
}

TEST_F(MovieSceneTest, TriggersOfOneFrameFireInFileOrderAndALongStepFiresAllPassed)
{
    // Frame n is at n / 10 s, so one step of 0.9 s passes frames 2, 4, 5 and 6 together. The final
    // visibility shows whether their commands ran in order.
    auto scene = Scene(Movie(1, 11, Object("picture", "p", 0, 0, Triggers({{5, "hide"}, {5, "show"}})) +
                                       Object("picture", "q", 0, 0, Triggers({{2, "hide"}, {4, "show"}, {6, "hide"}}))));
    scene->Advance(0.9f);
    EXPECT_TRUE(Find(*scene, "p").visible);   // hide then show
    EXPECT_FALSE(Find(*scene, "q").visible);  // hide, show, hide in one step
}

TEST_F(MovieSceneTest, StopAndStartTriggersFreezeAndResumeAnAnimation)
{
    // The stop is at 0.3 s and the start at 0.6 s; the steps reach 0.35 s and 0.65 s. No resource
    // is declared for the animation, so only its playing flag is tested, not its frames.
    auto scene = Scene(Movie(1, 11,
                             Object("animation", "a", 0, 0,
                                    Triggers({{3, "stop"}, {6, "start"}}) + MovieText::Track("fps", {{0, 10}}),
                                    "pingpong=\"false\"")));
    // A cast to a reference throws when the object is of another type, so no null check is needed.
    auto& animation = dynamic_cast<MoviePlayerAnimation&>(Find(*scene, "a"));
    scene->Advance(0.35f);
    EXPECT_FALSE(animation.Player().playing);
    scene->Advance(0.3f);
    EXPECT_TRUE(animation.Player().playing);
}

TEST_F(MovieSceneTest, ObjectsAreUpdatedLastFirstAndDrawnInFileOrder)
{
    // The x positions 1, 2 and 3 serve as labels by which the Translate calls are told apart
    // later.
    auto scene = Scene(Movie(1, 11, Object("picture", "first", 1, 0) + Object("picture", "second", 2, 0) +
                                       Object("picture", "third", 3, 0)));
    std::vector<std::string> ids;
    for (auto& object : scene->Objects())
        ids.push_back(object->GetId());
    // Objects() holds the reverse of the file order. Drawing has to go the other way, so that
    // later objects in the file cover earlier ones.
    EXPECT_EQ(ids, (std::vector<std::string>{"third", "second", "first"}));

    device.ClearCalls();
    scene->Draw();
    std::vector<std::string> translations;
    // Calls whose first number is negative or 0 are dropped, which is why no object here stands at
    // x 0.
    for (const std::string& call : device.CallsOf({"Translate"}))
        if (call.find("[-") == std::string::npos && call.find("[0 ") == std::string::npos)  // the pivot moves
            translations.push_back(call);
    ASSERT_EQ(translations.size(), 3u);
    EXPECT_NE(translations[0].find("[1 "), std::string::npos);
    EXPECT_NE(translations[1].find("[2 "), std::string::npos);
    EXPECT_NE(translations[2].find("[3 "), std::string::npos);
}

TEST_F(MovieSceneTest, ALoopedSceneWrapsAndAnEndedSceneStopsAtItsNextAdvance)
{
    auto looped = Scene(Movie(2, 11, Object("picture", "p", 0, 0)), true);
    std::vector<float> times;
    for (int i = 0; i < 6; ++i) {
        looped->Advance(0.5f);
        times.push_back(looped->GetTime());
    }
    // The exact end, 2.0, is still reported; only the step beyond it wraps, 2.5 - 2.0 = 0.5. Steps
    // of 0.5 are exact in float, so the times can be compared for equality.
    EXPECT_EQ(times, (std::vector<float>{0.5f, 1.0f, 1.5f, 2.0f, 0.5f, 1.0f}));

    auto once = Scene(Movie(1, 11, Object("picture", "p", 0, 0)));
    once->Advance(0.7f);
    // 0.7 + 0.7 would be 1.4, but time is held at the duration. The scene stays at its last moment
    // until one more Advance ends it and removes its objects.
    once->Advance(0.7f);
    EXPECT_FLOAT_EQ(once->GetTime(), 1.0f);
    EXPECT_FLOAT_EQ(once->GetProgress(), 1.0f);
    once->Advance(0.1f);
    EXPECT_FALSE(once->IsActive());
    EXPECT_TRUE(once->Objects().empty());
    device.ClearCalls();
    once->Draw();
    EXPECT_TRUE(device.calls.empty());
}

TEST_F(MovieSceneTest, ObjectPositionsAnswerForTheLastObjectOfAnIdWithTheOrigin)
{
    auto scene = Scene(Movie(1, 11, Object("picture", "twin", 5, 5) + Object("picture", "twin", 100, 50)));
    scene->SetOrigin(IPoint(20, 30));
    scene->Advance(0.1f);
    // The later twin answers: (100, 50) plus the origin (20, 30) is (120, 80). The first twin
    // would have given (25, 35).
    const FPoint p = scene->GetObjectPosition("twin");
    EXPECT_FLOAT_EQ(p.x, 120.0f);
    EXPECT_FLOAT_EQ(p.y, 80.0f);
    FPoint none;
    EXPECT_FALSE(scene->FindObjectPosition("nobody", none));
}

TEST_F(MovieSceneTest, AZeroDurationOrAnUnreadableFileEndsWithoutDividingByZero)
{
    // Looping is on, so the wrap is tried with a duration of 0 as well. A NaN progress would fail
    // the comparison with 0.
    auto zero = Scene(Movie(0, 11, Object("picture", "p", 0, 0)), true);
    zero->Advance(0.5f);
    EXPECT_FLOAT_EQ(zero->GetProgress(), 0.0f);

    MoviePlayerScene missing(resources);
    missing.LoadFile("nowhere.xml");
    EXPECT_FALSE(missing.IsActive());
    EXPECT_FLOAT_EQ(missing.GetDuration(), 0.0f);
}

TEST_F(MovieSceneTest, ScriptFunctionsShapeTheirObjectEveryFrame)
{
    // Shift writes x only in the first half but the angle at every call, so the test can tell a
    // fresh value from one left over.
    WriteScript("function Init() end\n"
                "function Shift(obj, progress) if progress < 0.5 then obj.x = 10 end obj.angle = 5 end\n");
    auto scene = Scene(Movie(1, 11, Object("picture", "p", 0, 0, "", "luaFunction=\"Shift\""), "", "scene.lua"));
    MoviePlayerObject& p = Find(*scene, "p");
    ASSERT_TRUE(scene->IsScriptReady());
    scene->Advance(0.25f);
    EXPECT_FLOAT_EQ(p.GetScriptOffset().x, 10.0f);
    EXPECT_FLOAT_EQ(p.script.angle, 5.0f);
    EXPECT_EQ(p.script.id, "p");
    // At progress 0.75 Shift leaves x alone and the offset reads 0 again, so the 10 of the earlier
    // call is not carried over.
    scene->Advance(0.5f);
    EXPECT_FLOAT_EQ(p.GetScriptOffset().x, 0.0f);
}

TEST_F(MovieSceneTest, AFailingFunctionIsNotCalledAgainBeforeTheSceneRestarts)
{
    // Writing obj.id is what fails, after x has been set. The global count therefore shows through
    // x how many calls were made.
    WriteScript("function Init() end\n"
                "count = 0\n"
                "function Rename(obj, progress) count = count + 1 obj.x = count obj.id = 'other' end\n");
    auto scene = Scene(Movie(1, 11, Object("picture", "p", 0, 0, "", "luaFunction=\"Rename\""), "", "scene.lua"));
    MoviePlayerObject& p = Find(*scene, "p");
    for (int i = 0; i < 3; ++i)
        scene->Advance(0.1f);
    EXPECT_TRUE(p.scriptError);
    EXPECT_FLOAT_EQ(p.script.x, 1.0f);  // what the failing call wrote; no second call
    EXPECT_EQ(p.script.id, "p");
    // The restart allows calls again but keeps the Lua state: count goes on from 1 to 2, where a
    // reloaded script would give 1.
    scene->Start();
    scene->Advance(0.1f);
    EXPECT_FLOAT_EQ(p.script.x, 2.0f);
}

TEST_F(MovieSceneTest, WithoutAWorkingInitNoObjectFunctionIsCalled)
{
    const std::string function = "function Shift(obj, progress) obj.x = 10 end\n";
    // The three cases are a script with no Init, one whose Init raises an error, and text that
    // does not parse. In each the object keeps a zero offset and the scene still advances.
    for (const std::string& init : {std::string(), std::string("function Init() error('no') end\n"),
                                    std::string("this is not lua")}) {
        WriteScript(init + function);
        auto scene =
            Scene(Movie(1, 11, Object("picture", "p", 0, 0, "", "luaFunction=\"Shift\""), "", "scene.lua"));
        scene->Advance(0.25f);
        EXPECT_FALSE(scene->IsScriptReady()) << init;
        EXPECT_FLOAT_EQ(Find(*scene, "p").GetScriptOffset().x, 0.0f) << init;
    }
}

}  // namespace
