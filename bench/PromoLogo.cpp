// The main menu's promo logo of the sample panels file on the real render
// device in an offscreen 1024 x 768 window, with multitexturing: the panel's
// per-frame work (UpdateContent, Update, which draws each word's two render
// targets, and DrawContent), without the present. The argument is the number
// of logo words kept of the sample's two ("SEA", "DEMO"), so that the cost of
// one word is the difference. The logo is started again every 4 s of its time,
// outside the measured time, so that arrival, landing and rest are measured.
// Reported per frame: the wall time, "main_cpu_ms" (the CPU time of the
// thread that updates and draws), "draws" (GL draw calls), "allocations"
// (heap allocations) and "words".
#include "AllocationCounter.h"
#include "BenchMain.h"
#include "OffscreenDevice.h"
#include "common/XmlFile.h"
#include "core/math/Random.h"
#include "core/messages/Message.h"
#include "core/xml/XmlReaders.h"
#include "popups/Quillar3DPanel.h"
#include "render/gl/GlDevice.h"
#include "resources/ResourceManager.h"
#include "state/GameInfo.h"
#include "support/DataFolder.h"

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <ctime>
#include <memory>

namespace {

constexpr float kPromoLogoFrame = 1.0f / 60.0f;
constexpr float kPromoLogoRestart = 4.0f;  // seconds of logo time between starts

double PromoLogoCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

// The "Quillar3D" panel element of the panels file with only its first words.
rapidxml::xml_node<>* PromoLogoElement(const XmlFile& panels, int words)
{
    rapidxml::xml_node<>* root = panels.GetRoot();
    for (auto* panel = root ? root->first_node("panel") : nullptr; panel; panel = panel->next_sibling("panel")) {
        if (Xml::ReadStringOr(panel, "name", "") != "Quillar3D")
            continue;
        auto* word = panel->first_node("logoWord");
        for (int kept = 0; word && kept < words; ++kept)
            word = word->next_sibling("logoWord");
        while (word) {
            auto* next = word->next_sibling("logoWord");
            panel->remove_node(word);
            word = next;
        }
        return panel;
    }
    return nullptr;
}

void PromoLogoFrame(benchmark::State& state)
{
    OffscreenDevice offscreen(state);
    if (!offscreen.IsOpen())
        return;
    InFolder inFolder(BenchDataFolder());
    Core::resourceManager.LoadResourceFile("MainMenuResources.xml");
    Core::resourceManager.UploadGroup("MainMenu");
    gameInfo.setGlobalBool("UseMultitexturing", true);
    gameInfo.AddNewPlayer("Bench");
    gameInfo.setActivePlayer("Bench");
    Core::SeedRand(17);
    XmlFile panels("Panels.xml");
    const rapidxml::xml_node<>* element = PromoLogoElement(panels, int(state.range(0)));
    if (!element) {
        state.SkipWithError("Panels.xml has no \"Quillar3D\" panel");
        return;
    }
    auto logo = std::make_unique<Quillar3DPanel>();
    logo->Load(element);
    const Message start("Init", "Quillar3DPanel");
    logo->AcceptMessage(start);

    Render::RenderDeviceImpl& device = offscreen.device;
    const std::uint64_t drawsBefore = device.GetGlDevice()->GetDrawCallCount();
    double cpu = 0.0;
    long allocations = 0;
    float sinceStart = 0.0f;
    for (auto _ : state) {
        sinceStart += kPromoLogoFrame;
        if (sinceStart > kPromoLogoRestart) {
            logo->AcceptMessage(start);
            sinceStart = 0.0f;
        }
        const long allocationsStart = BenchAllocations::count.load();
        const double begin = PromoLogoCpuSeconds();
        logo->UpdateContent(kPromoLogoFrame);
        logo->Update(kPromoLogoFrame);
        offscreen.BeginFrame();
        logo->DrawContent(IPoint(), 1.0f);
        device.EndScreenSpace();
        device.EndScene();
        cpu += PromoLogoCpuSeconds() - begin;
        allocations += BenchAllocations::count.load() - allocationsStart;
    }
    glFinish();
    const double frames = double(state.iterations());
    state.counters["main_cpu_ms"] = benchmark::Counter(cpu * 1000.0 / frames);
    const std::uint64_t draws = device.GetGlDevice()->GetDrawCallCount() - drawsBefore;
    state.counters["draws"] = benchmark::Counter(double(draws) / frames);
    state.counters["allocations"] = benchmark::Counter(double(allocations) / frames);
    state.counters["words"] = benchmark::Counter(double(logo->GetWords().size()));
    logo.reset();
    Core::resourceManager.ReleaseAllTextures();
}

}  // namespace

BENCHMARK(PromoLogoFrame)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->MinTime(CaseMinTime(5.0));

QUILLAR_BENCHMARK_MAIN();
