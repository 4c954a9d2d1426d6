// The order of the main loop's steps, of a frame's drawing and of the cursor
// step, seen through an application, a cursor and a controller that note
// what they are called for.
#include "app/Application.h"
#include "core/messages/Message.h"
#include "core/messages/MessageManagerImpl.h"
#include "core/script/LuaBinding.h"
#include "core/script/LuaRuntime.h"
#include "core/script/LuaThreadManager.h"
#include "core/time/ControllerManager.h"
#include "core/time/TimeMachine.h"
#include "gui/Cursor.h"
#include "platform/EventPump.h"
#include "platform/SystemCursor.h"
#include "platform/WindowMessages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

using namespace Platform;

// What was called, in order; also written by scripts through Note.
class Notes {
public:
    void Add(const std::string& note)
    {
        std::lock_guard<std::mutex> guard(lock);
        notes.push_back(note);
    }
    // Returns a copy made under the lock, so a test can search it while other threads still add
    // notes.
    std::vector<std::string> Taken()
    {
        std::lock_guard<std::mutex> guard(lock);
        return notes;
    }
    void Clear()
    {
        std::lock_guard<std::mutex> guard(lock);
        notes.clear();
    }

private:
    std::mutex lock;
    std::vector<std::string> notes;
};

// One global list, because the Lua function Note is a lambda without captures and the cursor and
// controllers have no link to the test. It outlives each test, so the fixture clears it.
Notes notes;

// The notes from the first `from` on, up to and including the count-th "draw"
// after it.
std::vector<std::string> Slice(const std::vector<std::string>& all, const std::string& from, int draws)
{
    // With the notes "a", "b", "draw", "c", "draw", the call Slice(all, "b", 1) gives "b", "draw".
    // If `from` is missing the result is empty, and with too few draws it runs to the end of the
    // notes.
    auto begin = std::find(all.begin(), all.end(), from);
    auto end = begin;
    for (int seen = 0; end != all.end() && seen < draws; ++end)
        seen += *end == "draw";
    return std::vector<std::string>(begin, end);
}

class NotingCursor : public Core::Cursor {
public:
    void Update(float) override { notes.Add("cursor"); }
    void SetPressed() override
    {
        // The base call still has to change the look, since a test checks the system cursor that
        // follows from it; the count only comes on top.
        Cursor::SetPressed();
        ++pressed;
    }
    void Draw(const IPoint& position) override { drawnAt.push_back(position); }

    int pressed = 0;
    std::vector<IPoint> drawnAt;
};

// Runs until the test ends: then `alive` is cleared and the manager deletes it.
class NotingController : public IController {
public:
    explicit NotingController(std::shared_ptr<bool> alive) : alive(std::move(alive)) {}
    // A time step of exactly 0 gets a note of its own, which tells the first call after adding a
    // controller from the regular calls of later frames.
    void Update(float dt) override { notes.Add(dt == 0.0f ? "controller 0" : "controller"); }
    bool IsFinished() const override { return !*alive; }

private:
    std::shared_ptr<bool> alive;
};

class NotingApplication : public Core::Application {
public:
    NotingApplication(bool fullScreen = false) : Core::Application(1, fullScreen, nullptr)
    {
        maxFps = 0;
        saveCachesAtExit = false;
        cursor = std::make_unique<NotingCursor>();
    }

    void RegisterScriptBindings() override
    {
        // The engine's own bindings are kept, and Note is added to them for the scripts of these
        // tests.
        Application::RegisterScriptBindings();
        Script::Module(Core::GetMainLuaState()).Function("Note", [](const std::string& text) { notes.Add(text); });
    }
    void Preload() override
    {
        if (preloadAction)
            preloadAction();
    }
    void RunStartScripts() override
    {
        if (startScripts)
            startScripts();
    }
    void Update(float) override
    {
        // Counts from 1, so actions[1] belongs to the first frame. The note is added before the
        // action runs, so whatever the action itself notes comes after "update N".
        const int frame = ++frames;
        notes.Add("update " + std::to_string(frame));
        if (auto action = actions.find(frame); action != actions.end())
            action->second();
        if (eachFrame)
            eachFrame();
    }
    void DrawBackground() override { notes.Add("draw"); }
    void DrawLoadScreen() override { ++loadScreensDrawn; }
    bool LoadScreenCoversScreen() override { return loadScreenCovers; }
    void DrawPaused() override
    {
        ++pausedDrawn;
        Application::DrawPaused();
    }
    // (load screens, paused pictures) drawn by each frame
    void DrawFrame() override
    {
        // The counters run through the whole test, so a frame's share is the difference. Going
        // from 4 and 0 to 6 and 2 within one frame records {2, 2}.
        const int loadScreensBefore = loadScreensDrawn, pausedBefore = pausedDrawn;
        Application::DrawFrame();
        drawn.emplace_back(loadScreensDrawn - loadScreensBefore, pausedDrawn - pausedBefore);
    }

    // The cast holds because the constructor puts a NotingCursor into cursor. The reference is
    // good only as long as the application keeps that object.
    NotingCursor& GetCursor() { return static_cast<NotingCursor&>(*cursor); }
    bool Starting() const { return starting; }

    // Atomic because the start scripts may read it from their own thread while the main loop
    // counts frames.
    std::atomic<int> frames{0};
    std::map<int, std::function<void()>> actions;  // by frame number, from 1
    std::function<void()> preloadAction, startScripts, eachFrame;
    int loadScreensDrawn = 0, pausedDrawn = 0;
    bool loadScreenCovers = false;
    std::vector<std::pair<int, int>> drawn;
};

class MainLoopOrder : public ::testing::Test {
protected:
    void SetUp() override { notes.Clear(); }
    // The managers are global and would carry controllers, script threads and messages into the
    // next test. The flag has to be cleared before the updates, as IsFinished reads it, and the
    // notes go last because the updates can add some.
    void TearDown() override
    {
        *controllersAlive = false;
        Core::controllerManager.Update(0);
        Core::controllerManager.Update(0);
        Core::LuaThreadManager::Global().TerminateAll();
        Core::messageManager.ClearAll();
        notes.Clear();
    }

    // MainLoop returns only after something has called Stop, so each test has to arrange that in
    // an action or in eachFrame before calling Run.
    void Run(NotingApplication& app, bool backgroundStart = false)
    {
        app.Start(backgroundStart);
        app.MainLoop();
        app.Shutdown();
    }

    void AddController() { Core::controllerManager.addController(new NotingController(controllersAlive)); }

    std::shared_ptr<bool> controllersAlive = std::make_shared<bool>(true);
};

TEST_F(MainLoopOrder, AFrameRunsItsStepsInTheirOrder)
{
    NotingApplication app;
    // Set up one frame early, so that a controller and a script thread are already running when
    // the examined frame 3 begins. Wait(0) lets the thread go on once in each frame.
    app.actions[2] = [this] {
        AddController();
        Core::LuaDoString("function OnPosted() Note('posted') end\n"
                          "SpawnLuaThread(function() while true do Note('thread') _thread:Wait(0) end end)");
    };
    app.actions[3] = [this] {
        Core::timeMachine.doString("Note('timed')", 0);
        Core::messageManager.putMessage(Message("post:lua:OnPosted", ""));
        AddController();  // gets its Update(0) before this frame is drawn
    };
    app.actions[5] = [&app] { app.Stop(); };
    Run(app);
    // The slice runs from the update of frame 3 to the draw of frame 4. Frame 4 notes "controller"
    // twice because the controller added in frame 3 has by then joined the one from frame 2.
    EXPECT_EQ(Slice(notes.Taken(), "update 3", 2),
              (std::vector<std::string>{"update 3", "controller", "thread", "cursor", "controller 0", "draw",
                                        // posted messages are released after the drawing, delivered
                                        // by the next frame before its time step
                                        "posted", "timed", "update 4", "controller", "controller", "thread",
                                        "cursor", "draw"}));
}

TEST_F(MainLoopOrder, ScriptThreadsWaitWhileTheStartScriptsRunOnTheirThread)
{
    NotingApplication app;
    std::atomic<bool> startEnded{false};
    // Holds the start open until the loop has run 4 frames, but for no more than about 10 seconds
    // (1000 waits of 10 ms), so a loop that stands still fails the test and does not hang it.
    app.startScripts = [&app, &startEnded] {
        Core::LuaDoString("SpawnLuaThread(function() while true do Note('thread') _thread:Wait(0) end end)");
        for (int waited = 0; app.frames < 4 && waited < 1000; ++waited)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        // Noted while the start is still under way, so no "thread" note may stand before it in the
        // list.
        notes.Add("start scripts ended");
        startEnded = true;
    };
    // Stopping while still starting would end the process, so the loop stops
    // only some frames after the start has ended, however long it took.
    int framesAfterStart = 0;
    app.eachFrame = [&app, &framesAfterStart] {
        if (!app.Starting() && ++framesAfterStart == 36)
            app.Stop();
    };
    Run(app, true);
    ASSERT_TRUE(startEnded);
    const std::vector<std::string> all = notes.Taken();
    auto ended = std::find(all.begin(), all.end(), "start scripts ended");
    ASSERT_NE(ended, all.end());
    // Counts the notes beginning with "update" ahead of the end mark. The wait above ends only at
    // frame 4 or on running out of time, so fewer than 4 means the loop was held up.
    EXPECT_GE(std::count_if(all.begin(), ended, [](const std::string& n) { return n.rfind("update", 0) == 0; }), 4)
        << "the loop ran while the start scripts did";
    EXPECT_EQ(std::count(all.begin(), ended, "thread"), 0) << "a script thread ran before the start ended";
    EXPECT_GT(std::count(ended, all.end(), "thread"), 0) << "script threads run once the start has ended";
}

TEST_F(MainLoopOrder, PassesThatOnlyHandleAMessageStillStepTheGarbageCollector)
{
    NotingApplication app;
    double before = 0, after = 0;
    app.actions[2] = [&before] {
        // Garbage made while the collector waits, so that only the loop's
        // steps collect it.
        Core::LuaDoString("collectgarbage('stop')\n"
                          "for i = 1, 20000 do local t = {i, i} end\n"
                          "collectgarbage('restart')");
        // LUA_GCCOUNT gives the memory in use in KiB, here with the garbage of 20000 small tables
        // still in it.
        before = lua_gc(Core::GetMainLuaState(), LUA_GCCOUNT, 0);
        for (int i = 0; i < 400; ++i)
            PostMessage({WM_KEYUP, 'Q', 0});  // 400 passes that only take a message
    };
    app.actions[3] = [&app, &after] {
        // Read at the start of frame 3, after the posted messages were taken. If passes that only
        // take a message skipped the collector, nearly all the garbage would still be there.
        after = lua_gc(Core::GetMainLuaState(), LUA_GCCOUNT, 0);
        app.Stop();
    };
    Run(app);
    EXPECT_LT(after, before / 2) << "KiB in use before the message passes: " << before;
}

TEST_F(MainLoopOrder, LoadScreenAndPausePictureAreDrawnTwiceAndOnlyWhenTheyShouldBe)
{
    NotingApplication app;
    app.preloadAction = [&app] {
        app.paused = true;  // while starting, a paused frame shows no pause picture
        app.DrawFrame();
        app.paused = false;
    };
    app.actions[2] = [] {
        // The three messages are handled between frames 2 and 3: the first pauses the application,
        // the second draws one paused frame, and the third resumes it. That is the {2, 2} in the
        // expected list.
        PostMessage({WM_ACTIVATE, WA_INACTIVE, 0});
        PostMessage({WM_PAINT, 0, 0});  // while paused: a frame with the pause picture
        PostMessage({WM_ACTIVATE, WA_ACTIVE, 0});
    };
    // Stop does not end the loop at once: frame 4 is finished and frame 5 still runs, hence three
    // entries after the paint.
    app.actions[4] = [&app] { app.Stop(); };
    Run(app);
    using Drawn = std::pair<int, int>;
    // The preload's frame, frames 1 and 2, the paint, frames 3 to 5.
    EXPECT_EQ(app.drawn, (std::vector<Drawn>{{2, 0}, {2, 0}, {2, 0}, {2, 2}, {2, 0}, {2, 0}, {2, 0}}));
}

TEST_F(MainLoopOrder, UnderALoadScreenThatCoversTheScreenOnlyTheLastLoadScreenAndPausePictureAreDrawn)
{
    NotingApplication app;
    app.loadScreenCovers = true;
    app.actions[2] = [] {
        PostMessage({WM_ACTIVATE, WA_INACTIVE, 0});
        PostMessage({WM_PAINT, 0, 0});
        PostMessage({WM_ACTIVATE, WA_ACTIVE, 0});
    };
    // Changed during the update, which comes before the drawing, so frame 3 itself is already
    // drawn uncovered.
    app.actions[3] = [&app] { app.loadScreenCovers = false; };
    app.actions[4] = [&app] { app.Stop(); };
    Run(app);
    using Drawn = std::pair<int, int>;
    // Frames 1 and 2, the paint, then frames 3 to 5 uncovered.
    EXPECT_EQ(app.drawn, (std::vector<Drawn>{{1, 0}, {1, 0}, {1, 1}, {2, 0}, {2, 0}, {2, 0}}));
    const std::vector<std::string> taken = notes.Taken();
    EXPECT_EQ(std::count(taken.begin(), taken.end(), "draw"), 3) << "the background of the uncovered frames only";
}

TEST_F(MainLoopOrder, TheCursorTurnsPressedWhileTheLeftButtonIsHeldOverAnActivePlace)
{
    NotingApplication app;
    NotingCursor& cursor = app.GetCursor();
    // The message is posted in frame 2 and handled before frame 3, whose cursor step is the first
    // to see the button held.
    app.actions[2] = [] { PostMessage({WM_LBUTTONDOWN, 0, MakePointParam(10, 10)}); };
    app.actions[3] = [&cursor] {
        EXPECT_EQ(GetSystemCursor(), CursorShape::Arrow);
        cursor.SetActive();  // as a widget under the mouse does
    };
    // Runs before the cursor step of frame 4, so the count covers frame 3 alone. The step that
    // follows raises it to 2, as the release is posted here but not handled until after this
    // frame.
    app.actions[4] = [&cursor] {
        EXPECT_EQ(cursor.pressed, 1) << "held over an active place: pressed";
        EXPECT_EQ(GetSystemCursor(), CursorShape::Hand);
        PostMessage({WM_LBUTTONUP, 0, MakePointParam(10, 10)});
    };
    app.actions[6] = [&app, &cursor] {
        EXPECT_EQ(cursor.GetLook(), Core::Cursor::Look::Normal) << "every message taken makes it normal";
        EXPECT_EQ(GetSystemCursor(), CursorShape::Arrow);
        EXPECT_TRUE(cursor.drawnAt.empty()) << "the system cursor is shown in a window";
        app.Stop();
    };
    Run(app);
    EXPECT_EQ(cursor.pressed, 2) << "once a frame while the button was held (frames 3 and 4), not after";
}

TEST_F(MainLoopOrder, InFullScreenTheEnginesOwnCursorIsDrawnAtTheMouse)
{
    NotingApplication app(true);
    app.useOwnCursor = true;
    NotingCursor& cursor = app.GetCursor();
    // Handled before frame 3, so the frames from there on draw at the new place; the checks below
    // therefore look at the last position.
    app.actions[2] = [] { PostMessage({WM_MOUSEMOVE, 0, MakePointParam(100, 200)}); };
    app.actions[4] = [&app] { app.Stop(); };
    Run(app);
    ASSERT_FALSE(cursor.drawnAt.empty());
    EXPECT_EQ(cursor.drawnAt.back().x, 100);
    // The message counts 200 downwards from the top, which becomes 767 - 200 = 567 counted from
    // the bottom.
    EXPECT_EQ(cursor.drawnAt.back().y, 767 - 200) << "engine coordinates grow upwards";
    EXPECT_TRUE(app.ownCursorShown);
}

}  // namespace
