// The busy screens as the running game spends them, and the memory a walk
// through every screen leaves behind. Each case runs the whole game (splashes,
// load screen, start scripts) in a fresh child process on the sample data,
// with its per-user folders in a temporary folder (GameChildFigures.h),
// clicks the load screen away and, from the main menu, opens its screen with
// the message the menu's button sends (the store with a click on the tank
// screen's store button). Once the screen is up it settles for a second, then
// the child measures it for three seconds: "main_cpu_ms" (the main thread's
// CPU time, which updates and draws, over the frames drawn), "draws" and
// "binds" (GL draw calls and texture binds a frame), "fps", "cpu_percent"
// (the whole process's CPU over wall time, 100 a whole core), "rss_mb" and
// "peak_mb" (VmRSS and VmHWM at the end), "gl_mb" (the GL device's
// textures, targets and buffers) and "heap_mb" (the heap's bytes in use).
// A case whose screen drew nothing while measured (no GL draw call, or its
// first measured frame read back as one flat colour) ends with that error.
// The case "menu" measures the main menu itself, the yardstick of what the
// other screens add. The match-3 level is the first level, its board at rest
// and its clock running ("match3"), or the busiest sample level, st150, with
// its post effects on ("st150"); the hidden-object scene is the first scene
// of the hidden-object mode. The other cases run in the match-3 mode.
//
// The "EveryScreen" cases walk, in one process of each puzzle mode (a mode
// is chosen at start): the tank, on to its store, back to the menu, the
// mode's level, back, the extras screen, back; each screen is measured as
// above on the way (its figures prefixed with its name). Once the menu has
// settled after the walk they report "peak_mb" (VmHWM after the walk),
// "largest_screen_peak_mb" (the largest "peak_mb" of this run's
// single-screen cases of the screens walked, each the peak of a process
// that showed that screen alone), their ratio "peak_ratio", and on the
// menu "rss_mb", "rss_trimmed_mb" (VmRSS once malloc_trim has given the
// heap's free pages back), "gl_mb" and "heap_mb".
//
// Run headless with SDL_VIDEODRIVER=offscreen and ALSOFT_DRIVERS=null; the
// single-screen cases run first, so that the walks find their figures.

#include "BenchMain.h"
#include "FrameCounts.h"
#include "GameChildFigures.h"
#include "PictureCheck.h"
#include "app/GameApplication.h"
#include "core/script/LuaRuntime.h"
#include "gui/GUIManager.h"
#include "hiddenobject/ISpyWidget.h"
#include "match3/RifGameFieldWidget.h"
#include "state/GameInfo.h"
#include "store/StoreWidget.h"
#include "tankscreen/TankWidget.h"
#include "widgets/Panel.h"

#include <benchmark/benchmark.h>

#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

const char* const kChildOption = "--visit-child=";
const char* const kVisitTag = "visit:";  // a measured screen: its number, then its figures
const char* const kWalkTag = "walk:";    // the menu after a walk
constexpr double kSettleSeconds = 1.0;
constexpr double kMeasureSeconds = 3.0;
constexpr int kFrameLimit = 30000;  // frames for the whole visit

enum Screen { kMenu, kTank, kStore, kMatch3, kSt150, kHiddenObject, kExtras, kScreenCount };
const char* const kScreenNames[kScreenCount] = {"menu", "tank", "store", "match3", "st150", "hidden", "extras"};

// The figures of a measured screen, in the order the child prints them.
const char* const kVisitFigures[] = {"main_cpu_ms", "draws",  "binds",  "fps",    "cpu_percent",
                                     "rss_mb",      "peak_mb", "gl_mb", "heap_mb"};
constexpr std::size_t kVisitFigureCount = sizeof kVisitFigures / sizeof *kVisitFigures;
constexpr std::size_t kDrawsFigure = 1;
constexpr std::size_t kPeakFigure = 6;

double Megabytes(std::size_t bytes)
{
    return double(bytes) / (1024.0 * 1024.0);
}

// The GL device's textures, render targets and buffers.
double GlMegabytes()
{
    const Render::Gl::Device* gl = GameGlDevice();
    return gl ? 1024.0 - Megabytes(gl->GetAvailableTextureMem()) : 0.0;
}

double HeapMegabytes()
{
    const struct mallinfo2 heap = mallinfo2();
    return Megabytes(heap.uordblks + heap.hblkhd);
}

void SendToMainMenu(const std::string& button)
{
    Core::LuaDoString("MainMenuHandler(Message(\"" + button + "\", \"press\"))");
}

// The tank screen's widget; null while its layer is not loaded.
TankWidget* ShownTankWidget()
{
    Layer* layer = Core::guiManager.isLayerLoaded("TankLayer") ? Core::guiManager.getLayer("TankLayer") : nullptr;
    return layer ? dynamic_cast<TankWidget*>(layer->getWidget("TankWidget")) : nullptr;
}

int ShownStoreState()
{
    TankWidget* tank = LayerSettled("TankLayer") ? ShownTankWidget() : nullptr;
    return tank ? tank->GetStore().GetStoreState() : -1;
}

bool StoreAtRest()
{
    TankWidget* tank = ShownTankWidget();
    return ShownStoreState() == StoreWidget::kShown && tank->GetStore().GetPanel().GetState() == Panel::kShown;
}

bool Match3FieldShown()
{
    if (!LayerSettled(RifGameFieldWidget::kLayerName))
        return false;
    auto* field = dynamic_cast<RifGameFieldWidget*>(
        Core::guiManager.getLayer(RifGameFieldWidget::kLayerName)->getWidget(RifGameFieldWidget::kWidgetName));
    return field && field->fieldShown;
}

bool HiddenObjectSceneShown()
{
    if (!LayerSettled("ISpyLayer"))
        return false;
    auto* screen = dynamic_cast<ISpyWidget*>(Core::guiManager.getLayer("ISpyLayer")->getWidget("ISpyWidget"));
    return screen && screen->bottomPanel && screen->bottomPanel->state == ISpyWidget::PanelManager::Shown;
}

// One thing the child does once its condition holds; a step with a screen
// measures it (settle, then measure) before the next step.
struct Step {
    std::function<bool()> ready;
    std::function<void()> act;
    int measured = -1;
};

bool TankSettled()
{
    return LayerSettled("TankLayer");
}

void ShowMainMenu()
{
    Core::LuaDoString("ShowMainMenu()");
}

// The steps from the main menu to the screen, measured when asked, and back
// to the menu. The store opens from the tank screen, on which a visit to the
// tank ends when it goes on to the store.
void AddVisit(std::vector<Step>& steps, Screen screen, bool measure, bool onToStore = false)
{
    const int measured = measure ? screen : -1;
    switch (screen) {
    case kMenu:
        steps.push_back({OnMainMenu, [] {}, measured});
        break;
    case kTank:
        steps.push_back({OnMainMenu, [] { SendToMainMenu("Aquarium"); }});
        steps.push_back({TankSettled, onToStore ? std::function<void()>([] {}) : ShowMainMenu, measured});
        break;
    case kStore:
        steps.push_back({TankSettled, [] { PostClick(930, 767 - 655); }});  // the store button
        steps.push_back({StoreAtRest, [] { PostClick(950, 767 - 596); }, measured});  // its close button
        steps.push_back({[] { return ShownStoreState() == StoreWidget::kHidden; }, ShowMainMenu});
        break;
    case kSt150:
        // The busiest sample level with its post effects, as the player's
        // next level.
        steps.push_back({OnMainMenu, [] {
                             gameInfo.setLocalString("Match3:LevelId", "st150");
                             gameInfo.setGlobalBool("ShowPostEffect", true);
                             SendToMainMenu("Play");
                         }});
        steps.push_back({Match3FieldShown, ShowMainMenu, measured});
        break;
    case kMatch3:
    case kHiddenObject:
        steps.push_back({OnMainMenu, [] { SendToMainMenu("Play"); }});
        steps.push_back({screen == kMatch3 ? Match3FieldShown : HiddenObjectSceneShown, ShowMainMenu, measured});
        break;
    case kExtras:
        steps.push_back({OnMainMenu, [] { SendToMainMenu("Extras"); }});
        steps.push_back({[] { return LayerSettled("ExtrasLayer"); },
                         [] { Core::LuaDoString("LeaveExtrasLayer(\"ExtrasLayer\")"); }, measured});
        break;
    default:
        break;
    }
}

// A walk through every screen of a puzzle mode: the tank, on to the store,
// back to the menu, the mode's level, back, the extras screen, back.
std::vector<Step> WalkSteps(Screen puzzle)
{
    std::vector<Step> steps;
    AddVisit(steps, kTank, true, true);
    for (Screen screen : {kStore, puzzle, kExtras})
        AddVisit(steps, screen, true);
    return steps;
}

// The screens a walk visits.
std::vector<Screen> WalkScreens(Screen puzzle)
{
    return {kTank, kStore, puzzle, kExtras};
}

// The steps of a single screen's case.
std::vector<Step> VisitSteps(Screen screen)
{
    std::vector<Step> steps;
    if (screen == kStore)
        AddVisit(steps, kTank, false, true);
    AddVisit(steps, screen, true);
    return steps;
}

// The game's application walking its steps; a measured step's screen is
// measured before the step acts. Prints its results and ends the process
// when the steps are done (nothing saved).
class VisitingApplication : public GameApplication {
public:
    VisitingApplication(int showCommand, bool fullScreen, const std::string& registryKey, std::vector<Step> steps,
                        bool walk)
        : GameApplication(showCommand, fullScreen, registryKey), steps(std::move(steps)), walk(walk)
    {
    }

    void Update(float dt) override
    {
        GameApplication::Update(dt);
        if (++frames > kFrameLimit)
            _exit(2);
        if (!clicked && WaitingLoadScreen()) {
            PostClick(512, 384);  // a click anywhere continues
            clicked = true;
        }
        if (measuring >= 0) {
            Measure();
            return;
        }
        if (next == steps.size()) {
            if (!walk || OnMainMenu())
                Finish();
            return;
        }
        Step& step = steps[next];
        if (!step.ready())
            return;
        if (step.measured >= 0 && !measuredStep) {
            measuring = step.measured;
            reachedAt = WallSeconds();
            measureStart = -1.0;
            return;
        }
        measuredStep = false;
        ++next;
        step.act();
    }

    void DrawFrame() override
    {
        GameApplication::DrawFrame();
        ++drawn;
    }

    // Reads the first measured frame back once its screen is drawn (the
    // load screen's drawing comes after the layers).
    void DrawLoadScreen() override
    {
        GameApplication::DrawLoadScreen();
        if (!checkPicture)
            return;
        checkPicture = false;
        Render::RenderDeviceInterface& device = *Render::device;
        Render::Gl::Device* gl = GameGlDevice();
        pictured = gl && BackBufferShowsPicture(*gl, device.GetBackBufferWidth(), device.GetBackBufferHeight());
    }

private:
    void Measure()
    {
        const double now = WallSeconds();
        if (measureStart < 0.0) {
            if (now - reachedAt < kSettleSeconds)
                return;
            measureStart = now;
            cpuStart = ProcessCpuSeconds();
            mainCpuStart = FrameCounts::ThreadCpuSeconds();
            callsStart = GlCalls();
            drawn = 0;
            checkPicture = true;
            pictured = false;
            return;
        }
        if (now - measureStart < kMeasureSeconds)
            return;
        const double wall = now - measureStart, perFrame = 1.0 / double(std::max(drawn, 1L));
        const std::pair<double, double> calls = GlCalls();
        PrintResultLine(kVisitTag, {double(measuring), 1000.0 * (FrameCounts::ThreadCpuSeconds() - mainCpuStart) * perFrame,
                                    (calls.first - callsStart.first) * perFrame,
                                    (calls.second - callsStart.second) * perFrame, double(drawn) / wall,
                                    100.0 * (ProcessCpuSeconds() - cpuStart) / wall, ResidentMegabytes(),
                                    PeakResidentMegabytes(), GlMegabytes(), HeapMegabytes(), pictured ? 1.0 : 0.0});
        measuring = -1;
        measuredStep = true;
    }

    // After a walk, once the menu has settled for a second: its memory,
    // before and after the heap's free pages go back.
    void Finish()
    {
        if (!walk)
            _exit(0);
        const double now = WallSeconds();
        if (backAt < 0.0)
            backAt = now;
        if (now - backAt < kSettleSeconds)
            return;
        const double resident = ResidentMegabytes(), peak = PeakResidentMegabytes();
        malloc_trim(0);
        PrintResultLine(kWalkTag, {peak, resident, ResidentMegabytes(), GlMegabytes(), HeapMegabytes()});
        _exit(0);
    }

    std::vector<Step> steps;
    const bool walk;
    std::size_t next = 0;
    int frames = 0;
    long drawn = 0;
    bool clicked = false;
    bool checkPicture = false, pictured = false;
    int measuring = -1;
    bool measuredStep = false;  // the current step's screen is measured
    double reachedAt = -1.0, measureStart = -1.0, cpuStart = 0.0, mainCpuStart = 0.0, backAt = -1.0;
    std::pair<double, double> callsStart;
};

// The child of a case: one screen's name, or "walk-match3" / "walk-hidden".
[[noreturn]] void VisitChild(const std::string& visit)
{
    std::vector<Step> steps;
    const bool walk = visit.rfind("walk-", 0) == 0;
    bool hiddenObjectMode = visit == "walk-hidden";
    if (walk)
        steps = WalkSteps(hiddenObjectMode ? kHiddenObject : kMatch3);
    for (int screen = 0; screen < kScreenCount; ++screen)
        if (visit == kScreenNames[screen]) {
            steps = VisitSteps(Screen(screen));
            hiddenObjectMode = screen == kHiddenObject;
        }
    if (steps.empty())
        _exit(4);
    std::vector<std::string> arguments = {"visit-child"};
    if (hiddenObjectMode)
        arguments.push_back("-ISpyMode");
    RunGameChild(arguments, [&](int showCommand, bool fullScreen, const std::string& registryKey) {
        return std::make_unique<VisitingApplication>(showCommand, fullScreen, registryKey, steps, walk);
    });
}

// Each screen's peak of its own case in this run, the largest of its runs.
std::map<int, double>& SingleScreenPeaks()
{
    static std::map<int, double> peaks;
    return peaks;
}

// Adds the figures to the sums, element by element.
void AddFigures(std::vector<double>& sums, const std::vector<double>& figures)
{
    sums.resize(std::max(sums.size(), figures.size()));
    for (std::size_t i = 0; i < figures.size(); ++i)
        sums[i] += figures[i];
}

void ReportSums(benchmark::State& state, const std::string& prefix, const char* const names[], std::size_t count,
                const std::vector<double>& sums)
{
    for (std::size_t i = 0; i < count && i < sums.size(); ++i)
        state.counters[prefix + names[i]] = benchmark::Counter(sums[i], benchmark::Counter::kAvgIterations);
}

// Why a measured screen drew nothing; empty when it drew a picture. The
// child prints, after the figures, 1 when its first measured frame showed a
// picture.
std::string DrewNothing(int screen, const std::vector<double>& figures, bool pictured)
{
    const std::string name = screen >= 0 && screen < kScreenCount ? kScreenNames[screen] : "?";
    if (figures[kDrawsFigure] <= 0.0)
        return "the " + name + " screen made no GL draw call while measured";
    if (!pictured)
        return "the " + name + " screen's measured frame shows no picture (one flat colour)";
    return std::string();
}

// Runs a case's child; hands on each measured screen's figures (by screen)
// and the walk's. False, with the reason, when the child failed, measured
// nothing or a screen it measured drew nothing.
template <class ReadScreen, class ReadWalk>
bool RunVisitChild(const std::string& visit, ReadScreen readScreen, ReadWalk readWalk, std::string& failure)
{
    bool measured = false;
    const bool ended = RunChildReadingResults(
        std::string(kChildOption) + visit, {kVisitTag, kWalkTag},
        [&](std::size_t tag, const std::vector<double>& numbers) {
            if (tag == 0 && numbers.size() == kVisitFigureCount + 2) {
                measured = true;
                const int screen = int(numbers[0]);
                const std::vector<double> figures(numbers.begin() + 1, numbers.end() - 1);
                if (failure.empty())
                    failure = DrewNothing(screen, figures, numbers.back() > 0.0);
                readScreen(screen, figures);
            } else if (tag == 1) {
                readWalk(numbers);
            }
        });
    if (!ended || !measured)
        failure = "the child did not reach its screen";
    return failure.empty();
}

void ScreenVisit(benchmark::State& state, Screen screen)
{
    std::vector<double> sums;
    for (auto _ : state) {
        std::string failure;
        const bool ran = RunVisitChild(
            kScreenNames[screen],
            [&](int, const std::vector<double>& figures) {
                AddFigures(sums, figures);
                double& peak = SingleScreenPeaks()[screen];
                peak = std::max(peak, figures[kPeakFigure]);
            },
            [](const std::vector<double>&) {}, failure);
        if (!ran) {
            state.SkipWithError(failure.c_str());
            return;
        }
    }
    ReportSums(state, "", kVisitFigures, kVisitFigureCount, sums);
}

// The walk's figures on the menu after it, in the order the child prints them.
const char* const kWalkFigures[] = {"peak_mb", "rss_mb", "rss_trimmed_mb", "gl_mb", "heap_mb"};
constexpr std::size_t kWalkFigureCount = sizeof kWalkFigures / sizeof *kWalkFigures;

void EveryScreen(benchmark::State& state, Screen puzzle)
{
    std::map<int, std::vector<double>> screenSums;
    std::vector<double> walkSums;
    for (auto _ : state) {
        bool walked = false;
        std::string failure;
        const bool ran = RunVisitChild(
            puzzle == kHiddenObject ? "walk-hidden" : "walk-match3",
            [&](int screen, const std::vector<double>& figures) { AddFigures(screenSums[screen], figures); },
            [&](const std::vector<double>& figures) {
                walked = figures.size() == kWalkFigureCount;
                AddFigures(walkSums, figures);
            },
            failure);
        if (!ran || !walked) {
            state.SkipWithError(ran ? "the child did not walk every screen" : failure.c_str());
            return;
        }
    }
    for (const auto& [screen, sums] : screenSums)
        ReportSums(state, std::string(kScreenNames[screen]) + "_", kVisitFigures, kVisitFigureCount, sums);
    ReportSums(state, "", kWalkFigures, kWalkFigureCount, walkSums);
    double largest = 0.0;
    for (Screen screen : WalkScreens(puzzle))
        largest = std::max(largest, SingleScreenPeaks()[screen]);
    if (largest > 0.0) {
        state.counters["largest_screen_peak_mb"] = largest;
        state.counters["peak_ratio"] =
            benchmark::Counter(walkSums[0] / largest, benchmark::Counter::kAvgIterations);
    }
}

void Register()
{
    for (int screen = 0; screen < kScreenCount; ++screen)
        benchmark::RegisterBenchmark((std::string("ScreenVisit/") + kScreenNames[screen]).c_str(), ScreenVisit,
                                     Screen(screen))
            ->Unit(benchmark::kSecond)
            ->UseRealTime()
            ->Iterations(2);
    for (Screen puzzle : {kMatch3, kHiddenObject})
        benchmark::RegisterBenchmark(puzzle == kMatch3 ? "EveryScreen/match3_mode" : "EveryScreen/hidden_mode",
                                     EveryScreen, puzzle)
            ->Unit(benchmark::kSecond)
            ->UseRealTime()
            ->Iterations(2);
}

}  // namespace

// The children first, then the cases (BenchMain.h).
int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], kChildOption, std::strlen(kChildOption)) == 0)
            VisitChild(argv[i] + std::strlen(kChildOption));
    Register();
    return RunBenchmarks(argc, argv);
}
