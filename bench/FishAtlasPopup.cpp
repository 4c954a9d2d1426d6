// The fish atlas popup on the sample data at 60 frames a second.
// "SlidingFishPage": the popup open on a kind's page and always sliding to
// the next kind ("Right" again as soon as a slide ends): each frame is the
// widget's update (both pages' fish placed and turned) and its drawing (the
// dialog, both pages with their texts and fish). The goal: under 3 ms of the
// main thread's CPU time. Under Mesa's software renderer the drawing's share
// includes the vertex work a graphics card would do.

#include "core/messages/Message.h"
#include "core/xml/XmlReaders.h"
#include "extras/FishAtlasPopupWidget.h"

#include "BenchMain.h"
#include "PopupBenchData.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr float kFrame = 1.0f / 60.0f;
const PopupBenchSample kAtlasSample{65,
                                    {"Resources.xml", "PopupsResources.xml", "FishAtlasPopupResources.xml"},
                                    {"PopupsTexts.xml", "FishAtlasPopupTexts.xml"},
                                    {"Popups", "FishAtlasPopup"},
                                    false};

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
    PopupBenchData* data = PopupBenchData::Get(state, kAtlasSample);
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
