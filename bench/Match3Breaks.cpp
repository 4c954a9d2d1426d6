// A nuke's blast on the match-3 board: 57 breaking effects (the obstacles
// of the blast's cells, cycling through box, ice, lock, stones, ground and
// granite) and 10 treasure flights to the money panel (9 of gold, one
// artefact), updated and drawn (every layer and the second passes) once a
// 60 Hz frame while the blast's wave sweeps over the debris. Each round is
// the first second after the blast, then it starts again (set-up not
// timed). First argument 0: the breaks as the wave makes them (debris
// only); 1: with bursts and spark fans. Second argument 0: on the recording
// device, whose text record of every call (cleared each frame) is counted
// in; 1: on the same device with its drawing calls silenced, which leaves
// the effects' own work. Neither measures the GPU. Items are fragments and
// flying pieces as the blast starts (fewer remain as debris falls off):
// 1 / items_per_second is the cost of one per frame. The target is a
// quarter of the field's 2 ms frame: 0.5 ms a frame.

#include "BenchMain.h"
#include "support/DataFolder.h"

#include "core/math/Random.h"
#include "match3board/Match3Tuning.h"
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
const std::string kData = BenchDataFolder();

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

// The recording device with the calls the effects make silenced: it keeps
// the current colour and blend mode and records nothing.
class SilentDevice : public Render::RecordingRenderDevice {
public:
    void Bind(Render::Texture*, int, int) override {}
    void DrawQuadAltUV(const math::Vector3*, const math::Vector3*, const math::Vector3*, const math::Vector3*,
                       std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t, float, float, float,
                       float) override
    {
    }
    void DrawTriangleStrip(VertexBuffer*) override {}
    void SetMatrixMode(int) override {}
    void LoadIdentity() override {}
    void Translate(const math::Vector3&) override {}
    void Rotate(const math::Vector3&, float) override {}
    void Scale(float, float, float) override {}
    void ScaleUniform(float) override {}
    void PushMatrix() override {}
    void PopMatrix() override {}
    void SetBlendMode(int mode) override { blend = mode; }
    int GetBlendMode() override { return blend; }
    void SetCurrentColor(const Color& colour) override { colourArgb = colour.ToARGB(); }
    Color GetCurrentColor() override { return Color::FromARGB(colourArgb); }
    void SetCurrentColorArgb(std::uint32_t argb) override { colourArgb = argb; }
    std::uint32_t GetCurrentColorArgb() override { return colourArgb; }

private:
    int blend = 0;
    std::uint32_t colourArgb = 0xFFFFFFFF;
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

// The layers own the effects (and delete those that finish); pieces is the
// count of fragments, sparks and flying pieces when they were made.
struct Blast {
    std::unique_ptr<Match3EffectLayers> layers = std::make_unique<Match3EffectLayers>();
    std::size_t pieces = 0;
};

std::size_t SparkCount(const std::shared_ptr<Match3SparksManager>& sparks)
{
    return sparks ? sparks->GetParticles().size() : 0;
}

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
        blast.pieces += effect->GetParticles().size() + SparkCount(effect->GetRightSparks()) +
                        SparkCount(effect->GetLeftSparks());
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
        blast.pieces += flight->GetPieces().size();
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
    Render::RecordingRenderDevice recording;
    SilentDevice silent;
    Render::RecordingRenderDevice& device = state.range(1) == 0 ? recording : silent;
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
    }
    state.SetItemsProcessed(state.iterations() * std::int64_t(blast.pieces));
    state.counters["pieces"] = float(blast.pieces);
    blast = Blast();
    Render::device = previous;
}
BENCHMARK(NukeBlast)->Args({0, 0})->Args({1, 0})->Args({0, 1})->Args({1, 1})->Unit(benchmark::kMicrosecond);

}  // namespace

QUILLAR_BENCHMARK_MAIN();
