// End-to-end check of the hidden-object screen: the program starts in the
// hidden-object mode on a copy of data/ in a test process of its own, the
// main menu's Play opens "ISpyLayer", and the bottom panel's slide is read
// back from the screen.
#include "app/GameMain.h"
#include "fixtures/DrivenGameApplication.h"
#include "fixtures/Match3ScreenRun.h"
#include "gui/GUIManager.h"
#include "gui/Layer.h"
#include "gui/ScreenImpl.h"
#include "hiddenobject/ISpyWidget.h"
#include "support/FreshProcess.h"
#include "support/ScopedEnvironment.h"
#include "support/TempDir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

using ::testing::HasSubstr;

// The main menu's "Play" button: 160 x 48 at (432, 500).
const IPoint kPlayButton(512, 524);
// In the bottom panel's list area once it is in place (y up).
const IPoint kListArea(512, 60);

ISpyWidget* ScreenWidget()
{
    if (!Core::guiManager.isLayerLoaded("ISpyLayer"))
        return nullptr;
    return dynamic_cast<ISpyWidget*>(Core::guiManager.getLayer("ISpyLayer")->getWidget("ISpyWidget"));
}

bool Settled(const char* layer)
{
    return !Core::screen.IsLocked() && Core::screen.GetMainLayerName() == layer;
}

std::uint32_t PixelAt(const std::vector<std::uint32_t>& picture, const IPoint& p)
{
    return picture.at(std::size_t(p.y) * 1024 + std::size_t(p.x)) & 0xFFFFFF;
}

int Channel(std::uint32_t rgb, int shift)
{
    return int((rgb >> shift) & 0xFF);
}

struct Outcome {
    std::vector<std::vector<std::uint32_t>> captured;
    int panelState = -1;
    float earlyPanelY = 0.0f;
};

class DrivenApplication : public DrivenGameApplication {
public:
    DrivenApplication(int show, bool fullScreen, const std::string& key, Outcome& outcome)
        : DrivenGameApplication(3000, show, fullScreen, key), outcome(outcome)
    {
        fixedStep = 1.0f / 60.0f;
    }
    ~DrivenApplication() override { outcome.captured = std::move(captured); }

    Outcome& outcome;
};

TEST(HiddenObjectScreen, PlayOpensTheScreenAndItsBottomPanelSlidesIn)
{
    const char* source = std::getenv("QUILLAR_SOURCE_DIR");
    ASSERT_NE(source, nullptr);
    TestSupport::TempDir copy;
    std::filesystem::copy(std::string(source) + "/data", copy.Path(), std::filesystem::copy_options::recursive);
    std::string text = TestSupport::ReadWholeFile(copy.File("bin/Settings.xml"));
    text.replace(text.find("numOfSplashes=\"2\""), 17, "numOfSplashes=\"0\"");
    TestSupport::WriteWholeFile(copy.File("bin/Settings_pers.xml"), text);
    TestSupport::InFreshProcess(copy.Path(), [&] {
        TestSupport::ScopedEnvironment environment;
        environment.Set("XDG_DATA_HOME", copy.File("home"));
        Outcome outcome;
        auto make = [&](int show, bool fullScreen, const std::string& key) {
            auto app = std::make_unique<DrivenApplication>(show, fullScreen, key, outcome);
            DrivenApplication* driven = app.get();
            driven->steps.push_back({[] { return Settled("MainMenu"); }, [] { Click(kPlayButton); }});
            // Early in the slide, then once the panel is in place.
            driven->steps.push_back({[] {
                                         ISpyWidget* screen = ScreenWidget();
                                         return Core::screen.IsLayerOnScreen("ISpyLayer") && screen &&
                                                screen->bottomPanel->progress > 0.05f &&
                                                screen->bottomPanel->progress < 0.45f;
                                     },
                                     [driven] {
                                         driven->outcome.earlyPanelY = ScreenWidget()->bottomPanel->y;
                                         driven->capture = true;
                                     }});
            driven->steps.push_back({[driven] {
                                         ISpyWidget* screen = ScreenWidget();
                                         return !driven->capture && screen &&
                                                screen->bottomPanel->state == ISpyWidget::PanelManager::Shown;
                                     },
                                     [driven] { driven->capture = true; }});
            driven->steps.push_back({[driven] { return !driven->capture; },
                                     [driven] {
                                         driven->outcome.panelState = ScreenWidget()->bottomPanel->state;
                                         driven->Stop();
                                     }});
            return std::unique_ptr<GameApplication>(std::move(app));
        };
        EXPECT_EQ(RunGame({"quillar3", "-ISpyMode"}, make), 0);

        EXPECT_EQ(outcome.panelState, ISpyWidget::PanelManager::Shown);
        EXPECT_LT(outcome.earlyPanelY, -12.0f) << "the panel starts below its place";
        ASSERT_EQ(outcome.captured.size(), 2u);
        KeepPicture(outcome.captured[0], "ISpyScreenSliding.png");
        KeepPicture(outcome.captured[1], "ISpyScreenShown.png");
        // The list area of the panel: dark sea glass once in place, not yet
        // there early in the slide.
        const std::uint32_t early = PixelAt(outcome.captured[0], kListArea);
        const std::uint32_t shown = PixelAt(outcome.captured[1], kListArea);
        EXPECT_NEAR(Channel(shown, 16), 0x17, 12) << std::hex << shown;
        EXPECT_NEAR(Channel(shown, 8), 0x4a, 12) << std::hex << shown;
        EXPECT_NEAR(Channel(shown, 0), 0x63, 12) << std::hex << shown;
        EXPECT_GT(std::abs(Channel(early, 8) - Channel(shown, 8)) + std::abs(Channel(early, 0) - Channel(shown, 0)),
                  20)
            << std::hex << early << " " << shown;

        const std::string log = TestSupport::ReadWholeFile(copy.File("home/Tolmane/Velmorrand/log.htm"));
        EXPECT_THAT(log, HasSubstr("Loading ISpyLayer.xml"));
        EXPECT_THAT(log, HasSubstr("GetISpyParameters: level 0, kind 0"));
        EXPECT_EQ(log.find("LUA: Error"), std::string::npos) << log;
    });
}

}  // namespace
