// End to end, on a copy of data/ with one damaged file and a fresh per-user
// folder. A damaged level (a level file cut short, one with no cell to play,
// one that cannot be opened, an empty scene or an empty level list): the
// player who starts it by the main menu's Play is brought back to the
// aquarium, paid nothing, where a popup says that a file of the game could
// not be read, and its Ok leaves the aquarium as it was. No box opens (a box
// says its text on stderr too) and the log names the file. A damaged button
// picture: the main menu's Play still answers a click.
#include "Journey.h"

#include "fixtures/DrivenGameApplication.h"
#include "fixtures/Match3ScreenRun.h"
#include "fixtures/PopupRun.h"
#include "gui/GUIManager.h"
#include "gui/Layer.h"
#include "gui/ScreenImpl.h"
#include "gui/Widget.h"
#include "state/GameInfo.h"
#include "support/TempDir.h"
#include "widgets/PopupGroupWidget.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <random>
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

void RandomBytes(const std::string& path)
{
    std::mt19937 random(7);
    std::string bytes(4096, '\0');
    for (char& byte : bytes)
        byte = char(random() & 0xff);
    TestSupport::WriteWholeFile(path, bytes);
}

// The popup that tells of the damaged file is up over the aquarium.
bool DamagedFileToldOverTheTank()
{
    PopupGroupWidget* popups = ShownPopupGroup();
    return Core::screen.IsLayerOnScreen("TankLayer") && PopupFullyShown("PopupGroupLayer", "PopupGroupWidget") &&
           popups->GetPopupName() == "DamagedFilePopup";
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
        EXPECT_EQ(FaultLinesNotNaming(log, mode.damagedFile), "");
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

// The middle of the widget's place, where a player clicks whatever its
// picture shows.
std::function<bool(IPoint&)> MiddleOfPlace(const std::string& layer, const std::string& widget)
{
    return [layer, widget](IPoint& point) {
        if (!Core::guiManager.isLayerLoaded(layer) || !Core::screen.IsLayerOnScreen(layer))
            return false;
        GUI::Widget* shown = Core::guiManager.getLayer(layer)->getWidget(widget);
        if (!shown || !shown->isVisible())
            return false;
        const IRect& place = shown->clientRect;
        point = shown->GetParentOrigin() + IPoint(place.x + place.width / 2, place.y + place.height / 2);
        return true;
    };
}

std::size_t CountOf(const std::string& text, const std::string& part)
{
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}

// The button's picture does not decode: the menu shows Play's label over
// its place, a click in its middle opens the board, and the log says once
// which picture failed, with no fault of a bind or an upload after it.
TEST(DamagedButtonPicture, LeavesPlayAnsweringAClickInItsPlace)
{
    constexpr const char* kPicture = "textures/SampleButtonNormal.png";
    OnFreshDataCopy([&](const TestSupport::TempDir& copy) {
        RandomBytes(copy.File(kPicture));
        bool ended = false;
        const std::shared_ptr<Journey> journey = RunJourney(
            kMatch3,
            [&](Journey& journey, DrivenGameApplication&) {
                ReachMainMenu(journey);
                journey.ClickOn("the middle of Play", MainMenuReady, MiddleOfPlace("MainMenu", "Play"));
                journey.Then("the board", [] { return ScreenField() != nullptr; });
            },
            ended);
        ASSERT_NE(journey, nullptr);
        EXPECT_TRUE(ended) << "the journey stopped after: " << journey->reached;
        const std::string log = LogOf(copy, kMatch3Folder);
        EXPECT_EQ(CountOf(log, kPicture), 1u) << "the log names the picture once";
        EXPECT_THAT(FaultLines(log), HasSubstr(kPicture)) << "as a fault";
        EXPECT_EQ(FaultLinesNotNaming(log, kPicture), "") << "no bind or upload fault after it";
    });
}

}  // namespace
