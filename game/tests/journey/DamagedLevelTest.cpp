// End to end, on a copy of data/ with one level file cut short and a fresh
// per-user folder: the player who starts that level by the main menu's Play
// is brought back to the aquarium, where a popup says that a file of the
// game could not be read, and its Ok leaves the aquarium as it was. No box
// opens (a box says its text on stderr too) and the log names the file.
#include "Journey.h"

#include "fixtures/DrivenGameApplication.h"
#include "fixtures/PopupRun.h"
#include "gui/ScreenImpl.h"
#include "support/TempDir.h"
#include "widgets/PopupGroupWidget.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

using ::testing::HasSubstr;
using ::testing::Not;

struct Mode {
    const char* name;
    std::vector<std::string> arguments;
    const char* levelFile;   // below the data folder
    const char* userFolder;  // below the per-user data folder
};

// The popup that tells of the damaged file is up over the aquarium.
bool DamagedFileToldOverTheTank()
{
    PopupGroupWidget* popups = ShownPopupGroup();
    return Core::screen.IsLayerOnScreen("TankLayer") && PopupFullyShown("PopupGroupLayer", "PopupGroupWidget") &&
           popups->GetPopupName() == "DamagedFilePopup";
}

// The log's fault lines that do not name the file.
std::string FaultsElsewhere(const std::string& log, const std::string& file)
{
    std::istringstream lines(FaultLines(log));
    std::string others;
    for (std::string line; std::getline(lines, line);)
        if (line.find(file) == std::string::npos)
            others += line + "\n";
    return others;
}

class DamagedLevel : public ::testing::TestWithParam<Mode> {};

TEST_P(DamagedLevel, LeadsBackToTheAquariumWithAMessageAndNoBox)
{
    const Mode& mode = GetParam();
    OnFreshDataCopy([&](const TestSupport::TempDir& copy) {
        const std::string level = TestSupport::ReadWholeFile(copy.File(mode.levelFile));
        TestSupport::WriteWholeFile(copy.File(mode.levelFile), level.substr(0, level.size() / 2));
        bool ended = false;
        ::testing::internal::CaptureStderr();
        const std::shared_ptr<Journey> journey = RunJourney(
            mode.arguments,
            [&mode](Journey& journey, DrivenGameApplication&) {
                ReachMainMenu(journey);
                journey.ClickOn("Play", MainMenuReady, WidgetOf("MainMenu", "Play"));
                journey.Keep(std::string("DamagedLevel") + mode.name + ".png", DamagedFileToldOverTheTank);
                journey.ClickOn("the popup's Ok", DamagedFileToldOverTheTank, [](IPoint& point) {
                    point = PopupButtonPointIn(ShownPopupGroup(), "DamagedFilePopupOk");
                    return point.x >= 0;
                });
                journey.Then("the aquarium without the popup", [] {
                    return Settled("TankLayer") && !Core::screen.IsLayerOnScreen("PopupGroupLayer");
                });
            },
            ended);
        const std::string stderrText = ::testing::internal::GetCapturedStderr();
        ASSERT_NE(journey, nullptr);
        EXPECT_TRUE(ended) << "the journey stopped after: " << journey->reached;
        EXPECT_EQ(journey->blankFrames, std::vector<std::string>{}) << "steps whose frame was blank";
        EXPECT_THAT(stderrText, Not(HasSubstr("XML-file")));
        EXPECT_THAT(stderrText, Not(HasSubstr("File not found")));
        const std::string log = TestSupport::ReadWholeFile(copy.File(std::string("home/") + mode.userFolder + "/log.htm"));
        EXPECT_THAT(FaultLines(log), HasSubstr(mode.levelFile)) << "the log names the file";
        EXPECT_EQ(FaultsElsewhere(log, mode.levelFile), "");
    });
}

INSTANTIATE_TEST_SUITE_P(
    BothModes, DamagedLevel,
    ::testing::Values(Mode{"Match3", {"quillar3"}, "Match3Levels/st001.xml", "Tolmane/Quillar 3"},
                      Mode{"HiddenObject", {"quillar3", "-ISpyMode"}, "ISpy/Levels/scene1.xml",
                           "Tolmane/Velmorrand"}),
    [](const ::testing::TestParamInfo<Mode>& info) { return std::string(info.param.name); });

}  // namespace
