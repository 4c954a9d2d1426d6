/*
 * Times the graphics device on the first start and turns the result into two stored switches for
 * effects. The version without arguments wraps the render device in a probe and passes it to the
 * other, which asks its questions only through that interface. Preparing must come before
 * measuring, and releasing ends it.
 */
#include "app/PerformanceTest.h"

#include "common/TextConversions.h"
#include "core/Log.h"
#include "render/FillRateTest.h"
#include "render/RenderDeviceInterface.h"
#include "state/GameInfo.h"

#include <memory>

namespace {

constexpr int kWarmUpOperations = 1000;
constexpr int kMeasuredOperations = 2000;
constexpr int kMeasuredRuns = 4;

class DeviceProbe : public PerformanceProbe {
public:
    bool SupportsPixelShader20() override { return Render::device->SupportsPixelShader(2, 0); }
    bool SupportsVertexShader20() override { return Render::device->SupportsVertexShader(2, 0); }
    void Prepare() override { test = std::make_unique<Core::FillRateTest>(); }
    float Measure(int operations) override { return test ? test->Run(operations) : 0.0f; }
    void Release() override { test.reset(); }
    int TextureUnits() override { return Render::device->GetMaxSimultaneousTextures(); }

private:
    std::unique_ptr<Core::FillRateTest> test;
};

}  // namespace

void RunFirstStartPerformanceTest(PerformanceProbe& probe)
{
    if (!gameInfo.getGlobalBool("FirstRun", true))
        return;
    const bool shaders = probe.SupportsPixelShader20() && probe.SupportsVertexShader20();
    bool fast = false;
    if (shaders) {
        probe.Prepare();
        // The time of this run is dropped, so the costs of first use stay out of the mean.
        probe.Measure(kWarmUpOperations);
        float total = 0.0f;
        for (int run = 0; run < kMeasuredRuns; ++run)
            total += probe.Measure(kMeasuredOperations);
        const float mean = total / float(kMeasuredRuns);
        // A smaller time is better: a mean of 0.04 s passes the default limit, exactly 0.05 s does
        // not.
        fast = gameInfo.getGlobalFloat("FpsNeed", 0.05f) > mean;
        Core::htmlLog.WriteColored("Performance Test: " + FloatToString(mean) + " sec", "blue");
        probe.Release();
    } else {
        Core::htmlLog.WriteColored("Shader Model 2.0 not supported", "blue");
    }
    const int units = probe.TextureUnits();
    Core::htmlLog.WriteColored("Max texture units supported: " + IntToString(units), "blue");
    gameInfo.setGlobalBool("ShowPostEffect", shaders && units >= 2 && fast);
    // Depends on the texture units alone, so it can be on when the shaders are missing.
    gameInfo.setGlobalBool("UseMultitexturing", units > 1);
    gameInfo.setGlobalBool("FirstRun", false);
}

void RunFirstStartPerformanceTest()
{
    // Leaves "FirstRun" set, so the test waits for a start that has a device.
    if (!Render::device)
        return;
    DeviceProbe probe;
    RunFirstStartPerformanceTest(probe);
}
