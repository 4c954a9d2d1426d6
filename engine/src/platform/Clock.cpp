/*
 * Wraps the steady clock, thread sleep and CPU affinity; QueryCounter counts nanoseconds, matching
 * the fixed CounterFrequency, so a difference divided by it gives seconds.
 */
#include "platform/Clock.h"

#include <chrono>
#include <pthread.h>
#include <sched.h>
#include <thread>

namespace Platform {

std::int64_t QueryCounter()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

std::int64_t CounterFrequency()
{
    return 1'000'000'000;
}

void SleepMilliseconds(int milliseconds)
{
    if (milliseconds <= 0)
        std::this_thread::yield();
    else
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

// Bit n stands for CPU n, so CPUs 0 and 2 give 5; CPUs from 64 up are left out, and a failed query
// reports CPU 0 alone.
std::uint64_t GetProcessAffinity()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) != 0)
        return 1;
    std::uint64_t mask = 0;
    for (int cpu = 0; cpu < 64; ++cpu)
        if (CPU_ISSET(cpu, &set))
            mask |= std::uint64_t{1} << cpu;
    return mask;
}

void SetThreadAffinity(std::uint64_t mask)
{
    cpu_set_t set;
    CPU_ZERO(&set);
    for (int cpu = 0; cpu < 64; ++cpu)
        if (mask & (std::uint64_t{1} << cpu))
            CPU_SET(cpu, &set);
    pthread_setaffinity_np(pthread_self(), sizeof set, &set);
}

}  // namespace Platform
