#pragma once

#include <cstdint>

namespace Platform {

// The high-resolution counter: monotonic ticks and their rate.
std::int64_t QueryCounter();
std::int64_t CounterFrequency();

void SleepMilliseconds(int milliseconds);  // 0 yields the processor

// The processors this process may run on (bit i = processor i), and pinning
// the calling thread to the given ones.
std::uint64_t GetProcessAffinity();
void SetThreadAffinity(std::uint64_t mask);

}  // namespace Platform
