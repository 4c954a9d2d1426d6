// A nuke's blast on the match-3 board: 57 breaking effects (the obstacles
// of the blast's cells, cycling through box, ice, lock, stones, ground and
// granite) and 10 treasure flights to the money panel (9 of gold, one
// artefact), updated and drawn (every layer and the second passes) once a
// 60 Hz frame while the blast's wave sweeps over the debris. Each round is
// the first second after the blast, then it starts again (set-up not
// timed). Arg 0: the breaks as the wave makes them (debris only); arg 1:
// with bursts and spark fans. On the recording device, whose text records
// of every call (cleared each frame) are counted in: the effects' own work
// plus that overhead, not the GPU's. Items are fragments and flying pieces per frame:
// 1 / items_per_second is the cost of one per frame. The target is a
// quarter of the field's 2 ms frame: 0.5 ms a frame.

#include "BenchMain.h"

#include "core/math/Random.h"
#include "match3/Match3Tuning.h"
#include "match3fx/BreakingEffects.h"
#include "match3fx/Match3EffectLayers.h"
#include "match3fx/Match3MoneyPanel.h"
#include "match3fx/Match3MoneyParticle.h"
#include "match3fx/Match3Particle.h"
#include "match3fx/MoneyGivingEffects.h"
#include "render/RecordingRenderDevice.h"
#include "render/Texture.h"
#include "resources/ResourceManager.h"
#include "scene/particles/EffectLibrary.h"
#include "scene/particles/ParticleServices.h"

#include <benchmark/benchmark.h>
#include <rapidxml/rapidxml.hpp>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

using Node = rapidxml::xml_node<char>;

constexpr int kBreaks = 57;
constexpr int kFlights = 10;
constexpr int kFramesPerRound = 60;
constexpr float kFrame = 1.0f / 60.0f;
const std::string kData = QUILLAR_DATA_DIR;

// Every particle system draws one blank dot.
class DotSource : public ParticleTextureSource {
public:
    DotSource() : texture(32, 32, 255) { SetParticleTextureSource(this); }
    ~DotSource() override { SetParticleTextureSource(nullptr); }
    Render::Texture* GetParticleTexture(const std::string&, const std::string&, bool) override { return &texture; }
    void UploadParticleTexture(const std::string&) override {}
    void ReleaseParticleTexture(const std::string&) override {}
    Render::Texture texture;
};

void DeclarePictures()
{
    static bool declared = false;
    if (declared)
        return;
    declared = true;
    for (const char* id : {"Match3BoxFragment", "Match3BoxSplinter", "Match3IceFragment", "Match3LockFragment",
                           "Match3StoneFragment", "Match3GroundFragment", "Match3GraniteFragment", "Match3Spark",
                           "Match3StripTrace", "Match3JewelGold", "Match3Coin", "BubbleBigAlpha"})
        Core::resourceManager.AddTexture(kData + "/textures/match3/" + id + ".png", id, "Bench", true, false);
    Core::resourceManager.AddTexture(kData + "/textures/ArtefactRing.png", "BenchArtefact", "Bench", true, false);
    Core::EffectLibrary::LoadXmlFile(kData + "/effects/Match3Breaking.xml", "Common");
}

struct Blast {
    std::unique_ptr<Match3EffectLayers> layers = std::make_unique<Match3EffectLayers>();
    std::vector<BreakingEffect*> breaks;
    std::vector<NuggetsFlight*> flights;

    int Pieces() const
    {
        std::size_t n = 0;
        for (const BreakingEffect* effect : breaks)
            n += effect->GetParticles().size() + (effect->GetRightSparks() ? effect->GetRightSparks()->GetParticles().size() : 0) +
                 (effect->GetLeftSparks() ? effect->GetLeftSparks()->GetParticles().size() : 0);
        for (const NuggetsFlight* flight : flights)
            n += flight->GetPieces().size();
        return int(n);
    }
};

// The blast's 57 cells: a diamond of radius 5 about (4, 5) on the board.
std::vector<IPoint> BlastCells()
{
    std::vector<IPoint> cells;
    for (int y = 0; y < 11 && int(cells.size()) < kBreaks; ++y)
        for (int x = 0; x < 9 && int(cells.size()) < kBreaks; ++x)
            if (std::abs(x - 4) + std::abs(y - 5) <= 5)
                cells.push_back(IPoint(x, y));
    while (int(cells.size()) < kBreaks)
        cells.push_back(IPoint(4, 5));
    return cells;
}

BreakingEffect* MakeBreak(int kind, const FPoint& corner, Node* root, bool noExtras)
{
    switch (kind % 6) {
    case 0:
        return new BreakingBoxEffect(corner, root->first_node("BreakingBoxEffect"), 3, noExtras);
    case 1:
        return new BreakingIceEffect(corner, root->first_node("BreakingIceEffect"), 2, noExtras, 0.0f);
    case 2:
        return new BreakingLockEffect(corner, root->first_node("BreakingLockEffect"), 2, noExtras, 0.0f);
    case 3:
        return new BreakingStonesEffect(corner, root->first_node("BreakingStonesEffect"), 2, noExtras);
    case 4:
        return new BreakingGroundEffect(corner, root->first_node("BreakingGroundEffect"), noExtras);
    default:
        return new BreakingGraniteGroundEffect(corner, root->first_node("BreakingGraniteGroundEffect"), noExtras);
    }
}

Blast MakeBlast(Node* root, const std::shared_ptr<Match3MoneyPanel>& panel, bool noExtras)
{
    Blast blast;
    const FPoint origin(242, 54);  // a centred 9 x 11 board
    const FPoint target(280, 700);
    const std::vector<IPoint> cells = BlastCells();
    for (int i = 0; i < kBreaks; ++i) {
        const FPoint corner = origin + FPoint(cells[i].x * 60.0f, (10 - cells[i].y) * 60.0f);
        BreakingEffect* effect = MakeBreak(i, corner, root, noExtras);
        blast.breaks.push_back(effect);
        blast.layers->Add(5, effect);
    }
    for (int i = 0; i < kFlights; ++i) {
        const FPoint corner = origin + FPoint(cells[i * 5].x * 60.0f, (10 - cells[i * 5].y) * 60.0f);
        NuggetsFlight* flight =
            i + 1 < kFlights
                ? new NuggetsFlight(panel, corner, target, 25, root->first_node("NuggetsFlight"),
                                    i % 2 ? "doubleGoldParticle" : "goldParticle", *blast.layers)
                : new NuggetsFlight(panel, corner, target, Match3FlightArtefact{"ArtefactRing", "BenchArtefact", 200},
                                    root->first_node("ArtefactFlight"), "", *blast.layers, "");
        blast.flights.push_back(flight);
        blast.layers->Add(6, flight);
    }
    return blast;
}

void DrawAll(Match3EffectLayers& layers)
{
    for (int layer = 0; layer < Match3EffectLayers::kLayerCount; ++layer)
        layers.DrawLayer(layer);
    layers.DrawSecondPass(7);
    layers.DrawSecondPass(6);
}

void NukeBlast(benchmark::State& state)
{
    Render::RecordingRenderDevice device;
    Render::RenderDeviceInterface* previous = Render::device;
    Render::device = &device;
    DotSource dots;
    DeclarePictures();
    std::ifstream file(kData + "/Match3Description.xml", std::ios::binary);
    std::vector<char> text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    text.push_back('\0');
    rapidxml::xml_document<char> document;
    document.parse<0>(text.data());
    Node* root = document.first_node("Match3Description");
    Match3Settings settings;
    settings.Read(root, "Match3Description.xml");
    auto panel = std::make_shared<Match3MoneyPanel>(1);
    Core::SeedRand(5);
    const bool noExtras = state.range(0) == 0;
    Blast blast = MakeBlast(root, panel, noExtras);
    int frame = 0;
    std::int64_t pieces = 0;
    int startPieces = blast.Pieces();
    for (auto _ : state) {
        if (frame == kFramesPerRound) {
            state.PauseTiming();
            blast = MakeBlast(root, panel, noExtras);
            frame = 0;
            state.ResumeTiming();
        }
        const float radius = 60.0f * 5.0f * float(frame) / 20.0f;
        blast.layers->ApplyBlast(1, false, FPoint(512, 384), radius);
        blast.layers->Update(kFrame);
        DrawAll(*blast.layers);
        device.ClearCalls();
        ++frame;
        pieces += blast.Pieces();
    }
    state.SetItemsProcessed(pieces);
    state.counters["pieces_at_start"] = float(startPieces);
    state.counters["pieces_per_frame"] = float(pieces) / float(state.iterations());
    blast = Blast();
    Render::device = previous;
}
BENCHMARK(NukeBlast)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

QUILLAR_BENCHMARK_MAIN();
