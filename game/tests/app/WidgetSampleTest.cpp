// End-to-end check of the widget sample: the game's application runs on a
// copy of data/ in a test process of its own; the start screen's sample
// button opens the layer, then a button is clicked, text typed into the edit
// box and the slider dragged, each through window messages. The layer's
// script shows the last notification it received in a text of the layer.
#include "core/Log.h"
#include "core/messages/Message.h"
#include "fixtures/DrivenGameApplication.h"
#include "fixtures/RenderTestSupport.h"
#include "fixtures/ResourceFixture.h"
#include "gui/GUIManager.h"
#include "gui/Layer.h"
#include "gui/ProgressBar.h"
#include "gui/ScreenImpl.h"
#include "gui/StaticText.h"
#include "gui/Widget.h"
#include "platform/EventPump.h"
#include "platform/WindowMessages.h"
#include "support/FreshProcess.h"
#include "support/ScopedEnvironment.h"
#include "support/TempDir.h"

#include <gmock/gmock.h>
#include "core/script/LuaRuntime.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

using ::testing::HasSubstr;

GUI::Widget* SampleWidget(const char* name)
{
    Layer* layer = Core::guiManager.getLayer("WidgetSample");
    return layer ? layer->getWidget(name) : nullptr;
}

std::string QueryOf(const char* widget, const char* query)
{
    GUI::Widget* found = SampleWidget(widget);
    return found ? found->QueryState(Message(query)).getData() : "(none)";
}

// The text in which the layer's script shows the last notification.
std::string LastNotification()
{
    auto* text = dynamic_cast<GUI::StaticText*>(SampleWidget("LastMessage"));
    return text && text->GetShownText() ? text->GetShownText()->GetSource() : "(none)";
}

TEST(WidgetSample, OpensFromTheStartScreenAndReportsAClickTypedTextAndADraggedSlider)
{
    TestSupport::TempDir copy;
    std::filesystem::copy(SourceDataFolder(), copy.Path(), std::filesystem::copy_options::recursive);
    TestSupport::InFreshProcess(copy.Path(), [&] {
        TestSupport::ScopedEnvironment environment;
        environment.Set("XDG_DATA_HOME", copy.File("home"));
        Core::htmlLog.Open(copy.File("log.htm"), true);

        DrivenGameApplication app;
        app.fixedStep = 1.0f / 30.0f;  // screen changes take frames, not the machine's time
        int mark = 0;
        auto later = [&](int frames) { return [&app, &mark, frames] { return app.frame >= mark + frames; }; };
        auto onScreen = [](const char* name) {
            return [name] { return !Core::screen.IsLocked() && Core::screen.GetMainLayerName() == name; };
        };
        std::string typed;
        std::string sliderPosition;
        std::vector<std::string> shown;
        float progressTarget = -1.0f;
        app.steps.push_back({onScreen("MainMenu"), [] {
                                 Core::LuaDoString("Screen:fadeToLayer(\"StartScreen\", \"\", 128)");
                             }});
        app.steps.push_back({onScreen("StartScreen"), [] { Click(IPoint(832, 56)); }});
        app.steps.push_back({onScreen("WidgetSample"), [&] {
                                 mark = app.frame;
                                 Click(IPoint(140, 644));  // the button
                             }});
        app.steps.push_back({later(3), [&] {
                                 mark = app.frame;
                                 shown.push_back(LastNotification());
                                 for (int code : {int('H'), int('i'), int(' '), int('!'), 13})
                                     Platform::PostMessage({Platform::WM_CHAR, static_cast<std::uintptr_t>(code), 0});
                             }});
        app.steps.push_back({later(3), [&] {
                                 mark = app.frame;
                                 typed = QueryOf("SampleEdit", "Text");
                                 shown.push_back(LastNotification());
                                 // The thumb (24 x 24 at the track's start) dragged half its travel of 216.
                                 Platform::PostMessage({Platform::WM_MOUSEMOVE, 0, WindowPoint(IPoint(72, 452))});
                                 Platform::PostMessage({Platform::WM_LBUTTONDOWN, 1, WindowPoint(IPoint(72, 452))});
                                 Platform::PostMessage({Platform::WM_MOUSEMOVE, 1, WindowPoint(IPoint(130, 460))});
                                 Platform::PostMessage({Platform::WM_MOUSEMOVE, 1, WindowPoint(IPoint(180, 470))});
                                 Platform::PostMessage({Platform::WM_LBUTTONUP, 0, WindowPoint(IPoint(180, 470))});
                             }});
        app.steps.push_back({later(3), [&] {
                                 sliderPosition = QueryOf("SampleSlider", "GetPos");
                                 shown.push_back(LastNotification());
                                 if (auto* bar = dynamic_cast<GUI::ProgressBar*>(SampleWidget("SampleProgress")))
                                     progressTarget = bar->target;
                                 app.Stop();
                             }});
        app.Start(false);
        app.MainLoop();
        app.Shutdown();

        EXPECT_EQ(typed, "Hi !");
        EXPECT_EQ(sliderPosition, "50");
        EXPECT_THAT(shown, ::testing::ElementsAre("SampleButton press", "Ok: Hi !", "SampleSlider up"));
        EXPECT_FLOAT_EQ(progressTarget, 0.5f) << "the script drives the progress bar from the slider";
        const std::string log = TestSupport::ReadWholeFile(copy.File("log.htm"));
        EXPECT_THAT(log, HasSubstr("Loading WidgetSample.xml"));
        EXPECT_EQ(log.find("ERROR"), std::string::npos) << log;
    });
}

}  // namespace
