#pragma once

#include "core/math/IPoint.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class DrivenGameApplication;

namespace TestSupport {
class SharedTempDir;
class TempDir;
}

// The journey's fixed step: 1/30 s.
constexpr float kJourneyStep = 1.0f / 30.0f;

// A player's journey through the running game: named steps fed only as
// mouse and key input through the platform layer. Each step waits until the
// control it needs is drawn and answers (its `ready`), then the frame is read
// back and must not be blank, then it acts. The step reached last names where
// a journey stopped.
class Journey {
public:
    explicit Journey(DrivenGameApplication& app);

    // Waits for `ready`, checks the frame, then acts.
    void Then(const std::string& name, std::function<bool()> ready, std::function<void()> act = [] {});
    // Once `ready` holds and `target` finds a point, the pointer rests on it;
    // a frame later it clicks there (a button takes one change a frame).
    void ClickOn(const std::string& name, std::function<bool()> ready, std::function<bool(IPoint&)> target);
    // The same step, keeping its checked frame as a picture of that file name.
    void Keep(const std::string& name, std::function<bool()> ready, std::function<void()> act = [] {});
    // Waits for that many frames.
    void Wait(const std::string& name, int frames);

    // The step that acted last, and those whose frame was blank.
    std::string reached = "(none)";
    std::vector<std::string> blankFrames;
    // The pictures kept, with their file names.
    std::vector<std::pair<std::string, std::vector<std::uint32_t>>> pictures;

private:
    void Add(const std::string& name, std::function<bool()> ready, std::function<void()> act,
             const std::string& picture);

    DrivenGameApplication& app;
};

// A step that holds until the condition does or that many frames have
// passed, and notes whether the condition held.
void WaitAtMost(Journey& journey, DrivenGameApplication& app, const std::string& name, int frames,
                std::function<bool()> condition, bool& held);

// Where the journey's pictures go: QUILLAR_PICTURES when set, else the
// build folder's "Testing/journey" (the test run's output folder).
std::string JourneyPictureFolder();
// Writes the kept pictures there.
void WriteJourneyPictures(const Journey& journey);

// A frame with almost no variety (one colour over most of the screen).
bool IsBlankFrame(const std::vector<std::uint32_t>& picture);

// The log lines that show a fault: every line the log marks as an error (in
// red), bind errors, missing resources and files and resource groups,
// tooltip errors, script errors, XML faults and message boxes.
std::string FaultLines(const std::string& log);
// The fault lines that do not name that text (a file the test damaged, a
// folder it made read-only).
std::string FaultLinesNotNaming(const std::string& log, const std::string& text);

// The middle of the widget of that name on the layer, as its own hit test
// finds it over the screen; false while the layer or the widget is not there.
bool WidgetPoint(const std::string& layer, const std::string& widget, IPoint& point);

// The layer is on top and no screen change is running.
bool Settled(const char* layer);

// The main menu is up, the load screen's zoom over.
bool MainMenuReady();

// The load screen has loaded everything and waits for a click.
bool LoadScreenAsksForAClick();

// Runs the body in a fresh test process on a copy of data/ whose per-user
// folders lie in the copy's "home".
void OnFreshDataCopy(const std::function<void(const TestSupport::TempDir& copy)>& body);

// What a game killed in the tank had shown there: the level or scene it had
// won and the money.
struct ShownBeforeTheKill {
    std::string level;
    int money = -1;
};
// Ends the game at once, as a crash or a kill -9 would, once what it showed
// is noted for the restart.
using KillTheGame = std::function<void(const ShownBeforeTheKill& shown)>;
// Runs `killed` in a fresh test process on a copy of data/ (per-user folders
// in the copy's "home"), which must end by `kill`; then `restarted` in
// another fresh process on the same copy, given what the killed game showed.
void KilledAndRestarted(const std::function<void(const KillTheGame& kill)>& killed,
                        const std::function<void(const ShownBeforeTheKill& shown,
                                                 const TestSupport::SharedTempDir& copy)>& restarted);

// A click target: the middle of the widget as its hit test finds it.
std::function<bool(IPoint&)> WidgetOf(const std::string& layer, const std::string& widget);
// A click target at a fixed point, for a control that publishes no widget
// (the tank's HUD, the store's tiles: their places in the panels files).
std::function<bool(IPoint&)> At(const IPoint& fixed);

// A click target: the middle of the tank screen's HUD panel of that name
// (the panel's own name, "StorePanel", "TrophiesPanel2", ..., not the
// panels file's), as its own hit test finds it.
std::function<bool(IPoint&)> HudButton(const std::string& panel);

// The in-level menu (match-3 board or hidden-object scene) is open, grown.
bool InLevelMenuOpen();
// A click target: the in-level menu's button of that name ("Ok", "Restart").
std::function<bool(IPoint&)> InLevelMenuButton(const std::string& name);

// The tank screen is settled in that state of its widget states.
bool TankInState(const char* state);
// A condition for a step in the tank: an active tutorial step takes a click
// once a second, inside the rectangle its arrow points into (a step without
// one anywhere: in high water off the HUD); otherwise the
// hand rests over a coin or in the water and shakes a little, so that the
// HUD, which hides after 20 s without input, stays up.
std::function<bool()> HandInTheTank(DrivenGameApplication& app, std::function<bool()> ready);

// The Escape key going down, as the window delivers it.
void PressEscape();

// The start: splashes, the load screen's "click to continue", the main menu.
void ReachMainMenu(Journey& journey);

// Runs the game with these arguments and the journey's steps, at the fixed
// step of 1/30 s. The journey outlives the game, for its records (the step
// reached last, the blank frames) and writes its pictures; `ended` tells
// whether every step was taken (the game is then stopped, which saves it,
// unless a step ended it).
std::shared_ptr<Journey> RunJourney(const std::vector<std::string>& arguments,
                                    const std::function<void(Journey&, DrivenGameApplication&)>& steps, bool& ended);
