// The fish atlas popup on the sample data at 60 frames a second.
// "SlidingFishPage": the popup open on a kind's page and always sliding to
// the next kind ("Right" again as soon as a slide ends): each frame is the
// widget's update (both pages' fish placed and turned) and its drawing (the
// dialog, both pages with their texts and fish). The goal: under 3 ms of the
// main thread's CPU time. Under Mesa's software renderer the drawing's share
// includes the vertex work a graphics card would do.

#include "core/math/Random.h"
#include "core/messages/Message.h"
#include "core/script/LuaRuntime.h"
#include "core/xml/XmlReaders.h"
#include "extras/FishAtlasPopupWidget.h"
#include "resources/ResourceManager.h"
#include "state/GameInfo.h"

#include "BenchMain.h"
#include "OffscreenDevice.h"
#include "support/DataFolder.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// The device, the scripts' state, the fish table and the popup's pictures,
// texts and models of the sample data, made once for the whole run (the
// resource manager keeps what it uploaded for the first device it served).
class AtlasPopupData {
public:
    static AtlasPopupData* Get(benchmark::State& state)
    {
        static AtlasPopupData* data = new AtlasPopupData(state);
        if (!data->device.IsOpen()) {
            state.SkipWithError("no offscreen window");
            return nullptr;
        }
        return data;
    }

    void BeginFrame() { device.BeginFrame(); }
    void EndFrame() { device.EndFrame(); }

private:
    explicit AtlasPopupData(benchmark::State& state) : device(state)
    {
        if (!device.IsOpen())
            return;
        Core::SeedRand(65);
        Core::CreateLuaRuntime();
        for (const char* file : {"Resources.xml", "PopupsResources.xml", "FishAtlasPopupResources.xml"})
            Core::resourceManager.LoadResourceFile(file);
        Core::LuaDoString("LoadText('PopupsTexts.xml') LoadText('FishAtlasPopupTexts.xml')\n"
                          "function FishPanelOnScreen(name) end");
        for (const char* group : {"Popups", "FishAtlasPopup"})
            Core::resourceManager.UploadGroup(group);
        gameInfo.setGlobalString("Fishes", "fishes.xml");
        gameInfo.setGlobalString("StoreFilename", "Store.xml");
        gameInfo.setGlobalString("PopupsFilename", "Popups.xml");
        gameInfo.LoadFishes();
    }

    InFolder folder{BenchDataFolder()};
    OffscreenDevice device;
};

// The popup as the menu opens it, on the first kind's page at full size.
std::unique_ptr<FishAtlasPopupWidget> MakeOpenPopup()
{
    Xml::TiXmlElement element("FishAtlasPopupWidget");
    element.SetAttribute("name", "FishAtlasPopupWidget");
    auto popup = std::make_unique<FishAtlasPopupWidget>("FishAtlasPopupWidget", element);
    Message request(FishAtlasPopupWidget::kLayerName, "Init");
    request.getVariables().setString("name", FishAtlasPopupWidget::kPopupName);
    request.getVariables().setString("callingLayerName", "TankLayer");
    request.getVariables().setString("callingWidgetName", "TankWidget");
    popup->AcceptMessage(request);
    Message up("FishAtlasRowButton", "Up");
    up.getVariables().setInt("id", 0);
    popup->AcceptMessage(up);
    popup->Update(1.0f);
    return popup;
}

void SlidingFishPage(benchmark::State& state)
{
    AtlasPopupData* data = AtlasPopupData::Get(state);
    if (!data)
        return;
    auto popup = MakeOpenPopup();
    int slides = 0;
    auto frame = [&] {
        if (!popup->content.sliding) {
            popup->AcceptMessage(Message("FishAtlasPopupRight", "up"));
            ++slides;
        }
        data->BeginFrame();
        popup->Update(kFrame);
        popup->Draw();
        data->EndFrame();
    };
    for (int warmUp = 0; warmUp < 60; ++warmUp)
        frame();
    slides = 0;
    for (auto _ : state)
        frame();
    state.counters["slides"] = double(slides);
}

}  // namespace

BENCHMARK(SlidingFishPage)->Unit(benchmark::kMicrosecond);

QUILLAR_BENCHMARK_MAIN();
