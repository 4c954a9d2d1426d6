// The match-3 field's post-effect snapshot on the render device, offscreen at
// 1024 x 768: the field's picture (here one full-screen quad, so that the
// board's own drawing is left out) drawn into the first render target, one
// pass of "PostEffectWaves" per live shock wave, the distortion pass with its
// map, and the finished picture put on the screen; the GL work is waited for
// every frame. The argument is the number of live waves; -1 runs the same
// frame with post effects off (the quad drawn straight to the screen).

#include "OffscreenDevice.h"
#include "match3/RifGameFieldWidget.h"
#include "render/ShaderProgram.h"
#include "render/Texture.h"
#include "state/GameInfo.h"

#include "BenchMain.h"
#include "support/DataFolder.h"

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <cstring>
#include <memory>
#include <string>

namespace {

constexpr int kWidth = 1024, kHeight = 768;

class WhiteTexture : public Render::Texture {
public:
    WhiteTexture()
    {
        image.width = image.height = 1;
        image.bytesPerPixel = 4;
        image.pixelType = 1;
        image.hasAlpha = true;
        Load(std::string());
    }
    void Load(const std::string&) override { std::memset(Render::SharedPixelBuffer(), 0xFF, 4); }
};

// The field with a board of one quad.
class QuadField : public RifGameFieldWidget {
public:
    using RifGameFieldWidget::RifGameFieldWidget;

    void Draw() override
    {
        if (postEffectsEnabled && !drawingSnapshot) {
            DrawPostEffectResult();
            return;
        }
        white->Bind(0, 0);
        const math::Vector3 corners[4] = {{0, 0, 0}, {kWidth, 0, 0}, {0, kHeight, 0}, {kWidth, kHeight, 0}};
        const std::uint32_t colour = 0xFF3060A0;
        Render::device->DrawQuadAltUV(&corners[0], &corners[1], &corners[2], &corners[3], colour, colour, colour,
                                      colour, 0.0f, 1.0f, 0.0f, 1.0f);
    }

    Render::Texture* white = nullptr;
};

std::unique_ptr<Render::ShaderProgramDX9> Shader(const std::string& name)
{
    auto program = std::make_unique<Render::ShaderProgramDX9>(nullptr);
    const std::string folder = std::string(BenchDataFolder()) + "/shaders/";
    program->Load(folder + name + ".vs", folder + name + ".ps");
    program->Create();
    return program;
}

void Snapshot(benchmark::State& state)
{
    OffscreenDevice offscreen(state);
    if (!offscreen.IsOpen())
        return;
    {
        WhiteTexture white;
        white.Upload(true);
        auto waves = Shader("PostEffectWaves");
        auto distortion = Shader("PostEffectDistortion");
        gameInfo.setGlobalBool("ShowPostEffect", true);
        Xml::TiXmlElement element("RifGameFieldWidget");
        QuadField field("RifGameFieldWidget", element);
        field.white = &white;
        field.wavesShader = waves.get();
        field.distortionShader = distortion.get();
        const int waveCount = static_cast<int>(state.range(0));
        field.postEffectsEnabled = waveCount >= 0;
        for (auto _ : state) {
            // Waves that never end, spread over the picture.
            while (static_cast<int>(field.waves.size()) < waveCount)
                field.AddWave(IPoint(200 + 300 * static_cast<int>(field.waves.size() % 3), 384), 0.03f, 1000.0f,
                              300.0f, 0.0f, 1e6f, 2e6f);
            field.RenderPostEffectSnapshot(1.0f / 60.0f);
            offscreen.BeginFrame();
            field.Draw();
            offscreen.EndFrame();
        }
        white.Release();
    }
}

}  // namespace

BENCHMARK(Snapshot)->Arg(-1)->Arg(0)->Arg(1)->Arg(3)->Unit(benchmark::kMillisecond);

QUILLAR_BENCHMARK_MAIN();
