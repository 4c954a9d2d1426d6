// The sample tank background "ForgottenLegend" (a light ray and swaying weeds
// with sprite effects in its layers) with three of its upgrades previewed at
// once (each fading in, pulsing and copied into its render target every
// frame), updated and drawn on the real device offscreen; the argument is
// the number of previews (0: the background alone). The target is under 1 ms
// of CPU a frame.

#include "BenchMain.h"
#include "OffscreenDevice.h"
#include "support/DataFolder.h"

#include "core/messages/Message.h"
#include "resources/ResourceManager.h"
#include "state/GameInfo.h"
#include "tank/TankBackground.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

constexpr float kBackgroundFrame = 1.0f / 60.0f;

void LoadBackgroundPictures()
{
    static bool loaded = false;
    if (loaded)
        return;
    const std::string data = BenchDataFolder();
    for (const char* id : {"TankSand", "TankRock", "TankWeed", "TankPalisadeOld", "TankPalisade", "TankCastle",
                           "TankFrontPlants", "TankLightRay"})
        Core::resourceManager.AddTexture(data + "/textures/" + id + ".png", id, "BenchBackground", false, true);
    gameInfo.setGlobalString("TankBackgrounds", data + "/TankBackgrounds.xml");
    loaded = true;
}

void TankBackgroundWithThreePreviews(benchmark::State& state)
{
    OffscreenDevice offscreen(state);
    if (!offscreen.IsOpen())
        return;
    LoadBackgroundPictures();
    {
        TankBackground background("ForgottenLegend");
        const char* const upgrades[] = {"Palisade", "Columns", "FrontPlants"};
        for (int i = 0; i < state.range(0); ++i) {
            const char* upgrade = upgrades[i];
            Message appear("UpgradeAppear", "ForgottenLegend");
            appear.getVariables().setString("UpgradeName", upgrade);
            background.AcceptMessage(appear);
        }
        for (auto _ : state) {
            background.Update(kBackgroundFrame);
            offscreen.BeginFrame();
            background.Draw();
            offscreen.EndFrame();
        }
    }
}
BENCHMARK(TankBackgroundWithThreePreviews)->Arg(3)->Arg(0)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime();

}  // namespace

QUILLAR_BENCHMARK_MAIN();
