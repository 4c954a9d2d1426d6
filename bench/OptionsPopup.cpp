// The options popup on the sample data at 60 frames a second.
// "OptionsPopupFrame": the popup open over its aquarium: each frame is the
// widget's update (plants, both fish swimming by the sample behaviours, the
// fish drawn into the aquarium's picture, the sliders) and its drawing
// (water, plants, the fish picture, the dialog, pictures and sliders),
// offscreen and never presented. The goal: under 2 ms of the main thread's
// CPU time.

#include "core/messages/Message.h"
#include "popups/OptionsPopupWidget.h"

#include "BenchMain.h"
#include "PopupBenchData.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr float kOptionsFrame = 1.0f / 60.0f;
const PopupBenchSample kOptionsSample{63, {"Resources.xml", "PopupsResources.xml"}, {"PopupsTexts.xml"}, {"Popups"}, true};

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
    PopupBenchData* data = PopupBenchData::Get(state, kOptionsSample);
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
