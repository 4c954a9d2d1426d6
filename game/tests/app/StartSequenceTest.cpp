// End-to-end run of the start as the player sees it, from the first splash
// to the load screen's "click to continue": the last splash stays on screen
// until it fades out, and the load screen's bar grows with the resources
// loaded, from empty to full. Pictures are read back from the frames that
// each loop (splash loop, loading steps, main loop) puts on the screen.
#include "app/Application.h"
#include "app/CoreLoadScreen.h"
#include "app/GameMain.h"
#include "app/LoadScreenWidget.h"
#include "app/SplashesWidget.h"
#include "core/xml/XmlReaders.h"
#include "fixtures/DrivenGameApplication.h"
#include "fixtures/Match3ScreenRun.h"
#include "fixtures/RenderTestSupport.h"
#include "fixtures/TwiceDrawnFrame.h"
#include "gui/WidgetTypeRegistry.h"
#include "render/RenderDeviceImpl.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

// The sample's bar (LoadScreen.xml): its fill starts 8 pixels into the bar
// at x 302 and is 404 pixels long; row 126 from the bottom crosses it.
constexpr int kFillStart = 310;
constexpr int kFillLength = 404;
constexpr int kBarRow = 126;

struct BarSample {
    int resourcesLoaded = 0;
    int filled = 0;  // pixels of the bar's row that differ from the empty bar
};

// What the run saw, kept beyond the application.
struct StartSeen {
    std::vector<std::uint32_t> lastSplashShowing, firstLoadScreen;
    std::vector<std::uint32_t> emptyBarRow, halfBar;
    std::vector<BarSample> bar;
    int resourcesAtClickToContinue = 0;
};

StartSeen seen;

std::vector<std::uint32_t> ReadScreen()
{
    auto& device = static_cast<Render::RenderDeviceImpl&>(*Render::device);
    return RenderTest::ReadBackBuffer(device, device.GetBackBufferWidth(), device.GetBackBufferHeight());
}

int LoadedResources()
{
    return Core::application ? Core::application->resourcesLoaded : 0;
}

// Reads the frame of the pass before once the last splash has shown for a
// while.
class WatchedSplashes : public SplashesWidget {
public:
    using SplashesWidget::SplashesWidget;

    static GUI::Widget* Create(const Xml::TiXmlElement& element)
    {
        return new WatchedSplashes(Xml::TiReadStringOr(&element, "name", ""), element);
    }

    void Update(float dt) override
    {
        if (state == kShowing && currentIndex == numberOfSplashes - 1 && fade > 0.5f &&
            seen.lastSplashShowing.empty())
            seen.lastSplashShowing = ReadScreen();
        SplashesWidget::Update(dt);
    }
};

// Reads its first picture, and its bar's row each time it is drawn while
// loading.
class WatchedLoadScreen : public LoadScreenWidget {
public:
    using LoadScreenWidget::LoadScreenWidget;

    static GUI::Widget* Create(const Xml::TiXmlElement& element)
    {
        return new WatchedLoadScreen(Xml::TiReadStringOr(&element, "name", ""), element);
    }

    void Draw() override
    {
        LoadScreenWidget::Draw();
        if (state != kLoading || fading)
            return;
        const std::vector<std::uint32_t> screen = ReadScreen();
        if (seen.firstLoadScreen.empty())
            seen.firstLoadScreen = screen;
        const auto width = std::size_t(static_cast<Render::RenderDeviceImpl&>(*Render::device).GetBackBufferWidth());
        const std::size_t rowStart = std::size_t(kBarRow) * width;
        std::vector<std::uint32_t> row(screen.begin() + std::ptrdiff_t(rowStart + kFillStart),
                                       screen.begin() + std::ptrdiff_t(rowStart + kFillStart + kFillLength));
        if (seen.emptyBarRow.empty())
            seen.emptyBarRow = row;
        seen.bar.push_back({LoadedResources(), CountDifferentPixels(row, seen.emptyBarRow)});
        if (seen.halfBar.empty() && seen.bar.back().filled >= kFillLength / 2)
            seen.halfBar = screen;
    }
};

class WatchedStartApplication : public DrivenGameApplication {
public:
    using DrivenGameApplication::DrivenGameApplication;

    void RegisterTypes() override
    {
        // The first registration of a type name holds.
        Core::RegisterWidgetType("SplashesWidget", &WatchedSplashes::Create);
        Core::RegisterWidgetType("LoadScreenWidget", &WatchedLoadScreen::Create);
        DrivenGameApplication::RegisterTypes();
    }
};

}  // namespace

TEST(StartSequence, TheLastSplashShowsWholeThenTheLoadScreenBarGrowsWithTheLoadingToFull)
{
    RunGameOnDataCopy([](const TestSupport::TempDir& copy) {
        seen = StartSeen();
        auto make = [](int show, bool fullScreen, const std::string& key) {
            auto app = std::make_unique<WatchedStartApplication>(2000, show, fullScreen, key);
            app->drawEveryFrame = true;  // the bar's last frames come in the main loop
            WatchedStartApplication* watched = app.get();
            app->steps.push_back({[] {
                                      LoadScreenWidget* widget = screenFrameOverlay.currentWidget;
                                      return widget && widget->state == LoadScreenWidget::kClickToContinue;
                                  },
                                  [watched] {
                                      seen.resourcesAtClickToContinue = LoadedResources();
                                      watched->Stop();
                                  }});
            return std::unique_ptr<GameApplication>(std::move(app));
        };
        EXPECT_EQ(RunGame({"quillar3"}, make), 0);

        ASSERT_FALSE(seen.lastSplashShowing.empty());
        ASSERT_FALSE(seen.firstLoadScreen.empty());
        KeepPicture(seen.lastSplashShowing, "LastSplashShowing.png");
        KeepPicture(seen.firstLoadScreen, "FirstLoadScreen.png");
        KeepPicture(seen.halfBar, "LoadScreenHalfLoaded.png");
        EXPECT_GT(CountDifferentPixels(seen.lastSplashShowing, seen.firstLoadScreen), 1024 * 768 / 2)
            << "while the last splash shows, the load screen does not cover it";

        ASSERT_GT(seen.resourcesAtClickToContinue, 0);
        ASSERT_GE(seen.bar.size(), 5u) << "the load screen is drawn while the game loads";
        EXPECT_EQ(seen.bar.front().filled, 0) << "the bar starts empty";
        EXPECT_GE(seen.bar.back().filled, kFillLength * 95 / 100) << "the bar ends full";
        int lengthsBetween = 0;
        for (std::size_t i = 0; i < seen.bar.size(); ++i) {
            const BarSample& sample = seen.bar[i];
            if (i > 0) {
                EXPECT_GE(sample.filled, seen.bar[i - 1].filled) << "frame " << i << ": the bar never shrinks";
                if (sample.filled != seen.bar[i - 1].filled && sample.filled < kFillLength * 95 / 100)
                    ++lengthsBetween;
            }
            // The bar shows at most the share of the work done (it eases
            // towards it), with a few pixels of its rounded ends.
            const double share = double(sample.resourcesLoaded) / seen.resourcesAtClickToContinue;
            EXPECT_LE(sample.filled, int(share * kFillLength) + 12)
                << "frame " << i << ": " << sample.resourcesLoaded << " of " << seen.resourcesAtClickToContinue
                << " resources loaded";
        }
        EXPECT_GE(lengthsBetween, 3) << "the bar moves on while the game loads, not in one jump";
        EXPECT_EQ(LoggedLines(copy, {"Bind Error", "Resource not found", "ERROR", "ASSERTION", "LUA"}), "");
    });
}
