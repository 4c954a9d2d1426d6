/*
 * Checks that an added effect is kept up to date by the application's main loop, with no update
 * call from the test. An application subclass counts frames and runs the action set for each
 * number. The effect is added in frame 2, must still be there in frame 3 and must be gone by frame
 * 8.
 */
#include "app/Application.h"
#include "platform/EventPump.h"
#include "platform/WindowMessages.h"
#include "scene/particles/EffectLibrary.h"
#include "scene/particles/EffectObserver.h"
#include "scene/particles/EffectsContainer.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <map>

namespace {

class FrameApplication : public Core::Application {
public:
    FrameApplication() : Core::Application(1, false, nullptr)
    {
        maxFps = 0;
        saveCachesAtExit = false;  // no files in the working folder
    }
    void Update(float) override
    {
        // Counted before the lookup, so the keys of `actions` start at 1.
        ++frames;
        if (auto action = actions.find(frames); action != actions.end())
            action->second();
    }
    int frames = 0;
    std::map<int, std::function<void()>> actions;
};

// The main loop runs the effect observer: an effect that is never drawn is
// removed by the loop's own updates.
TEST(EffectLoop, TheMainLoopUpdatesTheEffectObserver)
{
    TestSupport::TempDir dir;
    std::ofstream(dir.File("e.xml")) << R"(<E version="1"><Effect name="puff">
        <ParticleSystem needStartDeadCounter="1" deadCountTime="5"/></Effect></E>)";
    // The library is shared by the whole process, so it is emptied both before and after the test.
    Core::EffectLibrary::Clear();
    ASSERT_TRUE(Core::EffectLibrary::LoadEffects(dir.File("e.xml"), "Common"));
    EffectsContainer container;
    // Both start at the value that fails the test, so an action that never runs is noticed.
    bool aliveAtFrame3 = false, aliveAtFrame8 = true;
    FrameApplication app;
    app.actions[2] = [&] { container.AddEffect("puff"); };
    app.actions[3] = [&] { aliveAtFrame3 = container.Count() == 1; };
    app.actions[8] = [&] {
        aliveAtFrame8 = container.Count() == 1;
        app.Stop();
    };
    app.Start(false);
    app.MainLoop();
    app.Shutdown();
    EXPECT_TRUE(aliveAtFrame3);
    EXPECT_FALSE(aliveAtFrame8);
    EXPECT_EQ(Core::effectObserver.Count(), 0u);
    Core::EffectLibrary::Clear();
}

}  // namespace
