// 30 decorations as a full tank holds them: 10 swaying plants (one 8 x 8
// mesh piece each), 10 with a bubbling effect and 10 plain pictures, updated
// and drawn flat on the real device offscreen. Measured per frame; the
// target is under 1 ms of CPU a frame for the 30, and under 20 us for one
// mesh piece's update and drawing; the piece's sway alone shows the game's
// share apart from the software renderer's fill.

#include "BenchMain.h"
#include "OffscreenDevice.h"
#include "support/DataFolder.h"

#include "decor/Beauty.h"
#include "decor/WaterPlantBeauty.h"
#include "resources/ResourceManager.h"
#include "scene/particles/EffectLibrary.h"

#include "core/math/Random.h"

#include <benchmark/benchmark.h>
#include <rapidxml/rapidxml.hpp>

#include <memory>
#include <string>
#include <vector>

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kEachKind = 10;

const char* const kLooks[] = {
    R"xml(<Weed><baseTex texId="Plant0"/><States><State t="idle">
      <item t="mesh" texId="Plant0" maxShift="6" meshW="8" meshH="8" angle="0"/></State></States>
      <Events><Event eName="EVENT_NORMAL" eComb="idle(4)"/></Events></Weed>)xml",
    R"xml(<Chest><baseTex texId="Pirate_Chest"/><States><State t="idle"><item t="static" texId="Pirate_Chest"/>
      <item t="effect" name="DecorBubbles" x="48" y="40"/></State></States>
      <Events><Event eName="EVENT_NORMAL" eComb="idle(4)"/></Events></Chest>)xml",
    R"xml(<Mill><baseTex texId="Farm_Mill"/><States><State t="idle"><item t="static" texId="Farm_Mill"/></State></States>
      <Events><Event eName="EVENT_NORMAL" eComb="idle(4)"/></Events></Mill>)xml",
};

class Decoration : public Beauty {
public:
    using Beauty::Beauty;
    void MouseUp(const IPoint&) override {}
    void MouseWheel(int) override {}
    int GetCursorState(const IPoint&) override { return 0; }
    bool IsFinished() override { return false; }
};

// The pictures and effects, read from the data folder (the particle systems
// find their pictures from it).
void LoadLooks()
{
    static bool loaded = false;
    if (loaded)
        return;
    const std::string data = BenchDataFolder();
    for (const char* id : {"Plant0", "Pirate_Chest", "Farm_Mill"})
        Core::resourceManager.AddTexture(data + "/textures/" + id + ".png", id, "BenchDecorations", false, true);
    InFolder inData(data);
    Core::EffectLibrary::LoadEffects("effects/Decorations.xml", "Common");
    loaded = true;
}

struct Tank {
    std::vector<std::vector<char>> texts;
    std::vector<std::unique_ptr<rapidxml::xml_document<char>>> documents;
    std::vector<std::unique_ptr<Decoration>> decorations;

    Tank()
    {
        Core::SeedRand(30);
        for (const char* look : kLooks)
            for (int i = 0; i < kEachKind; ++i)
                decorations.push_back(std::make_unique<Decoration>(Parse(look), "beauty", "bench", ""));
        Update(0.0f);
    }
    rapidxml::xml_node<char>* Parse(const char* look)
    {
        texts.emplace_back(look, look + std::char_traits<char>::length(look) + 1);
        documents.push_back(std::make_unique<rapidxml::xml_document<char>>());
        documents.back()->parse<0>(texts.back().data());
        return documents.back()->first_node();
    }
    void Update(float dt)
    {
        for (const auto& decoration : decorations)
            decoration->Update(dt);
    }
    void Draw()
    {
        for (std::size_t i = 0; i < decorations.size(); ++i) {
            Render::device->PushMatrix();
            Render::device->Translate(math::Vector3(float(30 + (i * 97) % 900), float(40 + (i / 10) * 220), 0.0f));
            decorations[i]->Draw();
            Render::device->PopMatrix();
        }
    }
};

// One 8 x 8 mesh piece at (100, 100); the piece keeps nothing of its element.
std::unique_ptr<WaterPlantBeauty> MakeBenchPlant()
{
    char text[] = R"xml(<item t="mesh" texId="Plant0" x="100" y="100" maxShift="6" meshW="8" meshH="8" angle="0"/>)xml";
    rapidxml::xml_document<char> document;
    document.parse<0>(text);
    return std::make_unique<WaterPlantBeauty>(document.first_node());
}

void DecorationsUpdateAndDraw(benchmark::State& state)
{
    OffscreenDevice offscreen(state);
    if (!offscreen.IsOpen())
        return;
    LoadLooks();
    {
        Tank tank;
        for (auto _ : state) {
            tank.Update(kFrame);
            offscreen.BeginFrame();
            tank.Draw();
            offscreen.EndFrame();
        }
    }
    Core::EffectLibrary::ReleaseEffectTextures("DecorBubbles");
}
BENCHMARK(DecorationsUpdateAndDraw)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime();

// One 8 x 8 mesh piece: its sway and its 64 quads, without waiting for the
// GPU, drawn at the argument's percent of its size (1: the software
// renderer fills next to nothing, leaving the submission's cost).
void MeshPieceUpdateAndDraw(benchmark::State& state)
{
    OffscreenDevice offscreen(state);
    if (!offscreen.IsOpen())
        return;
    LoadLooks();
    const std::unique_ptr<WaterPlantBeauty> plant = MakeBenchPlant();
    offscreen.BeginFrame();
    Render::device->PushMatrix();
    Render::device->ScaleUniform(float(state.range(0)) / 100.0f);
    for (auto _ : state) {
        plant->Update(kFrame);
        plant->Draw();
    }
    Render::device->PopMatrix();
    offscreen.EndFrame();
}
BENCHMARK(MeshPieceUpdateAndDraw)->Arg(100)->Arg(1)->Unit(benchmark::kMicrosecond);

// The same piece's own work apart from the device: the sway of its 81 vertices.
void MeshPieceSway(benchmark::State& state)
{
    OffscreenDevice offscreen(state);
    if (!offscreen.IsOpen())
        return;
    LoadLooks();
    const std::unique_ptr<WaterPlantBeauty> plant = MakeBenchPlant();
    for (auto _ : state)
        plant->Update(kFrame);
}
BENCHMARK(MeshPieceSway)->Unit(benchmark::kMicrosecond);

}  // namespace

QUILLAR_BENCHMARK_MAIN();
