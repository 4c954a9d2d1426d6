#pragma once

// What the first-start performance test asks of the graphics device.
class PerformanceProbe {
public:
    virtual ~PerformanceProbe() = default;
    virtual bool SupportsPixelShader20() = 0;
    virtual bool SupportsVertexShader20() = 0;
    // Sets up the measuring target and texture; Release frees them.
    virtual void Prepare() = 0;
    // Seconds for one run of that many drawing operations.
    virtual float Measure(int operations) = 0;
    virtual void Release() = 0;
    // Texture units the device can use at once.
    virtual int TextureUnits() = 0;
};

// On the first start of an installation (global bool "FirstRun", default
// true) measures the device once and sets the global bools "ShowPostEffect"
// (shader model 2.0, at least 2 texture units and a mean run time below the
// global float "FpsNeed", default 0.05 s) and "UseMultitexturing" (more than
// one texture unit), then clears "FirstRun". Later starts do nothing.
void RunFirstStartPerformanceTest(PerformanceProbe& probe);
// The same with the render device.
void RunFirstStartPerformanceTest();
