// Particle effects of 10,000 and 30,000 particles: updating alone, and
// updating plus drawing through the render device on an offscreen 1024 x 768
// surface (waiting for the drawing to finish). The systems hold at most 300
// particles each, so an effect of 10,000 is 34 systems: 33 of 300 and one of
// 100. Items are particles: items_per_second gives the cost per particle,
// which stays the same from the smaller effect to the larger one when the
// cost grows with the count alone.

#include "OffscreenDevice.h"
#include "core/Xml.h"
#include "core/math/Random.h"
#include "render/Texture.h"
#include "scene/particles/EffectLibrary.h"
#include "scene/particles/ParticleEffect.h"
#include "scene/particles/ParticleServices.h"

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kPerSystem = 300;

// One soft 32 x 32 dot for every system.
class DotSource : public ParticleTextureSource {
public:
    DotSource()
    {
        texture.image.width = texture.image.height = 32;
        texture.image.bytesPerPixel = 4;
        texture.image.pixelType = 1;
        texture.image.hasAlpha = true;
        texture.imageWidth = texture.imageHeight = 32;
        SetParticleTextureSource(this);
    }
    ~DotSource() override { SetParticleTextureSource(nullptr); }
    Render::Texture* GetParticleTexture(const std::string&, const std::string&, bool) override { return &texture; }
    void UploadParticleTexture(const std::string&) override {}
    void ReleaseParticleTexture(const std::string&) override {}

    Render::Texture texture;
};

// A system element of the version with `count` particles: a fountain in
// velocity mode over the whole screen, every particle alive at once.
std::string SystemXml(int version, int count)
{
    const std::string common = "numOfParticles=\"" + std::to_string(count) +
                               "\" lifeInitial=\"2\" lifeVariation=\"1\" isVelocity=\"true\" texture=\"dot.png\" "
                               "emitterType=\"rect\" rectWidth=\"900\" rectHeight=\"600\" emitterRange=\"360\"";
    if (version == 1)
        return "<ParticleSystem " + common + "><Param name=\"v\" initial=\"80\" variation=\"40\"/>"
               "<Param name=\"size\" initial=\"5\" variation=\"2\"/>"
               "<Param name=\"alpha\"><spline><key initial=\"255\"/><key initial=\"0\"/></spline></Param>"
               "</ParticleSystem>";
    // Version 2 finds its parameters by name, version 3 by place (x, y, size, angle, v).
    const std::string key0 = "<Key time=\"0\" valueLower=\"", key1 = "<Key time=\"1\" valueLower=\"";
    const std::string v = "<Param name=\"v\">" + key0 + "40\" valueUpper=\"120\"/>" + key1 + "20\" valueUpper=\"60\"/></Param>";
    const std::string size = "<Param name=\"size\">" + key0 + "3\" valueUpper=\"7\"/>" + key1 + "1\" valueUpper=\"2\"/></Param>";
    const std::string alpha = "<Param name=\"alpha\">" + key0 + "255\" valueUpper=\"255\"/>" + key1 + "0\" valueUpper=\"0\"/></Param>";
    const std::string plain = "<Param><Key time=\"0\"/><Key time=\"1\"/></Param>";
    if (version == 2)
        return "<ParticleSystem " + common + ">" + v + size + alpha + "</ParticleSystem>";
    return "<ParticleSystem " + common + ">" + plain + plain + size + plain + v + "</ParticleSystem>";
}

std::unique_ptr<ParticleEffect> MakeEffect(int version, int particles)
{
    std::string xml = "<Effect name=\"bench\">";
    for (int left = particles; left > 0; left -= kPerSystem)
        xml += SystemXml(version, left < kPerSystem ? left : kPerSystem);
    xml += "</Effect>";
    Xml::TiXmlDocument document;
    document.Parse(xml.c_str());
    auto effect = std::make_unique<ParticleEffect>();
    effect->LoadXml(document.RootElement(), version);
    effect->SetPos(FPoint(512, 384));
    Core::SeedRand(1);
    effect->Reset();
    for (int i = 0; i < 60; ++i)
        effect->Update(1.0f / 60);  // past the first births
    return effect;
}

void Update(benchmark::State& state, int version)
{
    const int particles = static_cast<int>(state.range(0));
    DotSource dots;
    std::unique_ptr<ParticleEffect> effect = MakeEffect(version, particles);
    for (auto _ : state)
        effect->Update(1.0f / 60);
    state.SetItemsProcessed(state.iterations() * particles);
}

void UpdateAndDraw(benchmark::State& state, int version)
{
    const int particles = static_cast<int>(state.range(0));
    OffscreenDevice offscreen(state);
    if (!offscreen.IsOpen())
        return;
    {
        DotSource dots;
        std::vector<std::uint8_t> pixels(32 * 32 * 4, 255);
        std::memcpy(Render::SharedPixelBuffer(), pixels.data(), pixels.size());
        dots.texture.Upload(false);
        std::unique_ptr<ParticleEffect> effect = MakeEffect(version, particles);
        for (auto _ : state) {
            offscreen.BeginFrame();
            effect->Update(1.0f / 60);
            effect->Draw();
            offscreen.EndFrame();
        }
        dots.texture.Release();
    }
    state.SetItemsProcessed(state.iterations() * particles);
}

}  // namespace

BENCHMARK_CAPTURE(Update, Ver1, 1)->Arg(10000)->Arg(30000)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(UpdateAndDraw, Ver1, 1)->Arg(10000)->Arg(30000)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Update, Ver2, 2)->Arg(10000)->Arg(30000)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(UpdateAndDraw, Ver2, 2)->Arg(10000)->Arg(30000)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Update, Ver3, 3)->Arg(10000)->Arg(30000)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(UpdateAndDraw, Ver3, 3)->Arg(10000)->Arg(30000)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
