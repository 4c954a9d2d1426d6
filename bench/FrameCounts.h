#pragma once

// What the timed frames of a case cost, per frame: "main_cpu_ms" (the CPU
// time of the thread that updates and draws, between Begin and End of each
// frame), "draws" (GL draw calls) and "binds" (textures bound for them),
// the GL counts taken from the construction to the report.

#include "render/RenderDeviceImpl.h"
#include "render/gl/GlDevice.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <ctime>

class FrameCounts {
public:
    explicit FrameCounts(Render::RenderDeviceImpl& device)
        : gl(*device.GetGlDevice()), drawsBefore(gl.GetDrawCallCount()), bindsBefore(gl.GetTextureBindCount())
    {
    }

    static double ThreadCpuSeconds()
    {
        timespec now{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
    }

    void Begin() { frameStart = ThreadCpuSeconds(); }
    void End() { mainCpu += ThreadCpuSeconds() - frameStart; }

    void Report(benchmark::State& state) const
    {
        const double frames = double(std::max<benchmark::IterationCount>(state.iterations(), 1));
        state.counters["main_cpu_ms"] = benchmark::Counter(mainCpu * 1000.0 / frames);
        state.counters["draws"] = benchmark::Counter(double(gl.GetDrawCallCount() - drawsBefore) / frames);
        state.counters["binds"] = benchmark::Counter(double(gl.GetTextureBindCount() - bindsBefore) / frames);
    }

private:
    const Render::Gl::Device& gl;
    std::uint64_t drawsBefore, bindsBefore;
    double frameStart = 0.0, mainCpu = 0.0;
};
