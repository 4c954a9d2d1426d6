// End-to-end check of the credits: the game runs on a copy of data/ with
// fixed frame steps; a new player opens the aquarium, then the credits from
// its extras screen's credits button or from the options popup's Credits
// button. The credits show the tank and letters arriving; after the first
// page's time its letters leave and the second page's arrive and come to
// rest; a click
// closes the screen, which releases its resource group and shows again what
// lay under it.

#include "app/GameSettings.h"
#include "common/UserDataFolder.h"
#include "core/math/Random.h"
#include "core/messages/MessageManagerImpl.h"
#include "core/script/LuaRuntime.h"
#include "extras/CreditsWidget.h"
#include "fixtures/DrivenGameApplication.h"
#include "fixtures/Match3ScreenRun.h"
#include "fixtures/PopupRun.h"
#include "gui/GUIManager.h"
#include "gui/Layer.h"
#include "gui/ScreenImpl.h"
#include "popups/MainMenuButtonPanels.h"
#include "state/GameInfo.h"
#include "support/TempDir.h"
#include "tankscreen/TankWidget.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr float kCreditsStep = 1.0f / 30.0f;
const IPoint kCreditsButton(394, 464);  // the extras screen's credits bubble (ExtrasLayer.xml)

bool ShownLayer(const char* name)
{
    return !Core::screen.IsLocked() && Core::screen.GetMainLayerName() == name;
}

CreditsWidget* ShownCredits()
{
    Layer* layer = Core::guiManager.getLayer("CreditsLayer");
    return layer ? dynamic_cast<CreditsWidget*>(layer->getWidget("CreditsWidget")) : nullptr;
}

int PageState(int page)
{
    CreditsWidget* credits = ShownCredits();
    return credits && int(credits->GetPages().size()) > page ? credits->GetPages()[std::size_t(page)].GetState() : -1;
}

int DifferingPixels(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b)
{
    int count = 0;
    for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i)
        count += (a[i] & 0xFFFFFF) != (b[i] & 0xFFFFFF) ? 1 : 0;
    return count;
}

// "textSpeed" of the data copy's settings, as the game's start reads it.
float SampleTextSpeed(const TestSupport::TempDir& copy)
{
    const std::string file = copy.File("bin/Settings.xml");
    return GameSettings::Parse(TestSupport::ReadWholeFile(file), file).textSpeed;
}

// A point on the fully shown options popup's Credits button; x -1 before.
IPoint OptionsCreditsButton()
{
    if (!PopupFullyShown("OptionsPopupLayer", "OptionsPopupWidget"))
        return IPoint(-1, -1);
    return PopupButtonPointIn(ShownPopupGroup("OptionsPopupLayer", "OptionsPopupWidget"), "OptionsPopupCredits");
}

// How a run reaches the credits from the tank screen, and what shows again
// once they are closed.
struct CreditsEntry {
    std::function<void(DrivenGameApplication& app)> open;
    std::function<bool()> shownAfterClosing;
};

void RunCredits(const CreditsEntry& entry)
{
    RunGameOnDataCopy([&entry](const TestSupport::TempDir& copy) {
        std::vector<std::vector<std::uint32_t>> captured;
        int shownAt = 0;
        int firstPageWhenSecondCame = -1;
        bool secondPageShown = false;
        bool closed = false;
        {
            DrivenGameApplication app(30 * 60);
            app.fixedStep = kCreditsStep;
            app.steps.push_back({[] { return ShownLayer("MainMenu"); },
                                 [&copy] {
                                     UserDataFolder = copy.File("home") + "/";
                                     std::filesystem::create_directories(UserDataFolder);
                                     InstallUserGameInfo("GameInfo.xml", UserDataFolder, GameInfo::MODE_MATCH3);
                                     gameInfo.Load();
                                     // The game's start sets the reading speed from the settings;
                                     // this run makes the application itself. A page shows for
                                     // half its reading time: at 0 it would leave at once.
                                     gameInfo.SetTextSpeed(SampleTextSpeed(copy));
                                     Core::SeedRand(12);
                                     Core::LuaDoString("MainMenuHandler(Message(\"Aquarium\", \"press\"))");
                                 }});
            entry.open(app);
            app.steps.push_back({[] { return ShownLayer("CreditsLayer"); }, [&] {
                                     shownAt = app.frame;
                                     app.capture = true;
                                 }});
            // Three read-backs over the first three seconds.
            app.steps.push_back({[&] { return app.frame >= shownAt + 45; }, [&] { app.capture = true; }});
            app.steps.push_back({[&] { return app.frame >= shownAt + 90; }, [&] { app.capture = true; }});
            app.steps.push_back({[] { return PageState(1) == CreditsPage::kAppearing; }, [&] {
                                     firstPageWhenSecondCame = PageState(0);
                                 }});
            // The second page's letters have all come to their places.
            app.steps.push_back({[] { return PageState(1) == CreditsPage::kShowing; }, [&] {
                                     secondPageShown = true;
                                     app.capture = true;
                                 }});
            app.steps.push_back({[&] { return !app.capture; }, [] { Click(IPoint(512, 200)); }});
            app.steps.push_back({[&] { return entry.shownAfterClosing(); }, [&] {
                                     closed = true;
                                     app.Stop();
                                 }});
            app.Start(false);
            app.MainLoop();
            app.Shutdown();
            captured = app.captured;
        }
        ASSERT_EQ(captured.size(), 4u);
        KeepPicture(captured[1], "Credits.png");
        KeepPicture(captured[3], "CreditsSecondPage.png");
        EXPECT_GT(DifferingPixels(captured[0], captured[1]), 500) << "letters arrive and fish swim";
        EXPECT_GT(DifferingPixels(captured[1], captured[2]), 500);
        EXPECT_EQ(firstPageWhenSecondCame, int(CreditsPage::kLeaving))
            << "the second page comes while the first one's letters leave";
        EXPECT_TRUE(secondPageShown);
        EXPECT_TRUE(closed);
        const std::string log = TestSupport::ReadWholeFile(copy.File("log.htm"));
        EXPECT_NE(log.find("CreditsWidget: released the group ForgottenLegend"), std::string::npos);
        EXPECT_EQ(LoggedLines(copy, {"ERROR", "LUA"}), "");
    });
}

}  // namespace

TEST(CreditsScreen, TheExtrasCreditsButtonShowsTheTankAndTheLettersOfPageAfterPageUntilAClickClosesIt)
{
    RunCredits({[](DrivenGameApplication& app) {
                    app.steps.push_back({[] { return ShownLayer("TankLayer") && TankWidget::currentWidgetState == "Tank"; },
                                         [] { Core::LuaDoString("ExtrasLayerFunc(Message(\"ShowExtras\"))"); }});
                    app.steps.push_back({[] { return ShownLayer("ExtrasLayer"); }, [] { Click(kCreditsButton); }});
                },
                [] { return ShownLayer("ExtrasLayer"); }});
}

TEST(CreditsScreen, TheOptionsPopupsCreditsButtonShowsTheCreditsOverThePopupUntilAClickClosesThem)
{
    RunCredits({[](DrivenGameApplication& app) {
                    app.steps.push_back(
                        {[] { return ShownLayer("TankLayer") && TankWidget::currentWidgetState == "Tank"; },
                         [] { Core::messageManager.putMessage(MainMenuPopupRequest("OptionsPopupLayer", "OptionsPopup")); }});
                    app.steps.push_back({[] { return OptionsCreditsButton().x >= 0; },
                                         [] { Click(OptionsCreditsButton()); }});
                },
                [] { return PopupFullyShown("OptionsPopupLayer", "OptionsPopupWidget") && !Core::screen.IsLayerOnScreen("CreditsLayer"); }});
}
