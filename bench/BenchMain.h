#pragma once

// The entry point of every benchmark. SDL, which the engine starts for its
// windows, would otherwise turn SIGINT and SIGTERM into quit events that no
// benchmark reads, so that a run could not be stopped; here the signals keep
// their default action and end the benchmark.

#include <benchmark/benchmark.h>

#include <cstdlib>

#define QUILLAR_BENCHMARK_MAIN()                              \
    int main(int argc, char** argv)                           \
    {                                                         \
        setenv("SDL_NO_SIGNAL_HANDLERS", "1", 1);             \
        ::benchmark::Initialize(&argc, argv);                 \
        if (::benchmark::ReportUnrecognizedArguments(argc, argv)) \
            return 1;                                         \
        ::benchmark::RunSpecifiedBenchmarks();                \
        ::benchmark::Shutdown();                              \
        return 0;                                             \
    }
