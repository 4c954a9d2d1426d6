// The tank screen's design panel ("Design" in the sample Panels.xml) over
// the sample decorations, on the real render device in an offscreen
// 1024 x 768 window.
// "DesignRebuild100": the strip made anew from an inventory of 100 records
// (runs of two equal names), each a decoration built from its description.
// "DesignPanelFrame/1": the panel updated and drawn with 10 stacks, the mouse
// resting on the first ("/0": the mouse away, no shadow) (its enlargement and shadow run every frame once
// hovered: the shadow's target is made at the first hover and drawn again
// each frame). Target: under 16 ms a frame and 0.3 ms of the main thread's
// CPU; reported per frame as "main_cpu_ms".

#include "BenchMain.h"
#include "OffscreenDevice.h"
#include "app/GameBindings.h"
#include "common/XmlFile.h"
#include "core/math/IPoint.h"
#include "core/messages/Message.h"
#include "core/script/LuaRuntime.h"
#include "core/xml/XmlReaders.h"
#include "gui/InputSystemImpl.h"
#include "resources/ResourceManager.h"
#include "state/GameInfo.h"
#include "state/PlayerInfo.h"
#include "support/DataFolder.h"
#include "tankscreen/DecorationBookmarkElement.h"
#include "tankscreen/DesignPanel.h"
#include "widgets/SmoothInsertableList.h"

#include <benchmark/benchmark.h>

#include <ctime>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr float kDesignFrame = 1.0f / 60.0f;

double DesignThreadCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

// records names, each repeated `run` times in a row, cycling through the
// sample decorations.
void FillDesignInventory(int records, int run)
{
    static const char* const kNames[] = {"plant0", "Misc_Rabbit", "Farm_Mill", "Pirate_Chest", "Pirate_Flag",
                                         "Asia_Lantern", "Legend_Statue", "Gold_Castle"};
    std::vector<std::shared_ptr<TankInfo::ItemInfo>>& inventory = gameInfo.GetActivePlayerInfo()->itemInfosBuffer;
    inventory.clear();
    for (int i = 0; i < records; ++i) {
        auto record = std::make_shared<TankInfo::ItemInfo>();
        record->name = kNames[(i / run) % 8];
        record->type = "beauty";
        inventory.push_back(record);
    }
}

class BenchDesignPanel {
public:
    explicit BenchDesignPanel(benchmark::State& state) : device(state), inFolder(BenchDataFolder())
    {
        if (!device.IsOpen())
            return;
        Core::CreateLuaRuntime();
        RegisterGameBindings(Core::GetMainLuaState());
        for (const char* file : {"Resources.xml", "TankPanelsResources.xml", "TankDropResources.xml"})
            Core::resourceManager.LoadResourceFile(file);
        Core::resourceManager.UploadGroup("Tank");
        gameInfo.setGlobalString("Decorations", "Decorations.xml");
        gameInfo.LoadDecorations();
        gameInfo.AddNewPlayer("DesignBench");
        gameInfo.setActivePlayer("DesignBench");
        FillDesignInventory(10, 1);
        file = XmlFile::Open("Panels.xml");
        for (rapidxml::xml_node<>* element = file && file->GetRoot() ? file->GetRoot()->first_node("panel") : nullptr;
             element; element = element->next_sibling("panel"))
            if (Xml::ReadStringOr(element, "name", "") == "Design")
                panel.Load(element);
        panel.AcceptMessage(Message("Set_STATE_APPEARANCE"));
        panel.AcceptMessage(Message("designMode", "up"));
        for (int frame = 0; frame < 60; ++frame)
            panel.Update(kDesignFrame);
    }
    ~BenchDesignPanel()
    {
        if (device.IsOpen())
            Core::DestroyLuaRuntime();
    }

    bool IsOpen() const { return device.IsOpen() && !panel.IsInert(); }

    OffscreenDevice device;
    InFolder inFolder;
    std::shared_ptr<XmlFile> file;
    DesignPanel panel{0};
};

void DesignRebuild100(benchmark::State& state)
{
    BenchDesignPanel screen(state);
    if (!screen.IsOpen())
        return;
    FillDesignInventory(100, 2);
    for (auto _ : state)
        screen.panel.RebuildFromInventory();
}
BENCHMARK(DesignRebuild100)->Unit(benchmark::kMillisecond);

// Argument 1: the mouse rests on the first stack; 0: away from the panel.
void DesignPanelFrame(benchmark::State& state)
{
    BenchDesignPanel screen(state);
    if (!screen.IsOpen())
        return;
    const DesignPanel::DecorationBookmarkElement* first = screen.panel.GetStackHead(0);
    const IPoint over = first && state.range(0) ? first->position.ToIPoint() : IPoint(500, 600);
    Core::inputSystem.OnMouseMove(over.x, 767 - over.y);
    screen.panel.MouseMove(over);
    double cpu = 0.0;
    for (auto _ : state) {
        const double start = DesignThreadCpuSeconds();
        screen.panel.Update(kDesignFrame);
        screen.device.BeginFrame();
        screen.panel.Draw(IPoint(0, 0), 1.0f);
        cpu += DesignThreadCpuSeconds() - start;
        screen.device.EndFrame();
    }
    state.counters["main_cpu_ms"] = benchmark::Counter(cpu * 1000.0, benchmark::Counter::kAvgIterations);
    state.counters["stacks"] = double(screen.panel.GetList()->GetItems().size());
}
BENCHMARK(DesignPanelFrame)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

}  // namespace

QUILLAR_BENCHMARK_MAIN();
