#pragma once

// The offscreen device and what a benchmark sets up on the sample data, made
// once for the whole run with the data folder as the working one: the
// resource manager keeps what it compiled and uploaded for the first device
// it served, so a second device would draw with stale GL objects. Left for
// the process's end.
//
// SetUp is made from Get's arguments after the state, only once the window
// is open; it loads what the benchmark draws and keeps what it reads later.
// A program calls Get with one set of argument types (each set would make
// a run of its own).

#include "OffscreenDevice.h"
#include "support/DataFolder.h"

#include <benchmark/benchmark.h>

#include <optional>

template <class SetUp>
class SampleBench {
public:
    // Null (and the benchmark skipped) without an offscreen window.
    template <class... Arguments>
    static SampleBench* Get(benchmark::State& state, const Arguments&... arguments)
    {
        static SampleBench* bench = new SampleBench(state, arguments...);
        if (!bench->device.IsOpen()) {
            state.SkipWithError("no offscreen window");
            return nullptr;
        }
        return bench;
    }

    void BeginFrame() { device.BeginFrame(); }
    void EndFrame() { device.EndFrame(); }
    SetUp& Sample() { return *setUp; }

private:
    template <class... Arguments>
    SampleBench(benchmark::State& state, const Arguments&... arguments) : device(state)
    {
        if (device.IsOpen())
            setUp.emplace(arguments...);
    }

    InFolder folder{BenchDataFolder()};
    OffscreenDevice device;
    std::optional<SetUp> setUp;
};
