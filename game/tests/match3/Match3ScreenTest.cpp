// End-to-end check of the match-3 screen: the game's application runs on a
// copy of data/ in a test process of its own; the main menu's Play opens the
// field's layer, and its picture is read back.
#include "fixtures/DrivenGameApplication.h"
#include "fixtures/Match3ScreenRun.h"
#include "fixtures/RenderTestSupport.h"
#include "gui/ScreenImpl.h"
#include "match3/RifGameFieldWidget.h"
#include "match3fx/Match3TimerPanel.h"
#include "render/RenderDeviceImpl.h"
#include "state/GameInfo.h"
#include "support/TempDir.h"
#include "widgets/Panel.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace {

using ::testing::HasSubstr;

int Channel(std::uint32_t rgb, int shift)
{
    return static_cast<int>((rgb >> shift) & 0xFF);
}

std::uint32_t PixelAt(const std::vector<std::uint32_t>& picture, int x, int y)
{
    return picture.at(static_cast<std::size_t>(y) * 1024 + static_cast<std::size_t>(x)) & 0xFFFFFF;
}

// The share of a square's pixels (every 10th in each direction) that are
// the water's blue.
double WaterShare(const std::vector<std::uint32_t>& picture, int left, int bottom, int size)
{
    int water = 0;
    int all = 0;
    for (int y = bottom; y < bottom + size; y += 10)
        for (int x = left; x < left + size; x += 10) {
            const std::uint32_t pixel = PixelAt(picture, x, y);
            water += Channel(pixel, 0) > Channel(pixel, 16) + 60 ? 1 : 0;
            ++all;
        }
    return double(water) / all;
}

// The hourglass has only begun to slide in from the right (140 px out).
bool HourglassOutside()
{
    RifGameFieldWidget* field = ScreenField();
    return field && field->timerPanel && field->timerPanel->GetState() == Panel::kAppearing &&
           field->timerPanel->GetCurrentPosition().x > 100.0f;
}

// Every panel of the field has come in.
bool PanelsShown()
{
    RifGameFieldWidget* field = ScreenField();
    if (!field || field->panels.empty())
        return false;
    for (const auto& panel : field->panels)
        if (panel->GetState() != Panel::kShown)
            return false;
    return true;
}

TEST(Match3Screen, PlayOpensTheFieldWithTheFirstLevelOverItsBackgroundAndThePanelsArrive)
{
    RunGameOnDataCopy([&](const TestSupport::TempDir& copy) {
        DrivenGameApplication app;
        app.fixedStep = 1.0f / 30.0f;  // the panels' arrival in frames, not the machine's time
        std::string levelId;
        std::string background;
        int width = 0;
        std::size_t panelCount = 0;
        PlayFromMainMenu(app, copy);
        // The panels arrive: one frame while the hourglass is still outside,
        // one once every panel is shown.
        app.steps.push_back({[&] { return HourglassOutside(); }, [&] { app.capture = true; }});
        app.steps.push_back({[&] { return !app.capture && PanelsShown(); }, [&] { app.capture = true; }});
        app.steps.push_back({[&] { return !app.capture; }, [&] {
                                 if (RifGameFieldWidget* field = ScreenField()) {
                                     panelCount = field->panels.size();
                                     levelId = field->levelId;
                                     background = field->tank.GetBackgroundName();
                                     width = field->fieldWidth;
                                 }
                                 app.Stop();
                             }});
        app.Start(false);
        app.MainLoop();
        app.Shutdown();

        EXPECT_EQ(levelId, "st001");
        EXPECT_EQ(width, 8);
        EXPECT_EQ(background, "ForgottenLegend");  // the level's own "1.xml"
        EXPECT_EQ(panelCount, 4u);
        ASSERT_EQ(app.captured.size(), 2u);
        ASSERT_EQ(app.captured[0].size(), std::size_t(1024 * 768));
        ASSERT_EQ(app.captured[1].size(), std::size_t(1024 * 768));
        // The hourglass slides in from the right: no liquid where it will be
        // at first, the level's full green liquid once it has arrived.
        const std::uint32_t glassEarly = PixelAt(app.captured[0], 969, 340);
        const std::uint32_t glassShown = PixelAt(app.captured[1], 969, 340);
        EXPECT_GT(Channel(glassShown, 8), Channel(glassShown, 16) + 40) << std::hex << glassShown;
        EXPECT_GT(Channel(glassShown, 8), Channel(glassShown, 0)) << std::hex << glassShown;
        EXPECT_LT(Channel(glassEarly, 8), Channel(glassShown, 8) - 60) << std::hex << glassEarly;
        // The aquarium behind the board: water where the start screen's fish
        // swam (most of a wide patch: a fish may cross part of it), sand at
        // the bottom.
        EXPECT_GT(WaterShare(app.captured[0], 405, 284, 200), 0.6);
        const std::uint32_t sand = PixelAt(app.captured[0], 20, 20);
        EXPECT_GT(Channel(sand, 16), Channel(sand, 0) + 40) << std::hex << sand;

        const std::string log = TestSupport::ReadWholeFile(copy.File("log.htm"));
        EXPECT_THAT(log, HasSubstr("Load level st001"));
        // Faults and script errors of the run, for the failure report.
        EXPECT_EQ(LoggedLines(copy, {"ERROR", "LUA"}), "");
    });
}

}  // namespace
