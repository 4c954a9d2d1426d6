#pragma once

#include <rapidxml/rapidxml.hpp>

// A timer that fires at random intervals: each period is drawn anew, evenly
// between a minimum and a maximum (the shared 15-bit generator). Also the
// script class "PeriodicEvent".
class PeriodicEvent {
public:
    // A fixed period; the first firing after one period.
    explicit PeriodicEvent(float period);
    // The first firing after firstDelay when it is above 0, else after a random period.
    PeriodicEvent(float minPeriod, float maxPeriod, float firstDelay);
    // The float attributes "min" and "max" (a missing one is logged and
    // reads 0) and "timeLeft", a random period when it is absent.
    explicit PeriodicEvent(const rapidxml::xml_node<char>* element);

    // Advances the timer and answers how often it fired in the step: once for
    // every period needed to bring the time left back to 0 or above. A period
    // of 0 or less cannot do that: the timer then fires once and the step
    // ends with no time left. Past kMostDrawnPeriods firings in one step (or
    // with a period too small to count) the rest are whole periods of the
    // mean length, counted at once; the count stops at the largest int.
    int Update(float dt);
    void SetTimeLeft(float seconds) { timeLeft = seconds; }
    float GetTimeLeft() const { return timeLeft; }
    float GetMinPeriod() const { return minPeriod; }
    float GetMaxPeriod() const { return maxPeriod; }

    static constexpr int kMostDrawnPeriods = 10000;

private:
    // minimum + rand() / 32768 x (maximum - minimum).
    float RandomPeriod() const;
    int SkipPeriods(int fired);

    float timeLeft = 0.0f;
    float minPeriod = 0.0f;
    float maxPeriod = 0.0f;
};
