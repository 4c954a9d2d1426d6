// A credits page of 150 letters (five lines of thirty) on the sample data's
// letter font and bubble paths, at 60 frames a second: "CreditsPageFrame"
// updates the page and draws its shadow and normal passes (the goal: under
// 5 us a letter, "perLetter"); "drawn:0" updates alone. The page starts
// again whenever it has left, so the frames cover arriving, popping, resting
// and leaving letters. "allocations" counts the heap allocations a frame,
// "pops" the bubbles that burst into droplets a frame (the droplets' list
// of a letter allocates on its first burst only).

#include "extras/CreditsPage.h"
#include "state/GameInfo.h"

#include "core/math/Random.h"
#include "render/text/TText.h"
#include "resources/ResourceManager.h"

#include "AllocationCounter.h"
#include "BenchMain.h"
#include "SampleBench.h"

#include <benchmark/benchmark.h>

#include <rapidxml/rapidxml.hpp>

#include <string>
#include <vector>

namespace {

constexpr float kCreditsBenchFrame = 1.0f / 60.0f;
constexpr int kCreditsBenchLines = 5;
constexpr int kCreditsBenchLetters = 30;  // a line

// An element parsed from text; the document keeps the buffer.
struct CreditsBenchXml {
    explicit CreditsBenchXml(const std::string& text) : buffer(text.begin(), text.end())
    {
        buffer.push_back('\0');
        document.parse<0>(buffer.data());
    }
    std::vector<char> buffer;
    rapidxml::xml_document<char> document;
};

// The letter font, the page's pictures and five lines of thirty letters.
struct CreditsBenchSetUp {
    CreditsBenchSetUp()
    {
        Core::SeedRand(113);
        gameInfo.SetTextSpeed(1.0f);
        for (const char* file : {"Resources.xml", "MainMenuResources.xml", "CreditsResources.xml"})
            Core::resourceManager.LoadResourceFile(file);
        Core::resourceManager.UploadGroup("ForgottenLegend");
        Core::resourceManager.UploadGroup("MainMenu");
        for (int line = 0; line < kCreditsBenchLines; ++line) {
            std::string text;
            for (int letter = 0; letter < kCreditsBenchLetters; ++letter)
                text += char('A' + (letter + line) % 26);
            Core::resourceManager.SetText("CreditsBench" + std::to_string(line),
                                          new TText(text, "font=CreditsLetters28 align=left"));
        }
        CreditsShared().FetchTextures();
    }
};

using CreditsBench = SampleBench<CreditsBenchSetUp>;

void CreditsPageFrame(benchmark::State& state)
{
    CreditsBench* bench = CreditsBench::Get(state);
    if (!bench)
        return;
    CreditsBenchXml content(
        "<info><BubbleInfo><splineStart alpha_scale='6'><key x='80' y='-60'/><key x='260' y='180'/>"
        "<key x='560' y='420'/></splineStart><splineStart alpha_scale='8'><key x='940' y='-60'/>"
        "<key x='620' y='320'/><key x='480' y='440'/></splineStart></BubbleInfo></info>");
    CreditsShared().Load(content.document.first_node());
    std::string pageText = "<page count='" + std::to_string(kCreditsBenchLines) + "'>";
    for (int line = 0; line < kCreditsBenchLines; ++line)
        pageText += "<text id='CreditsBench" + std::to_string(line) + "' x='60' y='" + std::to_string(650 - 110 * line) +
                    "' radius='16'/>";
    pageText += "</page>";
    CreditsBenchXml pageXml(pageText);
    CreditsPage page;
    page.Load(pageXml.document.first_node());
    const bool drawn = state.range(0) != 0;
    long pops = 0;
    auto frame = [&] {
        if (page.GetState() == CreditsPage::kIdle)
            page.Start();
        int whole = 0;
        for (const CreditsLine& line : page.GetLines())
            for (const auto& letter : line.GetLetters())
                whole += letter->GetPopState() == CreditsBubble::kWhole ? 1 : 0;
        bench->BeginFrame();
        page.Update(kCreditsBenchFrame, CreditsShared());
        if (drawn) {
            page.Draw(true, CreditsShared());
            page.Draw(false, CreditsShared());
        }
        bench->EndFrame();
        for (const CreditsLine& line : page.GetLines())
            for (const auto& letter : line.GetLetters())
                whole -= letter->GetPopState() == CreditsBubble::kWhole ? 1 : 0;
        pops += whole > 0 ? whole : 0;
    };
    for (int warmUp = 0; warmUp < 1200; ++warmUp)  // every letter has burst once
        frame();
    pops = 0;
    const long allocationsBefore = BenchAllocations::count.load();
    for (auto _ : state)
        frame();
    const double frames = double(std::max<benchmark::IterationCount>(state.iterations(), 1));
    int letters = 0;
    for (const CreditsLine& line : page.GetLines())
        letters += int(line.GetLetters().size());
    state.counters["letters"] = letters;
    state.counters["perLetter"] = benchmark::Counter(double(state.iterations()) * letters,
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["allocations"] = double(BenchAllocations::count.load() - allocationsBefore) / frames;
    state.counters["pops"] = double(pops) / frames;
}

}  // namespace

BENCHMARK(CreditsPageFrame)->ArgName("drawn")->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

QUILLAR_BENCHMARK_MAIN();
