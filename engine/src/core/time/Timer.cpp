/*
 * Measures time as differences of counter ticks, and holds the table of game speeds that the speed
 * selector steps through. A stopwatch needs Start before its first reading, and each Pause needs
 * its Resume, since only Resume adds the pause to the ticks left out. The remaining functions pass
 * seeding and sleeping on to the random generator and the platform.
 */
#include "core/time/Timer.h"

#include "core/math/Random.h"
#include "platform/Clock.h"

#include <bitset>
#include <cstdio>

namespace Core {

TimeFactor timeFactor;

namespace {

// Ascending, so that one index step is one speed step; the default index 6 is the factor 1.0.
constexpr float kFactors[] = {0.01f, 0.05f, 0.1f, 0.2f, 0.3f, 0.5f, 1.0f, 3.0f, 10.0f, 30.0f, 100.0f};
constexpr int kFactorCount = sizeof kFactors / sizeof kFactors[0];

float SecondsPerTick()
{
    static const float secondsPerTick = 1.0f / static_cast<float>(Platform::CounterFrequency());
    return secondsPerTick;
}

// Keeps the thread on one processor whose counter it then always reads.
void PinThreadToOneProcessor()
{
    std::uint64_t mask = Platform::GetProcessAffinity() & 0xFFFFFFFFu;
    std::bitset<32> bits(mask);
    // With a single processor there is nothing to choose, and a count of 0 would make the
    // remainder below divide by zero.
    if (mask == 1 || bits.count() <= 1)
        return;
    // Counts set bits from 1: for mask 1010 (binary) and wanted 2, bit 1 lowers it to 1 and bit 3
    // to 0, so bit 3 is taken.
    int wanted = Rand() % static_cast<int>(bits.count()) + 1;
    for (int bit = 0; bit < 32; ++bit) {
        if (bits[bit] && --wanted == 0) {
            Platform::SetThreadAffinity(std::uint64_t{1} << bit);
            return;
        }
    }
}

}  // namespace

Timer::Timer(CounterSource source) : counter(source ? source : &Platform::QueryCounter) {}

std::int64_t Timer::Now() const
{
    return counter();
}

void Timer::Start()
{
    startTicks = Now();
    pausedTicks = 0;
}

void Timer::Pause()
{
    pauseStart = Now();
}

std::int64_t Timer::Resume()
{
    std::int64_t ticks = Now() - pauseStart;
    pausedTicks += ticks;
    return ticks;
}

float Timer::GetTime()
{
    std::int64_t now = Now();
    // Paused ticks move the start forward: start 1000, paused 200 and now 1700 give 500 ticks.
    std::int64_t from = startTicks + pausedTicks;
    double seconds = now >= from ? static_cast<double>(now - from) * SecondsPerTick()
                                 : -(static_cast<double>(from - now) * SecondsPerTick());
    if (!(seconds > 0.0)) {
        PinThreadToOneProcessor();
        return 0.01f;
    }
    return static_cast<float>(seconds);
}

float TimeFactor::GetFactor() const
{
    return kFactors[index];
}

void TimeFactor::Slower()
{
    if (index > 0)
        --index;
}

void TimeFactor::Faster()
{
    if (index < kFactorCount - 1)
        ++index;
}

std::string TimeFactor::ToText() const
{
    char text[32];
    std::snprintf(text, sizeof text, "%0.1f", static_cast<double>(GetFactor()));
    return text;
}

void SeedRandom()
{
    SeedRand(static_cast<unsigned>(Platform::QueryCounter() & 0xFFFFFFFF));
}

void YieldProcessor()
{
    Platform::SleepMilliseconds(0);
}

void SleepMs(int milliseconds)
{
    Platform::SleepMilliseconds(milliseconds);
}

}  // namespace Core
