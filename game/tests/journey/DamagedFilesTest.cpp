// End to end, on a copy of data/ with one damaged file and a fresh per-user
// folder. A damaged level (a level file cut short, one with no cell to play,
// one that cannot be opened, an empty scene or an empty level list): the
// player who starts it by the main menu's Play is brought back to the
// aquarium, paid nothing, where a popup says that a file of the game could
// not be read, and its Ok leaves the aquarium as it was. No box opens (a box
// says its text on stderr too) and the log names the file.
#include "Journey.h"

#include "fixtures/DrivenGameApplication.h"
#include "fixtures/PopupRun.h"
#include "gui/ScreenImpl.h"
#include "state/GameInfo.h"
#include "support/TempDir.h"
#include "widgets/PopupGroupWidget.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

using ::testing::HasSubstr;
using ::testing::Not;

using Damage = std::function<void(const std::string& path)>;

struct Mode {
    const char* name;
    std::vector<std::string> arguments;
    const char* damagedFile;  // below the data folder
    const char* userFolder;   // below the per-user data folder
    Damage damage;
};

const std::vector<std::string> kMatch3 = {"quillar3"};
const std::vector<std::string> kHiddenObject = {"quillar3", "-ISpyMode"};
constexpr const char* kMatch3Folder = "Tolmane/Quillar 3";
constexpr const char* kHiddenObjectFolder = "Tolmane/Velmorrand";

void CutInHalf(const std::string& path)
{
    const std::string contents = TestSupport::ReadWholeFile(path);
    TestSupport::WriteWholeFile(path, contents.substr(0, contents.size() / 2));
}

void Empty(const std::string& path)
{
    TestSupport::WriteWholeFile(path, "");
}

// A level with its header and not one line of cells.
void LevelWithoutLines(const std::string& path)
{
    TestSupport::WriteWholeFile(path, "<root><Level timeLimit=\"120\" chipSetId=\"1\"/></root>");
}

// The file becomes a link to itself: it is there, and opening it fails.
void LinkLoop(const std::string& path)
{
    std::filesystem::remove(path);
    std::filesystem::create_symlink(std::filesystem::path(path).filename(), path);
}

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

std::string LogOf(const TestSupport::TempDir& copy, const std::string& userFolder)
{
    return TestSupport::ReadWholeFile(copy.File("home/" + userFolder + "/log.htm"));
}

class DamagedLevel : public ::testing::TestWithParam<Mode> {};

TEST_P(DamagedLevel, LeadsBackToTheAquariumWithAMessageAndNoBoxAndPaysNothing)
{
    const Mode& mode = GetParam();
    OnFreshDataCopy([&](const TestSupport::TempDir& copy) {
        mode.damage(copy.File(mode.damagedFile));
        bool ended = false;
        int moneyBefore = -1;
        int moneyAfter = -2;
        ::testing::internal::CaptureStderr();
        const std::shared_ptr<Journey> journey = RunJourney(
            mode.arguments,
            [&](Journey& journey, DrivenGameApplication&) {
                ReachMainMenu(journey);
                journey.ClickOn("Play", MainMenuReady, [&moneyBefore](IPoint& point) {
                    moneyBefore = gameInfo.getLocalInt("Money", -1);
                    return WidgetPoint("MainMenu", "Play", point);
                });
                journey.Keep(std::string("DamagedLevel") + mode.name + ".png", DamagedFileToldOverTheTank,
                             [&moneyAfter] { moneyAfter = gameInfo.getLocalInt("Money", -1); });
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
        EXPECT_EQ(moneyAfter, moneyBefore) << "the damaged level pays nothing";
        EXPECT_THAT(stderrText, Not(HasSubstr("XML-file")));
        EXPECT_THAT(stderrText, Not(HasSubstr("File not found")));
        const std::string log = LogOf(copy, mode.userFolder);
        EXPECT_THAT(FaultLines(log), HasSubstr(mode.damagedFile)) << "the log names the file";
        EXPECT_EQ(FaultsElsewhere(log, mode.damagedFile), "");
    });
}

INSTANTIATE_TEST_SUITE_P(
    EachDamage, DamagedLevel,
    ::testing::Values(
        Mode{"Match3CutShort", kMatch3, "Match3Levels/st001.xml", kMatch3Folder, CutInHalf},
        Mode{"Match3WithoutLines", kMatch3, "Match3Levels/st001.xml", kMatch3Folder, LevelWithoutLines},
        Mode{"Match3LinkLoop", kMatch3, "Match3Levels/st001.xml", kMatch3Folder, LinkLoop},
        Mode{"HiddenObjectCutShort", kHiddenObject, "ISpy/Levels/scene1.xml", kHiddenObjectFolder, CutInHalf},
        Mode{"HiddenObjectEmptyScene", kHiddenObject, "ISpy/Levels/scene1.xml", kHiddenObjectFolder, Empty},
        Mode{"HiddenObjectEmptyLevelList", kHiddenObject, "ISpyLevels.xml", kHiddenObjectFolder, Empty}),
    [](const ::testing::TestParamInfo<Mode>& info) { return std::string(info.param.name); });

}  // namespace
