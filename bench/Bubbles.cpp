// 300 bubbles of both worlds, mixed over the four size classes and the four
// types, as a busy screen may hold them: half rise in the interface, half in
// the tank. Measured per frame, reported per bubble: the update alone and
// the update with the drawing, once with every bubble at rest (its rim
// settled, so only the fan's vertices are written) and once with every
// bubble poked each frame (its rim spline rebuilt every frame). The target
// is under 5 us a bubble at rest.

#include "BenchMain.h"
#include "support/DataFolder.h"
#include "OffscreenDevice.h"

#include "fish/Bubble3D.h"
#include "render/RecordingRenderDevice.h"
#include "render/Texture.h"
#include "resources/ResourceManager.h"
#include "widgets/Bubble2D.h"

#include "core/math/Random.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kBubbles = 300;
constexpr float kFrame = 1.0f / 60.0f;

void DeclarePictures()
{
    static bool declared = false;
    if (declared)
        return;
    const std::string data = BenchDataFolder();
    const std::pair<const char*, std::string> pictures[] = {
        {"BubbleBig", "/textures/fish/BubbleBig.png"},
        {"BubbleAverage", "/textures/fish/BubbleAverage.png"},
        {"BubbleSmall", "/textures/fish/BubbleSmall.png"},
        {"BubbleLittle", "/textures/BubbleLittle.png"},
        {"BubbleShadow", "/textures/fish/BubbleShadow.png"}};
    for (const auto& picture : pictures)
        Core::resourceManager.AddTexture(data + picture.second, picture.first, "BenchBubbles", false, false);
    declared = true;
}

struct Bubbles {
    std::vector<std::unique_ptr<Bubble2D>> flat;
    std::vector<std::unique_ptr<Bubble3D>> tank;
    std::vector<math::Vector3> places;  // the tank bubbles are held there, as coins hold theirs

    Bubbles()
    {
        Core::SeedRand(300);
        for (int i = 0; i < kBubbles / 2; ++i) {
            Bubble2D::Record record;
            record.size = i % 4;
            record.type = (i / 4) % 4;
            record.swayMode = i % 2;
            record.position = FPoint(float(20 + (i * 37) % 980), 100.0f);
            flat.push_back(std::make_unique<Bubble2D>(record));
            Bubble3D::Record tankRecord;
            tankRecord.size = i % 4;
            tankRecord.type = (i / 4) % 4;
            tankRecord.shiftType = i % 3;
            tankRecord.pos = math::Vector3(float(20 + (i * 53) % 980), 0.0f, -float((i * 29) % 800));
            tank.push_back(std::make_unique<Bubble3D>(tankRecord));
            places.push_back(tankRecord.pos + math::Vector3(0.0f, 200.0f, 0.0f));
        }
        // Settled: the appearance is over.
        Update(2.0f);
    }
    void Update(float dt)
    {
        for (const auto& bubble : flat)
            bubble->Update(dt);
        for (std::size_t i = 0; i < tank.size(); ++i) {
            tank[i]->SetCenterPos(places[i]);
            tank[i]->Update(dt);
        }
    }
    void Poke()
    {
        for (const auto& bubble : flat)
            bubble->Poke(FPoint(30.0f, 10.0f));
        for (const auto& bubble : tank)
            bubble->Poke(FPoint(-20.0f, 30.0f));
    }
    void Draw()
    {
        for (const auto& bubble : flat)
            bubble->Draw();
        for (const auto& bubble : tank)
            bubble->Draw();
    }
};

void Report(benchmark::State& state)
{
    state.SetItemsProcessed(state.iterations() * kBubbles);
    state.counters["us_per_bubble"] = benchmark::Counter(double(kBubbles) * 1e-6,
                                                          benchmark::Counter::kIsIterationInvariantRate |
                                                              benchmark::Counter::kInvert);
}

// Arg 0: at rest; 1: every bubble poked every frame.
void BubblesUpdate(benchmark::State& state)
{
    Render::RecordingRenderDevice device;
    Render::RenderDeviceInterface* previous = Render::device;
    Render::device = &device;
    DeclarePictures();
    {
        Bubbles bubbles;
        for (auto _ : state) {
            if (state.range(0))
                bubbles.Poke();
            bubbles.Update(kFrame);
        }
    }
    Report(state);
    Render::device = previous;
}
BENCHMARK(BubblesUpdate)->Arg(0)->Arg(1);

void BubblesUpdateAndDraw(benchmark::State& state)
{
    OffscreenDevice offscreen(state);
    if (!offscreen.IsOpen())
        return;
    DeclarePictures();
    {
        Bubbles bubbles;
        for (auto _ : state) {
            if (state.range(0))
                bubbles.Poke();
            bubbles.Update(kFrame);
            offscreen.BeginFrame();
            bubbles.Draw();
            offscreen.EndFrame();
        }
    }
    for (const char* id : {"BubbleBig", "BubbleAverage", "BubbleSmall", "BubbleLittle", "BubbleShadow"})
        Core::resourceManager.GetTexture(id)->Release();
    Report(state);
}
BENCHMARK(BubblesUpdateAndDraw)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

QUILLAR_BENCHMARK_MAIN();
