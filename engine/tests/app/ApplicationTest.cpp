/*
 * Drives a real application through its main loop and checks how it reacts to window messages, Lua
 * calls and slow frames. A subclass records each step and runs the action a test has set for that
 * frame; the actions post messages, run scripts or stop the loop, and often a later frame checks
 * the outcome. Start comes before MainLoop, and Shutdown after it. Tests in which starting ends
 * the process run it in a child process through EXPECT_EXIT.
 */
#include "app/Application.h"
#include "core/script/LuaRuntime.h"
#include "core/messages/Message.h"
#include "core/messages/MessageManagerImpl.h"
#include "app/Window.h"
#include "platform/EventPump.h"
#include "platform/WindowMessages.h"

#include "core/Log.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

using namespace Platform;

// Records what the frame calls and lets a test act at a given frame.
class TestApplication : public Core::Application {
public:
    TestApplication() : Core::Application(1, false, nullptr)
    {
        maxFps = 0;
        saveCachesAtExit = false;  // no files in the working folder
    }

    void Update(float dt) override
    {
        // Recorded before the lookup, so the first frame is number 1, and steps[2] is the time
        // given to frame 3.
        steps.push_back(dt);
        if (auto action = actions.find(static_cast<int>(steps.size())); action != actions.end())
            action->second();
    }
    void OnFullScreenToggled(bool toFullScreen) override { toggles.push_back(toFullScreen); }
    void Preload() override
    {
        // The hooks are optional: calling an empty std::function would throw.
        if (preloadAction)
            preloadAction();
    }
    void RunStartScripts() override
    {
        if (startScripts)
            startScripts();
    }

    std::vector<float> steps;
    std::vector<bool> toggles;
    std::map<int, std::function<void()>> actions;  // by frame number, from 1
    std::function<void()> preloadAction, startScripts;
};

class ApplicationTest : public ::testing::Test {
protected:
    // Returns only after something ends the loop, so each test sets an action that stops or closes
    // the application before it calls this.
    void Run()
    {
        app.Start(false);
        app.MainLoop();
        app.Shutdown();
    }

    TestApplication app;
};

TEST_F(ApplicationTest, CloseStopsTheLoopAfterOneMorePass)
{
    app.actions[3] = [] { PostMessage({WM_CLOSE, 0, 0}); };
    Run();
    // Frame 3 posts the close; pass 4 handles it (the loop flag was still
    // set), pass 5 makes one last frame.
    EXPECT_EQ(app.steps.size(), 4u);
    EXPECT_EQ(app.window, nullptr) << "the window is destroyed when the loop ends";
}

TEST_F(ApplicationTest, AltF4StopsAndOtherAltKeysDoNothing)
{
    // The two keys are told apart by the count below. Alt+F4 is posted in frame 4 and one last
    // frame follows, which makes 5; had Alt+X closed the window, the count would be 3.
    app.actions[2] = [] { PostMessage({WM_SYSKEYDOWN, 'X', 0}); };
    app.actions[4] = [] { PostMessage({WM_SYSKEYDOWN, VK_F4, 0}); };
    // A fallback that ends the loop if Alt+F4 does not; the count would then be above 5 and fail
    // the test.
    app.actions[8] = [this] { app.Stop(); };
    Run();
    EXPECT_EQ(app.steps.size(), 5u);
}

TEST_F(ApplicationTest, AltEnterAndMaximiseSwitchModesAtTheNextFrame)
{
    // A message posted in one frame is handled in a later pass, so each result is checked two
    // frames after its post.
    app.actions[2] = [] { PostMessage({WM_SYSKEYDOWN, VK_RETURN, 0}); };
    app.actions[4] = [this] {
        EXPECT_EQ(app.window->GetWindowMode(), Core::Window::FullScreen);
        EXPECT_TRUE(app.fullScreen);
        PostMessage({WM_SYSKEYDOWN, VK_RETURN, 0});
    };
    app.actions[6] = [this] {
        EXPECT_EQ(app.window->GetWindowMode(), Core::Window::Windowed);
        PostMessage({WM_SIZE, SIZE_MAXIMIZED, 0});
    };
    app.actions[8] = [this] {
        EXPECT_EQ(app.window->GetWindowMode(), Core::Window::FullScreen);
        app.Stop();
    };
    Run();
    // One entry for each switch: Alt+Enter to full screen, Alt+Enter back, then the maximise
    // request.
    EXPECT_EQ(app.toggles, (std::vector<bool>{true, false, true}));
}

TEST_F(ApplicationTest, DeactivationPausesAndMinimisedActivationDoesNotResume)
{
    app.actions[2] = [] {
        // All four messages are queued in one frame and handled in this order. In the second, the
        // high word of the parameter marks a minimised window, so it must not end the pause; the
        // last one does.
        PostMessage({WM_ACTIVATE, WA_INACTIVE, 0});
        PostMessage({WM_ACTIVATE, WA_ACTIVE | (1u << 16), 0});  // activated while minimised
        PostMessage({WM_PAINT, 0, 0});  // while paused: draws a frame, not an update
        PostMessage({WM_ACTIVATE, WA_CLICKACTIVE, 0});
    };
    app.actions[3] = [this] {
        EXPECT_FALSE(app.paused);
        app.Stop();
    };
    Run();
    // Frames 1 to 3 and the last one after Stop; the paint during the pause adds no step.
    EXPECT_EQ(app.steps.size(), 4u);
}

// Set in the process that ends; an exit that ran its static destructors and
// exit handlers leaves the file.
std::string exitHandlerMark;

void MarkExitHandlerRan()
{
    TestSupport::WriteWholeFile(exitHandlerMark, "ran");
}

TEST_F(ApplicationTest, StopWhileStartingClosesTheLogAndEndsTheProcessAtOnce)
{
    TestSupport::TempDir dir;
    // A global, because std::atexit takes a plain function that can capture nothing.
    exitHandlerMark = dir.File("exit-handler-ran");
    Core::htmlLog.Open(dir.File("log.htm"), true);
    app.preloadAction = [this] {
        // Registered during the start, which EXPECT_EXIT runs in the child process, so the test
        // process does not get this handler.
        std::atexit(MarkExitHandlerRan);
        app.Stop();
    };
    EXPECT_EXIT(app.Start(false), ::testing::ExitedWithCode(0), "");
    Core::htmlLog.Open("", false);
    EXPECT_FALSE(std::filesystem::exists(exitHandlerMark)) << "exit handlers and static destructors ran";
    const std::string log = TestSupport::ReadWholeFile(dir.File("log.htm"));
    const std::string trailer = "</Font> </P> </Body> </Html>";
    // Keeps the subtraction below from wrapping when the log is shorter than the trailer.
    ASSERT_GE(log.size(), trailer.size());
    EXPECT_EQ(log.substr(log.size() - trailer.size()), trailer) << "the log was closed";
    EXPECT_NE(log.find("Application start!"), std::string::npos);
}

TEST_F(ApplicationTest, AStartScriptThatClosesOrStopsEndsTheProgramThere)
{
    for (const char* call : {"CloseApplication()", "StopApplication()"}) {
        app.startScripts = [call] {
            // The call must not return. If it did, the script would raise an error, and exit code
            // 3 below would fail the check for code 0.
            Core::LuaDoString(std::string(call) + "\nerror('the script ran on')");
            std::_Exit(3);  // the start went on after the call
        };
        EXPECT_EXIT(app.Start(false), ::testing::ExitedWithCode(0), "") << call;
    }
}

TEST_F(ApplicationTest, StepsReachTheGameScaledAndCapped)
{
    // The time a frame takes is reported to the next one, so the sleep in frame 2 shows in
    // steps[2], the step of frame 3.
    app.actions[2] = [] { Core::SleepMs(250); };  // a slow frame
    app.actions[3] = [this] { app.Stop(); };
    Run();
    ASSERT_EQ(app.steps.size(), 4u);
    EXPECT_FLOAT_EQ(app.steps[2], 0.1f) << "a 0.25 s frame reaches the game as 0.1 s";
    EXPECT_GT(app.steps[1], 0.0f);
}

// Pops what it pushed, so the Lua stack stays balanced. A global that is missing or not numeric
// reads as 0.
double LuaNumber(const char* global)
{
    lua_State* L = Core::GetMainLuaState();
    lua_getglobal(L, global);
    double value = lua_tonumber(L, -1);
    lua_pop(L, 1);
    return value;
}

std::string LuaString(const char* global)
{
    lua_State* L = Core::GetMainLuaState();
    lua_getglobal(L, global);
    const char* text = lua_tostring(L, -1);
    // Copied before the pop, since Lua may free the string once it is off the stack. A global
    // without a text form gives an empty string.
    std::string value = text ? text : "";
    lua_pop(L, 1);
    return value;
}

TEST_F(ApplicationTest, ALuaMessageCallsTheGlobalFunctionItNamesWithTheMessage)
{
    app.actions[2] = [] {
        // The function must exist before the message is handled, so it is defined first. It stores
        // its result in a global, which the test reads after the loop.
        Core::LuaDoString("function OnPing(m) pinged = m:getData() .. ' ' .. tostring(m) end");
        Core::messageManager.putMessage(Message("lua:OnPing", "hello"));
    };
    app.actions[4] = [this] { app.Stop(); };
    Run();
    EXPECT_EQ(LuaString("pinged"), "hello Message(\"lua:OnPing\", \"hello\", 0)");
}

TEST_F(ApplicationTest, ScriptsSwitchTheWindowModeAndCloseTheWindow)
{
    app.actions[2] = [] { Core::LuaDoString("SetFullscreenMode()"); };
    app.actions[3] = [this] {
        EXPECT_EQ(app.window->GetWindowMode(), Core::Window::FullScreen);
        EXPECT_TRUE(app.fullScreen);
        Core::LuaDoString("SetWindowedMode()");
    };
    app.actions[4] = [this] {
        EXPECT_EQ(app.window->GetWindowMode(), Core::Window::Windowed);
        // Posted in frame 4 like a close from the window, so the loop makes one more frame and the
        // count is 5.
        Core::LuaDoString("CloseApplication()");
    };
    Run();
    EXPECT_TRUE(app.toggles.empty()) << "only the window's own requests are announced";
    EXPECT_EQ(app.steps.size(), 5u) << "the close is handled in the pass after frame 4, then one last frame";
}

TEST_F(ApplicationTest, KeyScriptsRunInTheMainStateOnEveryKeyDown)
{
    // `pressed` is nil at the first key press, hence the `or 0`; the two A messages then bring it
    // to 1 and 2.
    app.keyScripts['A'] = "pressed = (pressed or 0) + 1";
    app.actions[2] = [] {
        PostMessage({WM_KEYDOWN, 'A', 0});
        PostMessage({WM_KEYDOWN, 'B', 0});  // no script
        PostMessage({WM_KEYDOWN, 'A', 0});  // auto-repeat runs it again
    };
    app.actions[5] = [this] { app.Stop(); };
    Run();
    EXPECT_EQ(LuaNumber("pressed"), 2.0);
}

}  // namespace
