// End-to-end check of the widget sample: the game's application runs on a
// copy of data/ in a test process of its own; the start screen's sample
// button opens the layer, then a button is clicked, text typed into the edit
// box and the slider dragged, each through window messages. The layer's
// script shows the last notification it received in a text of the layer.
#include "app/GameMain.h"
#include "core/Log.h"
#include "core/math/IRect.h"
#include "core/messages/Message.h"
#include "fixtures/DrivenGameApplication.h"
#include "fixtures/Match3ScreenRun.h"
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

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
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

// The pixels of the picture's rows from bottom to top (y up) and columns
// from left to right that pass the test: their outermost columns, -1 for none.
struct Columns {
    int left = -1, right = -1;
};

Columns ColumnsWhere(const std::vector<std::uint32_t>& picture, int bottom, int top, int from, int to,
                     const std::function<bool(std::uint32_t rgb)>& test)
{
    Columns found;
    for (int y = bottom; y <= top; ++y)
        for (int x = from; x <= to; ++x)
            if (test(picture.at(std::size_t(y) * 1024 + std::size_t(x)) & 0xFFFFFF)) {
                found.left = found.left < 0 ? x : std::min(found.left, x);
                found.right = std::max(found.right, x);
            }
    return found;
}

// From the main menu's Widgets button, as a player opens it: the sample
// button's click shows its notification in the line at the bottom, which
// lies inside the screen's frame from its first letter on; the check box's
// word stands beside its box, not under it.
TEST(WidgetSample, TheNotificationLineLiesInsideItsPanelAndTheCheckBoxWordBesideItsBox)
{
    RunGameOnDataCopy([&](const TestSupport::TempDir& copy) {
        SkipSplashes(copy.Path());
        std::vector<std::uint32_t> picture;
        std::string shown;
        IRect box, frame;
        auto make = [&](int show, bool fullScreen, const std::string& key) {
            auto made = std::make_unique<DrivenGameApplication>(3000, show, fullScreen, key);
            DrivenGameApplication* app = made.get();
            app->fixedStep = 1.0f / 30.0f;
            auto settled = [](const char* layer) {
                return [layer] { return !Core::screen.IsLocked() && Core::screen.GetMainLayerName() == layer; };
            };
            app->steps.push_back({settled("MainMenu"), [] { Click(IPoint(512, 364)); }});  // "Widgets"
            app->steps.push_back({settled("WidgetSample"), [] { Click(IPoint(140, 644)); }});  // the sample button
            app->steps.push_back({[] { return LastNotification() == "SampleButton press"; }, [app] { app->capture = true; }});
            app->steps.push_back({[app] { return !app->capture; }, [&, app] {
                                      picture = app->captured.front();
                                      shown = LastNotification();
                                      if (GUI::Widget* check = SampleWidget("SampleCheck"))
                                          box = check->clientRect;
                                      if (GUI::Widget* panel = SampleWidget("Frame"))
                                          frame = panel->clientRect;
                                      app->Stop();
                                  }});
            return std::unique_ptr<GameApplication>(std::move(made));
        };
        EXPECT_EQ(RunGame({"quillar3"}, make), 0);
        ASSERT_EQ(picture.size(), 1024u * 768u);
        KeepPicture(picture, "widget-sample.png");
        EXPECT_EQ(shown, "SampleButton press");
        ASSERT_GT(box.width, 0);
        ASSERT_GT(frame.width, 0);
        const auto white = [](std::uint32_t rgb) { return (rgb & 0xFF) > 200 && ((rgb >> 8) & 0xFF) > 200 && (rgb >> 16) > 200; };
        // The line's letters (its top at y 240, left of the yellow panel)
        // begin where the line is placed, inside the frame's 16-pixel rim.
        const Columns line = ColumnsWhere(picture, 205, 245, 0, 430, white);
        ASSERT_GE(line.left, 0) << "no notification seen";
        EXPECT_GE(line.left, frame.x + 16);
        EXPECT_LE(line.left, 64) << "the line begins at its place (x 60) with its first letter";
        EXPECT_GT(line.right - line.left, 100);
        // The word's letters right of the box begin clear of it.
        const Columns word = ColumnsWhere(picture, box.y, box.y + box.height, box.x + box.width, 600, white);
        ASSERT_GE(word.left, 0) << "no check box word seen";
        EXPECT_GE(word.left, box.x + box.width + 4) << "the word runs on from under the box";
        EXPECT_GT(word.right - word.left, 30) << "the whole word";
        EXPECT_EQ(LoggedLinesOf(copy.File("home/Tolmane/Quillar 3/log.htm"),
                                {"ERROR", "Bind Error", "ASSERTION", "Resource not found"}),
                  "");
    });
}

}  // namespace
