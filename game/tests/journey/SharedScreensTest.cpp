// The screens both modes share around the aquarium, end to end with fed
// input alone on a copy of data/ with a fresh per-user folder: the main
// menu's extras (each bubble, the credits in a scene of their own), the
// aquarium's menu with its fish atlas (a fish's name on hover, closed by a
// click) and its exit question, whose Ok quits with the game saved.
#include "ExtrasSteps.h"
#include "Journey.h"
#include "TankSteps.h"

#include "extras/FishAtlasPopupWidget.h"
#include "extras/FishAtlasRowButton.h"
#include "fixtures/DrivenGameApplication.h"
#include "fixtures/Match3Hand.h"
#include "fixtures/PopupRun.h"
#include "fixtures/TankScreenSteps.h"
#include "gui/GUIManager.h"
#include "gui/Layer.h"
#include "gui/ScreenImpl.h"
#include "resources/ResourceManager.h"
#include "state/GameInfo.h"
#include "support/TempDir.h"
#include "widgets/PopupGroupWidget.h"
#include "widgets/Tooltip.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr const char* kAtlasLayer = FishAtlasPopupWidget::kLayerName;
constexpr const char* kAtlasWidget = "FishAtlasPopupWidget";

// Null until the atlas layer is both loaded and on screen, and also when the widget is missing or
// of another type. Callers look it up anew each time instead of keeping the pointer, since the
// popup comes and goes during the journey.
FishAtlasPopupWidget* ShownAtlas()
{
    if (!Core::guiManager.isLayerLoaded(kAtlasLayer) || !Core::screen.IsLayerOnScreen(kAtlasLayer))
        return nullptr;
    return dynamic_cast<FishAtlasPopupWidget*>(Core::guiManager.getLayer(kAtlasLayer)->getWidget(kAtlasWidget));
}

// The atlas's list of fish is up and answers the pointer.
bool AtlasListReady()
{
    // The check for a non-empty list is what lets FirstFishOfTheAtlas take the front row without a
    // test of its own.
    FishAtlasPopupWidget* atlas = ShownAtlas();
    return atlas && PopupFullyShown(kAtlasLayer, kAtlasWidget) && atlas->content.ready && !atlas->rowButtons.empty();
}

// The middle of the list's first fish.
std::function<bool(IPoint&)> FirstFishOfTheAtlas()
{
    return [](IPoint& point) {
        if (!AtlasListReady())
            return false;
        const FishAtlasRowButton& row = *ShownAtlas()->rowButtons.front();
        // The row's position is relative to its origin, so the two are added and cut to whole
        // pixels before the fixed 64 is put on: origin 200 and position 10 give 274.
        point = IPoint(int(row.origin.x + row.position.x) + 64, int(row.origin.y + row.position.y) + 64);
        return true;
    };
}

// The tooltip names a fish kind, in a text the game has.
bool TooltipNamesAFish(std::string& shown)
{
    Tooltip* tooltip = Tooltip::Global();
    // A search with rfind from position 0 matches only at the start, so this is a prefix test:
    // "SpeciesFish_x" passes, "MySpeciesFish_x" does not.
    if (!tooltip || !tooltip->IsVisible() || tooltip->GetTextId().rfind("SpeciesFish_", 0) != 0)
        return false;
    // Set before the text lookup, so an id without a text is still recorded while the step goes on
    // waiting.
    shown = tooltip->GetTextId();
    return Core::resourceManager.HasText(shown);
}

// Either popup name lets the journey go on; the test compares the name it recorded with
// "SSExitPopup" once the run is over.
bool ExitQuestionShown()
{
    PopupGroupWidget* popups = ShownPopupGroup();
    return popups && PopupFullyShown("PopupGroupLayer", "PopupGroupWidget") &&
           (popups->GetPopupName() == "SSExitPopup" || popups->GetPopupName() == "ExitPopup");
}

// Filled by the steps and read after the game has ended, so it must be declared outside the run.
// The defaults (empty, false, -1) remain where a step never acted.
struct MenusSeen {
    std::string hoveredName;
    bool atlasClosed = false;
    std::string question;
    std::string player;
    int money = -1;
};

// A mode as the game is started in it.
struct SharedScreensMode {
    // Used as the prefix of the picture file names and as the test's name suffix, for which
    // GoogleTest takes only letters, digits and underscores.
    const char* name;
    std::vector<std::string> arguments;
    const char* userFolder;  // below the per-user data folder
};

class SharedScreens : public ::testing::TestWithParam<SharedScreensMode> {};

}  // namespace

TEST_P(SharedScreens, TheExtrasCreditsAndTheAquariumsMenuWithItsFishAtlasAndExit)
{
    const SharedScreensMode& mode = GetParam();
    OnFreshDataCopy([&](const TestSupport::TempDir& copy) {
        MenusSeen seen;
        bool ended = false;
        // The name of a step that must never act: should it do so, it becomes the step reached
        // last and fails the comparison after the run.
        const std::string outlived = "the game outlived the exit's Ok";
        const std::shared_ptr<Journey> journey = RunJourney(
            mode.arguments,
            [&](Journey& journey, DrivenGameApplication& app) {
                ReachMainMenu(journey);
                VisitTheExtras(journey, mode.name);
                journey.ClickOn("Aquarium", MainMenuReady, WidgetOf("MainMenu", "Aquarium"));
                OpenTheMenu(journey, app);
                journey.ClickOn("the menu's fish atlas", [] { return TankSettledIn("MainMenu"); },
                                HudButton("FishAtlasPanel"));
                // Only moves the pointer, since the name comes up on hover. The target's result
                // can be ignored because this step's own condition has just found the list ready.
                journey.Then("the pointer on the atlas's first fish", AtlasListReady, [] {
                    IPoint fish;
                    FirstFishOfTheAtlas()(fish);
                    PostMouseMove(fish);
                });
                journey.Keep(std::string(mode.name) + "FishAtlas.png",
                             [&seen] { return TooltipNamesAFish(seen.hoveredName); });
                journey.ClickOn("the fish atlas closed by its Cancle", AtlasListReady,
                                OpenPopupButtonTarget(kAtlasLayer, kAtlasWidget, "FishAtlasPopupCancle"));
                // A vanished layer is not enough: the menu must be settled and its exit button
                // must answer a hit test before the journey goes on to click it.
                journey.Then("the menu answers after the fish atlas",
                             [] {
                                 IPoint exit;
                                 return !Core::screen.IsLayerOnScreen(kAtlasLayer) && TankSettledIn("MainMenu") &&
                                        HudButton("ExitPanel")(exit);
                             },
                             [&seen] { seen.atlasClosed = true; });
                journey.ClickOn("the menu's exit", [] { return TankSettledIn("MainMenu"); }, HudButton("ExitPanel"));
                // Name, player and money are noted while the question is still open, as the next
                // click ends the game and only the saved file is left to compare.
                journey.Keep(std::string(mode.name) + "ExitQuestion.png", ExitQuestionShown, [&seen] {
                    seen.question = ShownPopupGroup()->GetPopupName();
                    seen.player = gameInfo.getName();
                    seen.money = gameInfo.getLocalInt("Money", -1);
                });
                // The button's name is built from the popup recorded one step earlier, such as
                // "SSExitPopup" plus "Ok", so that step has to come first. A negative x means no
                // point was found.
                journey.ClickOn("the exit question's Ok", ExitQuestionShown, [&seen](IPoint& point) {
                    point = PopupButtonPointIn(ShownPopupGroup(), seen.question + "Ok");
                    return point.x >= 0;
                });
                // Gives the game 90 frames, three seconds of game time, to quit by itself.
                journey.Wait(outlived, 90);
            },
            ended);
        ASSERT_NE(journey, nullptr);
        EXPECT_EQ(journey->reached, "the exit question's Ok") << "the exit question's Ok ends the game";
        // False is the good result here: the exit's Ok stops the game before the last wait is
        // through, so not every step is taken.
        EXPECT_FALSE(ended) << "the game ended by itself";
        EXPECT_EQ(journey->blankFrames, std::vector<std::string>{}) << "steps whose frame was blank";
        const std::string name = mode.name;
        // Both pictures are found by the mode name that was handed to VisitTheExtras; the share
        // seen through must stay below a fifth.
        EXPECT_LT(ShareSeenThroughTheVeil(KeptPicture(*journey, name + "Extras.png"),
                                          KeptPicture(*journey, name + "Credits.png")),
                  0.2)
            << "the credits play in their own scene, not over the extras";
        EXPECT_NE(seen.hoveredName, "") << "a fish's name on hover";
        EXPECT_TRUE(seen.atlasClosed);
        EXPECT_EQ(seen.question, "SSExitPopup");
        const std::string userFolder = copy.File(std::string("home/Tolmane/") + mode.userFolder);
        // Looks up the player who was active at the exit question; the saved money must equal the
        // amount read there, which shows that quitting saved the game.
        EXPECT_EQ(SavedMoneyOf(userFolder + "/GameInfo.xml", seen.player), seen.money);
        EXPECT_EQ(FaultLines(TestSupport::ReadWholeFile(userFolder + "/log.htm")), "");
    });
}

// The match-3 case passes no mode argument, so it also covers the mode the game starts in by
// default.
INSTANTIATE_TEST_SUITE_P(BothModes, SharedScreens,
                         ::testing::Values(SharedScreensMode{"Match3", {"quillar3"}, "Quillar 3"},
                                           SharedScreensMode{"HiddenObject", {"quillar3", "-ISpyMode"}, "Velmorrand"}),
                         [](const ::testing::TestParamInfo<SharedScreensMode>& info) {
                             return std::string(info.param.name);
                         });
