// End to end: the players made and renamed in the change-player popup and
// the options chosen in the options popup are saved as the game is left by
// its exit question and are in force at the next start. The game runs
// through RunGame in test processes of their own, on a copy of data/ with a
// fresh per-user folder, driven by fed mouse and key input.
#include "app/GameMain.h"
#include "app/Application.h"
#include "fixtures/ChangePlayerRun.h"
#include "fixtures/PopupRun.h"
#include "fixtures/DrivenGameApplication.h"
#include "fixtures/Match3ScreenRun.h"
#include "fixtures/ReadOnlyFolder.h"
#include "fixtures/RenderTestSupport.h"
#include "fixtures/ResourceFixture.h"
#include "fixtures/TankScreenRun.h"
#include "gui/GUIManager.h"
#include "gui/Layer.h"
#include "gui/ScreenImpl.h"
#include "MM/Manager.h"
#include "popups/ChangePlayerPopupWidget.h"
#include "popups/OptionsPopupWidget.h"
#include "state/GameInfo.h"
#include "support/FreshProcess.h"
#include "support/ScopedEnvironment.h"
#include "support/TempDir.h"
#include "widgets/HandSlider.h"
#include "widgets/Popup.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using ::testing::HasSubstr;

constexpr int kRunFrames = 30 * 120;
// The start menu's "Aquarium" button (MainMenu.xml).
const IPoint kAquariumButton(512, 444);
// The tank screen's menu: the "options" and "exit" panels' buttons in Panels.xml.
const IPoint kOptionsButton(180, 480);
const IPoint kExitButton(180, 160);
// The check boxes' centres on the options popup ("Pos" in Popups.xml).
const IPoint kFullScreenBox(40, 190);
const IPoint kCustomCursorBox(200, 190);

bool StartMenuSettled()
{
    return !Core::screen.IsLocked() && Core::screen.GetMainLayerName() == "MainMenu";
}

// The options popup, open and grown; null otherwise.
OptionsPopupWidget* ShownOptions()
{
    if (!Core::guiManager.isLayerLoaded("OptionsPopupLayer") || !Core::screen.IsLayerOnScreen("OptionsPopupLayer"))
        return nullptr;
    auto* options = dynamic_cast<OptionsPopupWidget*>(
        Core::guiManager.getLayer("OptionsPopupLayer")->getWidget("OptionsPopupWidget"));
    return options && options->IsActive() && options->GetAppearance() >= 1.0f ? options : nullptr;
}

// A point on the slider's bar where a click sets that value: the value is
// read along the bar's picture ("OptionsSliderBottom", 320 x 36).
IPoint SliderPoint(const HandSlider& slider, float value)
{
    const FPoint bar = slider.GetPosition();
    return IPoint(int(bar.x + value * 320.0f) + 1, int(bar.y) + 18);
}

// The check box's centre on the options popup.
IPoint OptionsBox(const OptionsPopupWidget& options, const IPoint& pos)
{
    const FPoint corner = options.GetPopups().front()->GetPosition();
    return IPoint(int(corner.x) + pos.x, int(corner.y) + pos.y);
}

// The clicks come 20 frames apart, never taken for a double click.
void ClickOptions(DrivenGameApplication& app, std::function<IPoint()> where)
{
    auto start = std::make_shared<int>(-1);
    app.steps.push_back({[&app, start] {
                             if (*start < 0)
                                 *start = app.frame;
                             return app.frame >= *start + 20;
                         },
                         [where] { Click(where()); }});
}

// What the first run did and saw.
struct ChosenRun {
    bool customCursorBefore = false;
    bool customCursorAfter = false;
    bool fullScreenAfter = false;
    std::string activeAfterRename;
    std::vector<std::vector<std::uint32_t>> pictures;
};

// What the second run found as it started.
struct RestartedRun {
    bool fullScreen = false;
    bool ownCursor = false;
    float sound = -1.0f;
    float music = -1.0f;
    std::string active;
    std::vector<std::string> listed;
    std::string selected;
};

// The popup's listed names and the selected one.
void ReadPlayersList(RestartedRun& restarted)
{
    const ChangePlayerPopupWidget* popup = ShownPlayersPopup();
    for (const ChangePlayerPopupWidget::PlayerRow& row : popup->GetRows())
        restarted.listed.push_back(row.name);
    restarted.selected = popup->GetRows().at(std::size_t(popup->GetSelectedRow())).name;
}

}  // namespace

// The first player is named "Ann", "Bob" is created (and becomes the active
// player), "Ann" is renamed "Anna"; in the options music goes to 30 %, sound
// to 0, the custom cursor and full screen are ticked, Ok; the exit question's
// Ok ends the game. At the next start Bob is active and Anna listed, the
// volumes, the cursor and full screen are as chosen, and nothing logged an
// error.
TEST(PlayersAndOptions, PlayersAndOptionsChosenInThePopupsHoldAfterARestart)
{
    TestSupport::SharedTempDir copy;
    if (copy.IsOwner()) {
        std::filesystem::copy(SourceDataFolder(), copy.Path(), std::filesystem::copy_options::recursive);
        SkipSplashes(copy.Path());
    }
    const std::string folder = copy.File("home/Tolmane/Quillar 3/");
    TestSupport::InFreshProcess(copy.Path(), [&] {
        TestSupport::ScopedEnvironment environment;
        environment.Set("XDG_DATA_HOME", copy.File("home"));
        ChosenRun chosen;
        DrivenGameApplication* app = nullptr;
        auto make = [&](int show, bool fullScreen, const std::string& key) {
            auto made = std::make_unique<DrivenGameApplication>(kRunFrames, show, fullScreen, key);
            app = made.get();
            DrivenGameApplication& run = *made;
            run.fixedStep = 1.0f / 30.0f;
            run.steps.push_back({StartMenuSettled, [] { Click(kAquariumButton); }});
            // The first player, still under the sample's name, is named Ann.
            OpenPlayersPopup(run);
            RenamePlayer(run, "Player", "Ann");
            ClosePlayersPopup(run, "Cancle");
            CreatePlayer(run, "Bob");
            OpenPlayersPopup(run);
            RenamePlayer(run, "Ann", "Anna");
            run.steps.push_back({[] { return true; }, [&chosen, &run] {
                                     chosen.activeAfterRename = gameInfo.getName();
                                     run.capture = true;
                                 }});
            ClosePlayersPopup(run, "Cancle");
            run.steps.push_back({[] { return !Core::screen.IsLayerOnScreen("ChangePlayerPopupLayer"); },
                                 [] { Click(kOptionsButton); }});
            run.steps.push_back({[] { return ShownOptions() != nullptr; }, [&chosen] {
                                     chosen.customCursorBefore = gameInfo.getGlobalBool("OptionsCustomCursor", false);
                                     Click(SliderPoint(*ShownOptions()->GetMusicSlider(), 0.3f));
                                 }});
            ClickOptions(run, [] { return SliderPoint(*ShownOptions()->GetSoundSlider(), 0.0f); });
            ClickOptions(run, [] { return OptionsBox(*ShownOptions(), kFullScreenBox); });
            ClickOptions(run, [] { return OptionsBox(*ShownOptions(), kCustomCursorBox); });
            ClickOptions(run, [&chosen, &run] {
                chosen.customCursorAfter = gameInfo.getGlobalBool("OptionsCustomCursor", false);
                chosen.fullScreenAfter = gameInfo.getGlobalBool("OptionsFullScreen", false);
                run.capture = true;
                return PopupButtonPointIn(ShownOptions(), "OptionsPopupOk");
            });
            run.steps.push_back({[] { return !Core::screen.IsLayerOnScreen("OptionsPopupLayer"); },
                                 [] { Click(kExitButton); }});
            run.steps.push_back({[] {
                                     return PopupReady(ShownPopupGroup("PopupGroupLayer", "PopupGroupWidget"), "PopupGroupLayer",
                                                       "SSExitPopup");
                                 },
                                 [&run] { run.capture = true; }});
            run.steps.push_back({[&run] { return !run.capture; }, [&chosen, &run] {
                                     chosen.pictures = run.captured;
                                     Click(PopupButtonPointIn(ShownPopupGroup("PopupGroupLayer", "PopupGroupWidget"), "SSExitPopupOk"));
                                 }});
            return std::unique_ptr<GameApplication>(std::move(made));
        };
        EXPECT_EQ(RunGame({"quillar3"}, make), 0);
        ASSERT_NE(app, nullptr);
        const char* names[] = {"PlayersRenamed.png", "OptionsTicked.png", "ExitQuestion.png"};
        for (std::size_t i = 0; i < chosen.pictures.size() && i < 3; ++i)
            KeepPicture(chosen.pictures[i], names[i]);
        EXPECT_EQ(chosen.pictures.size(), 3u) << "every step was reached";
        EXPECT_EQ(chosen.activeAfterRename, "Bob") << "renaming another player keeps the active one";
        EXPECT_NE(chosen.customCursorAfter, chosen.customCursorBefore) << "the custom cursor box toggles";
        EXPECT_TRUE(chosen.customCursorAfter);
        EXPECT_TRUE(chosen.fullScreenAfter);
        const std::string saved = TestSupport::ReadWholeFile(folder + "GameInfo.xml");
        EXPECT_THAT(saved, HasSubstr("name=\"OptionsMusic\" type=\"int\" value=\"30\""));
        EXPECT_THAT(saved, HasSubstr("name=\"OptionsSound\" type=\"int\" value=\"0\""));
        EXPECT_THAT(saved, HasSubstr("name=\"OptionsCustomCursor\" type=\"bool\" value=\"1\""));
        EXPECT_THAT(saved, HasSubstr("name=\"OptionsFullScreen\" type=\"bool\" value=\"1\""));
    }, TestSupport::FolderAfterRun::Keep);
    TestSupport::InFreshProcess(copy.Path(), [&] {
        TestSupport::ScopedEnvironment environment;
        environment.Set("XDG_DATA_HOME", copy.File("home"));
        RestartedRun restarted;
        auto make = [&](int show, bool fullScreen, const std::string& key) {
            auto made = std::make_unique<DrivenGameApplication>(kRunFrames, show, fullScreen, key);
            DrivenGameApplication& run = *made;
            run.fixedStep = 1.0f / 30.0f;
            restarted.fullScreen = fullScreen;
            run.steps.push_back({StartMenuSettled, [&restarted] {
                                     restarted.sound = MM::manager.GetSoundVolume();
                                     restarted.music = MM::manager.GetMusicVolume();
                                     restarted.ownCursor = Core::application->useOwnCursor;
                                     Click(kAquariumButton);
                                 }});
            OpenPlayersPopup(run);
            run.steps.push_back({[] { return true; }, [&restarted, &run] {
                                     restarted.active = gameInfo.getName();
                                     ReadPlayersList(restarted);
                                     run.Stop();
                                 }});
            return std::unique_ptr<GameApplication>(std::move(made));
        };
        EXPECT_EQ(RunGame({"quillar3"}, make), 0);
        EXPECT_TRUE(restarted.fullScreen);
        EXPECT_TRUE(restarted.ownCursor);
        EXPECT_FLOAT_EQ(restarted.music, 30.0f);
        EXPECT_FLOAT_EQ(restarted.sound, 0.0f);
        EXPECT_EQ(restarted.active, "Bob");
        EXPECT_EQ(restarted.selected, "Bob") << "the list marks the active player";
        EXPECT_EQ(restarted.listed, (std::vector<std::string>{"Anna", "Bob"}));
        const std::string log = TestSupport::ReadWholeFile(folder + "log.htm");
        EXPECT_EQ(log.find("ERROR"), std::string::npos) << log;
    });
}

namespace {

// The popup of that name shows grown on the plain popup layer.
std::function<bool()> TellingPopupShows(const char* name)
{
    return [name] { return PopupReady(ShownPopupGroup("PopupGroupLayer", "PopupGroupWidget"), "PopupGroupLayer", name); };
}

// A click on the shown plain popup's button of that name.
std::function<void()> ClickTellingPopup(const std::string& button)
{
    return [button] { Click(PopupButtonPointIn(ShownPopupGroup("PopupGroupLayer", "PopupGroupWidget"), button)); };
}

}  // namespace

// With the data folder made read-only once the menu is up, the first save
// that fails (a new player switched to) tells the player over the tank in
// the game's own words, once; the exit question's Ok then asks whether to
// quit unsaved, and its Ok ends the game. The saved game on disk stays as it
// was, byte for byte.
TEST(PlayersAndOptions, ASaveThatFailsIsToldAndTheOldSaveStaysIntact)
{
    TestSupport::TempDir copy;
    std::filesystem::copy(SourceDataFolder(), copy.Path(), std::filesystem::copy_options::recursive);
    SkipSplashes(copy.Path());
    const std::string folder = copy.File("home/Tolmane/Quillar 3/");
    std::filesystem::create_directories(folder);
    const std::string old = TestSupport::ReadWholeFile(copy.File("GameInfo.xml"));
    TestSupport::WriteWholeFile(folder + "GameInfo.xml", old);
    TestSupport::InFreshProcess(copy.Path(), [&] {
        TestSupport::ScopedEnvironment environment;
        environment.Set("XDG_DATA_HOME", copy.File("home"));
        std::unique_ptr<ReadOnlyFolder> readOnly;
        std::vector<std::vector<std::uint32_t>> pictures;
        int failedSaveTold = 0;
        auto make = [&](int show, bool fullScreen, const std::string& key) {
            auto made = std::make_unique<DrivenGameApplication>(kRunFrames, show, fullScreen, key);
            DrivenGameApplication& run = *made;
            run.fixedStep = 1.0f / 30.0f;
            run.steps.push_back({StartMenuSettled, [&] {
                                     readOnly = std::make_unique<ReadOnlyFolder>(folder, copy.Path());
                                     Click(kAquariumButton);
                                 }});
            CreatePlayer(run, "Bob");
            run.steps.push_back({TellingPopupShows("FailedSavePopup"), [&run] { run.capture = true; }});
            run.steps.push_back({[&run] { return !run.capture; }, ClickTellingPopup("FailedSavePopupOk")});
            run.steps.push_back({[] { return !Core::screen.IsLayerOnScreen("PopupGroupLayer"); }, [] {}});
            OnTankMenu(run, [] { Click(kExitButton); });
            run.steps.push_back({TellingPopupShows("SSExitPopup"), ClickTellingPopup("SSExitPopupOk")});
            run.steps.push_back({[&] {
                                     failedSaveTold += TellingPopupShows("FailedSavePopup")() ? 1 : 0;
                                     return TellingPopupShows("UnsavedExitPopup")();
                                 },
                                 [&run] { run.capture = true; }});
            run.steps.push_back({[&run] { return !run.capture; }, [&] {
                                     pictures = run.captured;
                                     ClickTellingPopup("UnsavedExitPopupOk")();
                                 }});
            return std::unique_ptr<GameApplication>(std::move(made));
        };
        EXPECT_EQ(RunGame({"quillar3"}, make), 0);
        readOnly.reset();
        const char* names[] = {"FailedSaveTold.png", "UnsavedExitAsked.png"};
        for (std::size_t i = 0; i < pictures.size() && i < 2; ++i)
            KeepPicture(pictures[i], names[i]);
        EXPECT_EQ(pictures.size(), 2u) << "both popups showed";
        EXPECT_EQ(failedSaveTold, 0) << "the failure is told once";
        EXPECT_TRUE(TestSupport::ReadWholeFile(folder + "GameInfo.xml") == old) << "the old save is intact";
        EXPECT_THAT(TestSupport::ReadWholeFile(folder + "log.htm"), HasSubstr("GameInfo.xml\"; the file on disk is left"));
    });
}
