// A 2,000-character paragraph in the sample font "default", wrapped at 900
// pixels and justified: laid out from its source (markup, wrapping,
// measuring), and laid out and drawn in one frame on the render device into
// an offscreen 1024 x 768 surface (the frame waits for the drawing to finish).
// A third case draws the laid-out text again, with its glyph quads cached,
// and a fourth draws an empty text: the cost of the frame itself.

#include "OffscreenDevice.h"
#include "core/files/Files.h"
#include "render/text/Font.h"
#include "render/text/FontDescription.h"
#include "render/text/TText.h"
#include "render/Texture.h"

#include "BenchMain.h"
#include "support/DataFolder.h"

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <memory>
#include <string>

namespace {

constexpr std::size_t kCharacters = 2000;

// Sentences with punctuation, a coloured span and a scaled span, repeated
// to the length.
std::string Paragraph()
{
    const std::string sentence =
        "Fish that are not fed grow hungry, and hungry fish drop no coins; "
        "{color=255;200;0;255}feed them often{} and {scale=1.2}watch{} them grow! ";
    std::string text;
    while (text.size() < kCharacters)
        text += sentence;
    return text.substr(0, kCharacters);
}

// The render device on a hidden window, with the font "default" read from the
// sample data, for the lifetime of the object.
class TextScene {
public:
    explicit TextScene(benchmark::State& state) : offscreen(state)
    {
        if (!offscreen.IsOpen())
            return;
        const std::string previousFolder = Core::GetCurrentDirectoryPath();
        Core::SetCurrentFolder(BenchDataFolder());
        Render::FontDescription font("default");
        font.LoadTxt("font/default", true);
        Render::RegisterFont(font);
        Core::SetCurrentFolder(previousFolder);
        if (!Render::IsFontLoaded("default"))
            state.SkipWithError("the sample font did not load");
    }
    ~TextScene()
    {
        if (Render::IsFontLoaded("default"))
            Render::GetFont("default")->texture->Release();
    }

    // One frame: cleared, the text drawn at the top left, finished.
    void Frame(TText& text)
    {
        offscreen.BeginFrame();
        text.Draw(50, 740);
        offscreen.EndFrame();
    }

    bool Ready() const { return offscreen.IsOpen() && Render::IsFontLoaded("default"); }

private:
    OffscreenDevice offscreen;
};

const char* kAttributes = "width=900 align=width";

void LayOut(benchmark::State& state)
{
    TextScene scene(state);
    if (!scene.Ready())
        return;
    const std::string paragraph = Paragraph();
    int lines = 0;
    for (auto _ : state) {
        TText text(paragraph, kAttributes);
        lines = int(text.GetLines().size());
        benchmark::DoNotOptimize(lines);
    }
    state.counters["lines"] = lines;
    state.SetItemsProcessed(state.iterations() * kCharacters);
}

void LayOutAndDraw(benchmark::State& state)
{
    TextScene scene(state);
    if (!scene.Ready())
        return;
    const std::string paragraph = Paragraph();
    for (auto _ : state) {
        TText text(paragraph, kAttributes);
        scene.Frame(text);
    }
    state.SetItemsProcessed(state.iterations() * kCharacters);
}

void DrawLaidOut(benchmark::State& state)
{
    TextScene scene(state);
    if (!scene.Ready())
        return;
    TText text(Paragraph(), kAttributes);
    for (auto _ : state)
        scene.Frame(text);
    state.SetItemsProcessed(state.iterations() * kCharacters);
}

void EmptyFrame(benchmark::State& state)
{
    TextScene scene(state);
    if (!scene.Ready())
        return;
    TText text;
    for (auto _ : state)
        scene.Frame(text);
}

}  // namespace

// Real time for the drawing cases: it runs on the rasteriser's threads.
BENCHMARK(LayOut)->Unit(benchmark::kMicrosecond);
BENCHMARK(LayOutAndDraw)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(DrawLaidOut)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(EmptyFrame)->Unit(benchmark::kMicrosecond)->UseRealTime();
QUILLAR_BENCHMARK_MAIN()
