#pragma once

#include <cstdint>
#include <string>

namespace Core {

// A stopwatch over the high-resolution counter, with pauses that do not
// count. Pause and Resume do not nest and are not guarded.
class Timer {
public:
    using CounterSource = std::int64_t (*)();

    // The counter source defaults to the system's; tests pass their own.
    explicit Timer(CounterSource source = nullptr);

    void Start();
    void Pause();
    // Ends the pause; returns its length in counter ticks.
    std::int64_t Resume();

    // Seconds since Start, less the paused time. A reading that is not
    // positive (a counter that stood still or ran backwards) pins the calling
    // thread to one processor and gives 0.01, so a frame never lasts 0 s.
    float GetTime();

private:
    std::int64_t Now() const;

    CounterSource counter;
    std::int64_t startTicks = 0;
    std::int64_t pausedTicks = 0;
    std::int64_t pauseStart = 0;
};

// The game-speed selector: a factor that scales every frame's time step.
class TimeFactor {
public:
    float GetFactor() const;
    void Slower();
    void Faster();
    void Reset() { index = defaultIndex; }
    std::string ToText() const;  // "%0.1f" of the factor

private:
    static constexpr int defaultIndex = 6;
    int index = defaultIndex;
};

extern TimeFactor timeFactor;

// srand-style seed of the shared generator from the counter's low 32 bits.
void SeedRandom();
void YieldProcessor();
void SleepMs(int milliseconds);

}  // namespace Core
