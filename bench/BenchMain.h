#pragma once

// The entry point of every benchmark. SDL, which the engine starts for its
// windows, would otherwise turn SIGINT and SIGTERM into quit events that no
// benchmark reads, so that a run could not be stopped; here the signals keep
// their default action and end the benchmark.

#include <benchmark/benchmark.h>

#include <cstdlib>

// The least time (in seconds) a case with a time of its own runs: that time,
// unless QUILLAR_BENCH_MIN_TIME gives one for every case of the run. A case's
// own MinTime takes precedence over --benchmark_min_time, so that a quick
// run through every case (the CTest check of a run's files) sets this instead.
inline double CaseMinTime(double seconds)
{
    const char* forRun = std::getenv("QUILLAR_BENCH_MIN_TIME");
    return forRun && std::atof(forRun) > 0.0 ? std::atof(forRun) : seconds;
}

// Runs the cases the command line picks; answers the process's exit code.
inline int RunBenchmarks(int argc, char** argv)
{
    setenv("SDL_NO_SIGNAL_HANDLERS", "1", 1);
    ::benchmark::Initialize(&argc, argv);
    if (::benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    ::benchmark::RunSpecifiedBenchmarks();
    ::benchmark::Shutdown();
    return 0;
}

#define QUILLAR_BENCHMARK_MAIN()          \
    int main(int argc, char** argv)       \
    {                                     \
        return RunBenchmarks(argc, argv); \
    }
