/*
 * Measures how long the device takes to draw many random blended rectangles. The constructor makes
 * the off-screen target and uploads the texture once, so neither cost enters the timing. Run then
 * draws into the target between BeginRenderToTarget and EndRenderToTarget, and RunAverage repeats
 * it with the same two resources. Render::device must be there from construction to destruction,
 * because the destructor uses it too.
 */
#include "render/FillRateTest.h"

#include "core/math/Color.h"
#include "core/math/FRect.h"
#include "core/math/IRect.h"
#include "core/math/Random.h"
#include "render/DrawHelpers.h"
#include "render/RenderDeviceInterface.h"
#include "render/Texture.h"

#include <ctime>

namespace Core {

namespace {

constexpr int kTargetSize = 512;
constexpr int kTextureSize = 256;

// lo + trunc(rand() / 32768 x (hi - lo)).
int RandomInt(int lo, int hi)
{
    // The cast drops the fraction, so hi itself is not reached: for 100 and 256 a draw of 0.5
    // gives 100 + int(78.0) = 178, and the largest result is 255.
    return lo + int(RandUnit() * float(hi - lo));
}

float RandomFloat(float lo, float hi)
{
    return lo + RandUnit() * (hi - lo);
}

}  // namespace

FillRateTest::FillRateTest()
    : target(Render::device->CreateRenderTarget(kTargetSize, kTargetSize, true, true, true)),
      texture(new Render::Texture(kTextureSize, kTextureSize, 255))
{
    texture->Upload(true);
}

FillRateTest::~FillRateTest()
{
    // The target goes back to the device that made it; the texture gives up its device side before
    // the object is deleted.
    Render::device->DeleteRenderTarget(target);
    texture->Release();
    delete texture;
}

float FillRateTest::Run(int rectangles)
{
    // The clock starts before the target is bound and is read after it is ended, so even a run of
    // 0 rectangles counts both switches.
    const std::clock_t start = std::clock();
    Render::device->BeginRenderToTarget(target, Color::FromRGBA(255, 0, 0, 255));
    Render::device->SetBlendMode(Render::kBlendAlpha);
    for (int i = 0; i < rectangles; ++i) {
        // Corners fall anywhere from 0 to 511, so a rectangle may reach past the target's right or
        // lower edge.
        const int x = RandomInt(0, kTargetSize);
        const int y = RandomInt(0, kTargetSize);
        const int width = RandomInt(100, kTextureSize);
        const int height = RandomInt(100, kTextureSize);
        FRect uv;
        // Both ends are drawn independently, so a span may run backwards.
        uv.xStart = RandomFloat(0.0f, 1.0f);
        uv.xEnd = RandomFloat(0.0f, 1.0f);
        uv.yStart = RandomFloat(0.0f, 1.0f);
        uv.yEnd = RandomFloat(0.0f, 1.0f);
        const int red = RandomInt(0, 255);
        const int green = RandomInt(0, 255);
        const int blue = RandomInt(0, 255);
        Render::PushColor(Color::FromRGBA(uint8_t(red), uint8_t(green), uint8_t(blue), 255));
        Render::PushAlpha(RandomFloat(0.7f, 1.0f));
        texture->DrawRectUVRect(IRect(x, y, width, height), uv);
        // Each push is undone within the same pass, which keeps the colour and alpha stacks from
        // growing with the count.
        Render::PopAlpha();
        Render::PopColor();
    }
    Render::device->EndRenderToTarget();
    return float(std::clock() - start) / float(CLOCKS_PER_SEC);
}

float FillRateTest::RunAverage(int rectangles, int runs)
{
    // Also keeps the mean below from dividing by zero.
    if (runs <= 0)
        return 0.0f;
    float total = 0.0f;
    for (int i = 0; i < runs; ++i)
        total += Run(rectangles);
    return total / float(runs);
}

}  // namespace Core
