// The tank screen's HUD from the sample panels file (Panels.xml) on the real
// render device in an offscreen 1024 x 768 window, without the present; the
// screen's tank is empty (no player, no fish), so that the screen's own work
// is what is measured.
// "TailMessage": one message that nothing names, through the screen's chain
// and tail: the tank and every panel get it (target: under 5 us).
// "HudFrame": the panels of the "Tank" state updated and drawn, as the
// screen does every frame (target: 0.5 ms CPU per frame). Reported per
// frame: "main_cpu_ms", "draws" (GL draw calls) and "panels" (those drawn).
// "HudFrameBusy": the same with a player whose coin counter keeps rolling
// (12345 more coins every second) and the food jar in the hand, shaken
// three times a second above the water (same target).
// "HudFrameRisingTexts": the busy frame with ten rising experience texts on
// screen at all times, advanced and drawn by the rank star panel as the
// screen does (same target).

#include "BenchMain.h"
#include "OffscreenDevice.h"
#include "app/GameBindings.h"
#include "core/messages/Message.h"
#include "core/script/LuaRuntime.h"
#include "core/Xml.h"
#include "gui/InputSystemImpl.h"
#include "render/gl/GlDevice.h"
#include "resources/ResourceManager.h"
#include "state/GameInfo.h"
#include "support/DataFolder.h"
#include "tankscreen/ExperienceStarPanel.h"
#include "tankscreen/TankWidget.h"
#include "widgets/Panel.h"

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <ctime>
#include <memory>
#include <optional>

namespace {

constexpr float kHudFrame = 1.0f / 60.0f;

double HudThreadCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

// The tank screen with its panels shown in the "Tank" state.
class BenchTankScreen {
public:
    explicit BenchTankScreen(benchmark::State& state) : device(state), inFolder(BenchDataFolder())
    {
        if (!device.IsOpen())
            return;
        Core::CreateLuaRuntime();
        RegisterGameBindings(Core::GetMainLuaState());
        Core::LuaDoFile("LoadBehaviours.lua");
        for (const char* file : {"Resources.xml", "Match3PanelsResources.xml", "MainMenuResources.xml",
                                 "TankPanelsResources.xml"})
            Core::resourceManager.LoadResourceFile(file);
        Core::resourceManager.UploadGroup("MainMenu");
        gameInfo.setGlobalString("PanelsFilename", "Panels.xml");
        Xml::TiXmlElement element("TankWidget");
        widget.emplace("TankWidget", element);
        widget->AcceptMessage(Message("SetWidgetState", "Tank"));
        for (int frame = 0; frame < 120; ++frame)
            widget->Update(kHudFrame);
    }
    ~BenchTankScreen()
    {
        if (!device.IsOpen())
            return;
        widget.reset();
        Core::DestroyLuaRuntime();
    }

    bool IsOpen() const { return device.IsOpen(); }

    // The panels' frame as the screen runs it; answers the panels drawn.
    int HudFrame()
    {
        int drawn = 0;
        for (const TankWidget::PanelEntry& entry : widget->GetPanels()) {
            Panel& panel = *entry.panel;
            panel.UpdateContent(kHudFrame);
            if (!panel.stateNames.count("Tank"))
                continue;
            panel.Update(kHudFrame);
            panel.Draw(IPoint(0, 0), 1.0f);
            ++drawn;
        }
        return drawn;
    }

    OffscreenDevice device;
    InFolder inFolder;
    std::optional<TankWidget> widget;
};

// The HUD frame with the counter rolling and the jar shaking.
class BusyHud {
public:
    explicit BusyHud(BenchTankScreen& screen_) : screen(screen_)
    {
        gameInfo.AddNewPlayer("HudBench");
        gameInfo.setActivePlayer("HudBench");
        for (const TankWidget::PanelEntry& entry : screen.widget->GetPanels())
            if (entry.panel->GetName() == "FoodPanel")
                food = entry.panel.get();
        Core::inputSystem.OnMouseMove(500, 300);
        screen.widget->AcceptMessage(Message("food", "up"));
    }
    ~BusyHud() { Core::inputSystem.OnLeftButtonUp(); }

    int Frame()
    {
        if (++frame % 60 == 0)
            gameInfo.setLocalInt("Money", gameInfo.getLocalInt("Money", 0) + 12345);
        if (food && frame % 20 == 0) {
            Core::inputSystem.OnLeftButtonDown();
            food->MouseDown(Core::inputSystem.GetMousePos());
            Core::inputSystem.OnLeftButtonUp();
        }
        return screen.HudFrame();
    }

private:
    BenchTankScreen& screen;
    Panel* food = nullptr;
    int frame = 0;
};

// The busy frame with ten rising experience texts: each one that has risen
// is followed by a new one.
class RisingTexts {
public:
    static constexpr std::size_t kTexts = 10;

    explicit RisingTexts(BenchTankScreen& screen_) : screen(screen_), busy(screen_) {}

    int Frame()
    {
        ExperienceStarPanel* star = screen.widget->GetExperienceStarPanel();
        if (!star)
            return busy.Frame();
        while (star->GetTexts().size() < kTexts) {
            Message text("AddExperienceText");
            text.getVariables().setFPoint("Position", FPoint(100.0f + 80.0f * float(added++ % kTexts), 300.0f));
            text.getVariables().setInt("Exp", 25);
            star->AcceptMessage(text);
        }
        const int drawn = busy.Frame();
        star->UpdateTexts(kHudFrame);
        star->DrawTexts();
        return drawn;
    }

private:
    BenchTankScreen& screen;
    BusyHud busy;
    int added = 0;
};

// Runs the frames, measuring the main thread's CPU time of each.
template <class FrameRun>
void MeasureHudFrames(benchmark::State& state, BenchTankScreen& screen, FrameRun runFrame)
{
    Render::RenderDeviceImpl& device = screen.device.device;
    const std::uint64_t drawsBefore = device.GetGlDevice()->GetDrawCallCount();
    double cpu = 0.0;
    int drawn = 0;
    for (auto _ : state) {
        const double start = HudThreadCpuSeconds();
        screen.device.BeginFrame();
        drawn = runFrame();
        device.EndScreenSpace();
        device.EndScene();
        cpu += HudThreadCpuSeconds() - start;
    }
    glFinish();
    const double frames = double(state.iterations());
    state.counters["main_cpu_ms"] = benchmark::Counter(cpu * 1000.0 / frames);
    state.counters["draws"] =
        benchmark::Counter(double(device.GetGlDevice()->GetDrawCallCount() - drawsBefore) / frames);
    state.counters["panels"] = benchmark::Counter(double(drawn));
}

void TailMessage(benchmark::State& state)
{
    BenchTankScreen screen(state);
    if (!screen.IsOpen())
        return;
    const Message message("BenchNobodysMessage", "data");
    for (auto _ : state)
        screen.widget->AcceptMessage(message);
    state.counters["panels"] = benchmark::Counter(double(screen.widget->GetPanels().size()));
}

void HudFrame(benchmark::State& state)
{
    BenchTankScreen screen(state);
    if (!screen.IsOpen())
        return;
    MeasureHudFrames(state, screen, [&] { return screen.HudFrame(); });
}

void HudFrameBusy(benchmark::State& state)
{
    BenchTankScreen screen(state);
    if (!screen.IsOpen())
        return;
    BusyHud busy(screen);
    MeasureHudFrames(state, screen, [&] { return busy.Frame(); });
}

void HudFrameRisingTexts(benchmark::State& state)
{
    BenchTankScreen screen(state);
    if (!screen.IsOpen())
        return;
    RisingTexts rising(screen);
    MeasureHudFrames(state, screen, [&] { return rising.Frame(); });
}

}  // namespace

BENCHMARK(TailMessage)->Unit(benchmark::kMicrosecond)->MinTime(CaseMinTime(2.0));
BENCHMARK(HudFrame)->Unit(benchmark::kMillisecond)->MinTime(CaseMinTime(3.0));
BENCHMARK(HudFrameBusy)->Unit(benchmark::kMillisecond)->MinTime(CaseMinTime(3.0));
BENCHMARK(HudFrameRisingTexts)->Unit(benchmark::kMillisecond)->MinTime(CaseMinTime(3.0));

QUILLAR_BENCHMARK_MAIN();
