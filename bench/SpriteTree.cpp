// A loaded sprite tree of 1,000 textured sprites (a root and 1,000 children,
// a third of them turned, a third faded) updated and drawn each frame,
// against the same 1,000 quads drawn straight through the render device with
// the texture bound once. Both draw into an offscreen 1024 x 768 window and
// wait for the drawing to finish.

#include "OffscreenDevice.h"
#include "render/Texture.h"
#include "resources/ResourceManager.h"
#include "sprites/Sprite2D.h"
#include "sprites/SpriteLoader.h"
#include "support/DataFolder.h"

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Compares the cost per sprite of the loaded tree with that of bare quads. Place gives both cases
// the same positions; TreeText writes them into XML, which LoadedTree parses and loads before its
// timed loop, while StraightQuads works out its corners inside the loop. Each case needs its
// offscreen device open first and releases the picture's texture before that device goes.
constexpr int kSprites = 1000;
constexpr int kWidth = 1024, kHeight = 768;
const std::string kPicture = std::string(BenchDataFolder()) + "/textures/showcase/ShowcasePin.png";

// The factors scatter the sprites, and the remainders keep x in 0 to 999 and y in 0 to 743: i = 30
// gives 1110 % 1000 = 110 and 1590 % 744 = 102.
FPoint Place(int i)
{
    return FPoint(float((i * 37) % (kWidth - 24)), float((i * 53) % (kHeight - 24)));
}

std::string TreeText()
{
    std::string text = "<Sprite name='root'>";
    for (int i = 0; i < kSprites; ++i) {
        const FPoint at = Place(i);
        text += "<Sprite name='s" + std::to_string(i) + "' texture='" + kPicture + "' x='" + std::to_string(int(at.x)) +
                "' y='" + std::to_string(int(at.y)) + "'";
        // 360 is a multiple of 3, so i % 360 is never 0 here: i = 361 gives 1, and each of these
        // sprites is really turned.
        if (i % 3 == 1)
            text += " rotation='" + std::to_string(i % 360) + "'";
        if (i % 3 == 2)
            text += " alpha='0.5'";
        text += "/>";
    }
    return text + "</Sprite>";
}

void LoadedTree(benchmark::State& state)
{
    OffscreenDevice offscreen(state);
    if (!offscreen.IsOpen())
        return;
    std::string text = TreeText();
    // rapidxml parses in place and needs a terminating zero; its nodes point into this buffer,
    // which must therefore outlive the document.
    std::vector<char> buffer(text.begin(), text.end());
    buffer.push_back('\0');
    rapidxml::xml_document<char> document;
    document.parse<0>(buffer.data());
    SpriteLoader loader;
    std::shared_ptr<Sprite2D> tree = loader.LoadSprite(document.first_node());
    for (auto _ : state) {
        offscreen.BeginFrame();
        tree->Update(0.01f);
        tree->Draw();
        offscreen.EndFrame();
    }
    // Dropped by hand, since the tree would otherwise live until the function returns, after the
    // texture's release.
    tree.reset();
    Core::resourceManager.GetTexture(kPicture)->Release();
    state.SetItemsProcessed(state.iterations() * kSprites);
}

void StraightQuads(benchmark::State& state)
{
    OffscreenDevice offscreen(state);
    if (!offscreen.IsOpen())
        return;
    Render::Texture* texture = Core::resourceManager.GetTexture(kPicture);
    // Uploaded before the loop, so that no timed frame pays for it.
    if (texture->NeedsUpload())
        Core::resourceManager.GetTextureMaker().UploadTexture(texture);
    const float size = float(texture->GetImageRect().width);
    for (auto _ : state) {
        offscreen.BeginFrame();
        texture->Bind(0, 0);
        for (int i = 0; i < kSprites; ++i) {
            const FPoint at = Place(i);
            // Row by row, not around the quad: both corners at y, then both at y + size.
            const math::Vector3 corners[4] = {{at.x, at.y, 0.0f},
                                              {at.x + size, at.y, 0.0f},
                                              {at.x, at.y + size, 0.0f},
                                              {at.x + size, at.y + size, 0.0f}};
            // Alpha 0x80 is 128 / 255, about the tree's 0.5.
            const std::uint32_t colour = i % 3 == 2 ? 0x80FFFFFFu : 0xFFFFFFFFu;
            offscreen.device.DrawQuadAltUV(&corners[0], &corners[1], &corners[2], &corners[3], colour, colour, colour,
                                           colour, 0.0f, 1.0f, 0.0f, 1.0f);
        }
        offscreen.EndFrame();
    }
    texture->Release();
    state.SetItemsProcessed(state.iterations() * kSprites);
}

}  // namespace

BENCHMARK(LoadedTree)->Unit(benchmark::kMillisecond);
BENCHMARK(StraightQuads)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
