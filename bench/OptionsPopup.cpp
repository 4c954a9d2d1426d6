// The options popup on the sample data at 60 frames a second.
// "OptionsPopupFrame": the popup open over its aquarium: each frame is the
// widget's update (plants, both fish swimming by the sample behaviours, the
// fish drawn into the aquarium's picture, the sliders) and its drawing
// (water, plants, the fish picture, the dialog, pictures and sliders),
// offscreen and never presented. The goal: under 2 ms of the main thread's
// CPU time.

#include "app/GameBindings.h"
#include "core/math/Random.h"
#include "core/messages/Message.h"
#include "core/script/LuaRuntime.h"
#include "popups/OptionsPopupWidget.h"
#include "resources/ResourceManager.h"
#include "state/GameInfo.h"

#include "BenchMain.h"
#include "OffscreenDevice.h"
#include "support/DataFolder.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr float kOptionsFrame = 1.0f / 60.0f;

// The device, the scripts' state, the fish table and the popup's pictures
// and texts of the sample data, made once for the whole run.
class OptionsPopupData {
public:
    static OptionsPopupData* Get(benchmark::State& state)
    {
        static OptionsPopupData* data = new OptionsPopupData(state);
        if (!data->device.IsOpen()) {
            state.SkipWithError("no offscreen window");
            return nullptr;
        }
        return data;
    }

    void BeginFrame() { device.BeginFrame(); }
    void EndFrame() { device.EndFrame(); }

private:
    explicit OptionsPopupData(benchmark::State& state) : device(state)
    {
        if (!device.IsOpen())
            return;
        Core::SeedRand(63);
        Core::CreateLuaRuntime();
        RegisterGameBindings(Core::GetMainLuaState());
        // The fish swim by the game's own behaviour scripts.
        Core::LuaDoFile("LoadBehaviours.lua");
        for (const char* file : {"Resources.xml", "PopupsResources.xml"})
            Core::resourceManager.LoadResourceFile(file);
        Core::LuaDoString("LoadText('PopupsTexts.xml')\n"
                          "function FishPanelOnScreen(name) end");
        Core::resourceManager.UploadGroup("Popups");
        gameInfo.setGlobalString("Fishes", "fishes.xml");
        gameInfo.setGlobalString("PopupsFilename", "Popups.xml");
        gameInfo.LoadFishes();
    }

    InFolder folder{BenchDataFolder()};
    OffscreenDevice device;
};

std::unique_ptr<OptionsPopupWidget> MakeOpenOptions()
{
    Xml::TiXmlElement element("OptionsPopupWidget");
    element.SetAttribute("name", "OptionsPopupWidget");
    auto popup = std::make_unique<OptionsPopupWidget>("OptionsPopupWidget", element);
    Message request("OptionsPopupLayer", "Init");
    request.getVariables().setString("name", "OptionsPopup");
    request.getVariables().setString("callingLayerName", "TankLayer");
    request.getVariables().setString("callingWidgetName", "TankWidget");
    popup->AcceptMessage(request);
    popup->Update(1.0f);
    return popup;
}

void OptionsPopupFrame(benchmark::State& state)
{
    OptionsPopupData* data = OptionsPopupData::Get(state);
    if (!data)
        return;
    auto popup = MakeOpenOptions();
    auto frame = [&] {
        data->BeginFrame();
        popup->Update(kOptionsFrame);
        popup->Draw();
        data->EndFrame();
    };
    for (int warmUp = 0; warmUp < 60; ++warmUp)
        frame();
    for (auto _ : state)
        frame();
}

}  // namespace

BENCHMARK(OptionsPopupFrame)->Unit(benchmark::kMicrosecond);

QUILLAR_BENCHMARK_MAIN();
