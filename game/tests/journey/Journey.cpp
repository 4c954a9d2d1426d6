/*
 * Turns a scripted play of the game into queued steps, runs them inside the driven application and
 * reports how far they got. A step is a condition asked repeatedly and an action run once; between
 * the two, a frame is read back, checked for blankness and, for some steps, kept as a picture.
 * RunJourney has the caller queue the steps before the game runs and adds the one that ends it.
 * The readiness checks and click targets are looked up when a step asks, not when it is queued.
 * The process helpers give such runs their own data folder, and the log filters pick out the
 * faults left behind.
 */
#include "Journey.h"

#include "app/CoreLoadScreen.h"
#include "app/GameMain.h"
#include "app/LoadScreenWidget.h"
#include "fixtures/DrivenGameApplication.h"
#include "fixtures/Match3Hand.h"
#include "fixtures/Match3ScreenRun.h"
#include "fixtures/PopupRun.h"
#include "fixtures/TankScreenRun.h"
#include "fixtures/TankScreenSteps.h"
#include "gui/GUIManager.h"
#include "gui/Layer.h"
#include "gui/ScreenImpl.h"
#include "gui/Widget.h"
#include "platform/EventPump.h"
#include "platform/WindowMessages.h"
#include "fixtures/ResourceFixture.h"
#include "support/BuiltPrograms.h"
#include "support/FreshProcess.h"
#include "support/ScopedEnvironment.h"
#include "support/TempDir.h"
#include "tank/Tank.h"
#include "tank/TankTutorial.h"
#include "tankscreen/TankWidget.h"
#include "widgets/Panel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <csignal>
#include <cstdlib>
#include <iterator>
#include <filesystem>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <utility>

#include <unistd.h>

namespace {

constexpr int kJourneyFrames = 30 * 600;

// Null while the layer is not loaded, which is asked before the layer is fetched, and null when
// the widget is of another type.
LoadScreenWidget* ShownLoadScreen()
{
    if (!Core::guiManager.isLayerLoaded("LoadScreen"))
        return nullptr;
    return dynamic_cast<LoadScreenWidget*>(Core::guiManager.getLayer("LoadScreen")->getWidget("LoadScreenWidget"));
}

}  // namespace

Journey::Journey(DrivenGameApplication& app) : app(app) {}

void Journey::Then(const std::string& name, std::function<bool()> ready, std::function<void()> act)
{
    Add(name, std::move(ready), std::move(act), std::string());
}

// The step's name doubles as the picture's file name, so it needs an image extension and must
// differ from other kept names.
void Journey::Keep(const std::string& name, std::function<bool()> ready, std::function<void()> act)
{
    Add(name, std::move(ready), std::move(act), name);
}

void Journey::Wait(const std::string& name, int frames)
{
    // Shared, because the condition is stored and called long after this method returns. The count
    // begins when the step is first asked, not when it is queued: first asked at frame 100 with 30
    // frames to wait, it holds from frame 130.
    auto start = std::make_shared<int>(-1);
    Then(name, [this, start, frames] {
        if (*start < 0)
            *start = app.frame;
        return app.frame >= *start + frames;
    });
}

void Journey::ClickOn(const std::string& name, std::function<bool()> ready, std::function<bool(IPoint&)> target)
{
    // Both steps share this point: the first finds it and moves the pointer there, the second
    // clicks it without looking again. A target that yields no point keeps the first step waiting.
    auto point = std::make_shared<IPoint>();
    Then(name, [ready, target, point] { return ready() && target(*point); },
         [point] { Platform::PostMessage({Platform::WM_MOUSEMOVE, 0, WindowPoint(*point)}); });
    // Queued directly rather than through Add, so the click waits for no further picture and
    // leaves the reached name as the move set it.
    app.steps.push_back({[] { return true; }, [point] { Click(*point); }});
}

// The step is ready once its condition holds and the frame drawn after that
// has been read back; a blank frame is noted under the step's name.
void Journey::Add(const std::string& name, std::function<bool()> ready, std::function<void()> act,
                  const std::string& picture)
{
    // Splits the step into two phases. Once the condition has held it is not asked again, so it
    // may have ceased to hold by the time the action runs.
    auto asked = std::make_shared<bool>(false);
    app.steps.push_back({[this, ready, asked, name, picture] {
                             if (!*asked) {
                                 if (!ready())
                                     return false;
                                 // Older frames go before the new one is asked for; otherwise the
                                 // last captured frame could date from before the condition held.
                                 app.captured.clear();
                                 app.capture = true;
                                 *asked = true;
                                 return false;
                             }
                             if (app.capture || app.captured.empty())
                                 return false;
                             if (IsBlankFrame(app.captured.back()))
                                 blankFrames.push_back(name);
                             if (!picture.empty())
                                 pictures.emplace_back(picture, app.captured.back());
                             app.captured.clear();
                             return true;
                         },
                         [this, act, name] {
                             // Noted before the action, so a journey that stops later names the
                             // last step whose action was begun.
                             reached = name;
                             act();
                         }});
}

// Unlike Then, this gives up without stopping the journey: after the given frames the step passes
// anyway, and held tells which way it ended. Since held is written while the game runs, the
// caller's variable must outlive the run.
void WaitAtMost(Journey& journey, DrivenGameApplication& app, const std::string& name, int frames,
                std::function<bool()> condition, bool& held)
{
    auto start = std::make_shared<int>(-1);
    journey.Then(name, [&app, start, frames, condition, &held] {
        if (*start < 0)
            *start = app.frame;
        // Asked before the time limit is checked, so a condition that comes true on the last frame
        // still counts.
        held = condition();
        return held || app.frame >= *start + frames;
    });
}

std::string JourneyPictureFolder()
{
    // The environment variable, when set, takes the place of the build folder's own picture
    // folder.
    if (const char* folder = std::getenv("QUILLAR_PICTURES"))
        return folder;
    return std::string(TestSupport::BuildFolder()) + "/Testing/journey";
}

void WriteJourneyPictures(const Journey& journey)
{
    const std::string folder = JourneyPictureFolder();
    // With an error code a folder that cannot be made throws nothing here, and the test goes on to
    // its own expectations.
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    for (const auto& [name, picture] : journey.pictures)
        WritePicture(picture, folder + "/" + name);
}

bool IsBlankFrame(const std::vector<std::uint32_t>& picture)
{
    // Colours over a grid of the screen: a drawn screen has dozens.
    std::set<std::uint32_t> colours;
    // Samples 48 rows of 64 points. The mask drops the low four bits of each channel, so near
    // shades count as one: 0x123456 and 0x1F3A5F both become 0x103050. Points beyond a short
    // picture are skipped, and an empty picture counts as blank.
    for (std::size_t y = 8; y < 768; y += 16)
        for (std::size_t x = 8; x < 1024; x += 16)
            if (y * 1024 + x < picture.size())
                colours.insert(picture[y * 1024 + x] & 0xF0F0F0);
    return colours.size() < 8;
}

namespace {

// The log marks an error by its colour: a titled line's title and an
// assertion's line are red, whatever their words.
bool MarkedAsError(const std::string& line)
{
    std::string lower(line);
    // The cast to unsigned char matters: tolower is undefined for the negative values a plain char
    // can hold.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return lower.find("color = red") != std::string::npos;
}

}  // namespace

// Cuts the log at its <BR> marks and returns the suspicious pieces, one per line, or an empty
// string when there are none. The words are matched with their case, the colour mark without.
std::string FaultLines(const std::string& log)
{
    static const char* const kFaults[] = {"ERROR", "Bind Error", "Resource not found", "Tooltip error", "ASSERTION",
                                          "LUA:", "LUA Error", "Error!", "File not found", "XML",
                                          "no resource group"};
    std::string lines;
    for (std::size_t start = 0; start < log.size();) {
        std::size_t end = log.find("<BR>", start);
        // The last piece may lack its mark. "a<BR>b" gives "a", then "b" up to the end; start then
        // lies past the size and the loop ends.
        if (end == std::string::npos)
            end = log.size();
        const std::string line = log.substr(start, end - start);
        start = end + 4;
        auto holds = [&line](const char* text) { return line.find(text) != std::string::npos; };
        if (MarkedAsError(line) || std::any_of(std::begin(kFaults), std::end(kFaults), holds))
            lines += line + "\n";
    }
    return lines;
}

// For tests that expect certain faults: lines containing the text are dropped, the rest are
// returned as FaultLines gives them. An empty text would drop every line.
std::string FaultLinesNotNaming(const std::string& log, const std::string& text)
{
    std::istringstream lines(FaultLines(log));
    std::string others;
    for (std::string line; std::getline(lines, line);)
        if (line.find(text) == std::string::npos)
            others += line + "\n";
    return others;
}

// Finds a point, in screen coordinates, where the widget itself answers a click. False when the
// layer is not loaded or not on screen, or the widget is missing, hidden or hit nowhere; point may
// be overwritten even then.
bool WidgetPoint(const std::string& layer, const std::string& widget, IPoint& point)
{
    if (!Core::guiManager.isLayerLoaded(layer) || !Core::screen.IsLayerOnScreen(layer))
        return false;
    GUI::Widget* shown = Core::guiManager.getLayer(layer)->getWidget(widget);
    if (!shown || !shown->isVisible())
        return false;
    // The widget tests points relative to its parent, while the search runs over screen points, so
    // the origin is taken off each one.
    const IPoint origin = shown->GetParentOrigin();
    point = MiddleOfHits([shown, origin](const IPoint& p) { return shown->HitTest(p - origin); });
    return point.x >= 0;
}

bool Settled(const char* layer)
{
    return !Core::screen.IsLocked() && Core::screen.GetMainLayerName() == layer;
}

bool MainMenuReady()
{
    // Being the main layer is not enough: an overlay widget or a load screen still on screen also
    // holds the step back.
    return Settled("MainMenu") && !screenFrameOverlay.currentWidget && !Core::screen.IsLayerOnScreen("LoadScreen");
}

std::function<bool(IPoint&)> WidgetOf(const std::string& layer, const std::string& widget)
{
    return [layer, widget](IPoint& point) { return WidgetPoint(layer, widget, point); };
}

std::function<bool(IPoint&)> At(const IPoint& fixed)
{
    return [fixed](IPoint& point) {
        point = fixed;
        return true;
    };
}

std::function<bool(IPoint&)> HudButton(const std::string& panel)
{
    // The tank is looked up at each call, so the target can be queued before any tank is on
    // screen.
    return [panel](IPoint& point) {
        TankWidget* tank = ShownTankWidget();
        if (!tank)
            return false;
        for (const TankWidget::PanelEntry& entry : tank->GetPanels())
            if (entry.panel->GetName() == panel) {
                Panel& shown = *entry.panel;
                point = MiddleOfHits([&shown](const IPoint& p) { return shown.HitTest(p); });
                // The middle of the hits need not be a hit itself, as in a ring-shaped panel, so
                // the point is tested once more.
                return point.x >= 0 && shown.HitTest(point);
            }
        return false;
    };
}

bool InLevelMenuOpen()
{
    return OpenPopupButton("GameMenuPopupLayer", "GameMenuPopupWidget", "GameMenuPopupOk") != nullptr;
}

std::function<bool(IPoint&)> InLevelMenuButton(const std::string& name)
{
    // The name is only the ending: "Ok" asks for GameMenuPopupOk.
    return OpenPopupButtonTarget("GameMenuPopupLayer", "GameMenuPopupWidget", "GameMenuPopup" + name);
}

bool TankInState(const char* state)
{
    // The state must be both the current one and the only active one; a second active state makes
    // this false.
    return Settled("TankLayer") && ShownTankWidget() && TankWidget::currentWidgetState == state &&
           TankWidget::activeWidgetStates == std::set<std::string>{state};
}

namespace {

// Where the active tutorial step takes its click: the middle of the
// rectangle its arrow points into, or high in the water off the HUD for a
// step that takes a click anywhere.
IPoint TutorialClickPoint()
{
    const std::shared_ptr<Tank> tank = ShownTank();
    const TankTutorial::Step* step = tank ? tank->GetTutorial().FindStep(tank->GetTutorial().GetCurrentStep()) : nullptr;
    if (!step || step->skipOnClick || step->mouseRect.width <= 0 || step->mouseRect.height <= 0)
        return IPoint(700, 200);
    // Integer middle of the rectangle: x 100 and width 51 give 125.
    return IPoint(step->mouseRect.x + step->mouseRect.width / 2, step->mouseRect.y + step->mouseRect.height / 2);
}

}  // namespace

// Wraps a condition so that each asking also moves the hand. During the tutorial it moves to the
// step's point on frames 30, 60, 90 and clicks on 31, 61, 91; on other frames it follows the
// waiting hand. The asking must therefore come every frame, or a click can be missed.
std::function<bool()> HandInTheTank(DrivenGameApplication& app, std::function<bool()> ready)
{
    return [&app, ready] {
        // The pointer rests on the step's point a frame before it clicks
        // there: a button takes one change a frame.
        const bool tutorial = TankTutorialState() == TankTutorial::kActive;
        if (tutorial && app.frame % 30 == 0)
            PostMouseMove(TutorialClickPoint());
        else if (tutorial && app.frame % 30 == 1)
            Click(TutorialClickPoint());
        else
            PostMouseMove(WaitingHand(app.frame));
        return ready();
    };
}

void PressEscape()
{
    PressKey(Platform::VK_ESCAPE, Platform::VK_ESCAPE);
}

bool LoadScreenAsksForAClick()
{
    LoadScreenWidget* load = ShownLoadScreen();
    return Settled("LoadScreen") && load && load->state == LoadScreenWidget::kClickToContinue;
}

void OnFreshDataCopy(const std::function<void(const TestSupport::TempDir& copy)>& body)
{
    TestSupport::TempDir copy;
    TestSupport::InFreshProcess(copy.Path(), [&] {
        std::filesystem::copy(SourceDataFolder(), copy.Path(), std::filesystem::copy_options::recursive);
        TestSupport::ScopedEnvironment environment;
        // The per-user folder lies inside the copy and must be set before the body starts the
        // game.
        environment.Set("XDG_DATA_HOME", copy.File("home"));
        body(copy);
    });
}

// Runs two processes on one data folder: the first must die by SIGKILL, the second starts on what
// it left on disk. Level and money pass between them through a small file, as no memory survives
// the kill.
void KilledAndRestarted(const std::function<void(const KillTheGame& kill)>& killed,
                        const std::function<void(const ShownBeforeTheKill& shown,
                                                 const TestSupport::SharedTempDir& copy)>& restarted)
{
    TestSupport::SharedTempDir copy;
    // The threadsafe death test starts the test program again and comes through here a second
    // time; only the folder's owner may fill it, since copying over existing files fails.
    if (copy.IsOwner())
        std::filesystem::copy(SourceDataFolder(), copy.Path(), std::filesystem::copy_options::recursive);
    const std::string shownFile = copy.File("shown-before-the-kill.txt");
    const std::string style = GTEST_FLAG_GET(death_test_style);
    // Starts the child as a new program instead of continuing a fork of this one. The earlier
    // style is put back afterwards for other tests.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            if (::chdir(copy.Path().c_str()) != 0)
                std::_Exit(2);
            TestSupport::ScopedEnvironment environment;
            environment.Set("XDG_DATA_HOME", copy.File("home"));
            killed([&shownFile](const ShownBeforeTheKill& shown) {
                // Must be written before the signal, after which nothing more runs. The level
                // comes first, then the money: "scene1", a line break, "250".
                TestSupport::WriteWholeFile(shownFile, shown.level + "\n" + std::to_string(shown.money));
                std::raise(SIGKILL);
            });
            std::_Exit(3);  // the game was not killed where it was meant to be
        },
        ::testing::KilledBySignal(SIGKILL), "");
    GTEST_FLAG_SET(death_test_style, style);

    TestSupport::InFreshProcess(
        copy.Path(),
        [&] {
            TestSupport::ScopedEnvironment environment;
            // The same per-user folder as in the killed run, so the restarted game finds its save.
            environment.Set("XDG_DATA_HOME", copy.File("home"));
            const std::string text = TestSupport::ReadWholeFile(shownFile);
            const std::size_t end = text.find('\n');
            ASSERT_NE(end, std::string::npos) << "the killed game reached the place of its kill";
            // Splits at the first line break, so a level name must not contain one; stoi throws if
            // no number follows.
            restarted({text.substr(0, end), std::stoi(text.substr(end + 1))}, copy);
        },
        TestSupport::FolderAfterRun::Keep);
}

void ReachMainMenu(Journey& journey)
{
    // Once it says so, the load screen takes a click anywhere.
    journey.ClickOn("the load screen asks for a click", LoadScreenAsksForAClick, At(IPoint(512, 384)));
    journey.Then("the main menu", MainMenuReady);
}

std::shared_ptr<Journey> RunJourney(const std::vector<std::string>& arguments,
                                    const std::function<void(Journey&, DrivenGameApplication&)>& steps, bool& ended)
{
    std::shared_ptr<Journey> journey;
    // Only the last step sets this to true, so a run that stops early for whatever reason leaves
    // it false.
    ended = false;
    auto make = [&](int show, bool fullScreen, const std::string& key) {
        auto made = std::make_unique<DrivenGameApplication>(kJourneyFrames, show, fullScreen, key);
        made->fixedStep = kJourneyStep;
        // Lives on after the run for its records, but it works on the application made here; once
        // the game has ended, only those records should be read.
        journey = std::make_shared<Journey>(*made);
        steps(*journey, *made);
        // The step needs a plain pointer because made is moved from on return; the application it
        // points to stays the same.
        DrivenGameApplication* app = made.get();
        made->steps.push_back({[] { return true; }, [&ended, app] {
                                   ended = true;
                                   app->Stop();
                               }});
        return std::unique_ptr<GameApplication>(std::move(made));
    };
    // An expectation rather than an assertion, so the pictures are still written after a failed
    // run. The journey stays null if the game never calls the factory, which callers must check.
    EXPECT_EQ(RunGame(arguments, make), 0);
    if (journey)
        WriteJourneyPictures(*journey);
    return journey;
}

