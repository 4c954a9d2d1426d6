#include "widgets/PeriodicEvent.h"

#include "core/Log.h"
#include "core/math/Random.h"
#include "core/xml/XmlReaders.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

float RequiredPeriod(const rapidxml::xml_node<char>* element, const char* name)
{
    if (!Xml::HasAttribute(element, name)) {
        Core::LogError(std::string("PeriodicEvent: element \"") + (element ? element->name() : "") +
                       "\" has no attribute \"" + name + "\"; 0 is used");
        return 0.0f;
    }
    return Xml::ReadFloat(element, name);
}

}  // namespace

PeriodicEvent::PeriodicEvent(float period) : timeLeft(period), minPeriod(period), maxPeriod(period) {}

PeriodicEvent::PeriodicEvent(float minimum, float maximum, float firstDelay) : minPeriod(minimum), maxPeriod(maximum)
{
    timeLeft = firstDelay > 0.0f ? firstDelay : RandomPeriod();
}

PeriodicEvent::PeriodicEvent(const rapidxml::xml_node<char>* element)
    : minPeriod(RequiredPeriod(element, "min")), maxPeriod(RequiredPeriod(element, "max"))
{
    timeLeft = Xml::HasAttribute(element, "timeLeft") ? Xml::ReadFloat(element, "timeLeft") : RandomPeriod();
}

float PeriodicEvent::RandomPeriod() const
{
    return minPeriod + Core::RandUnit() * (maxPeriod - minPeriod);
}

int PeriodicEvent::Update(float dt)
{
    timeLeft -= dt;
    int fired = 0;
    while (timeLeft < 0.0f) {
        if (fired == kMostDrawnPeriods)
            return SkipPeriods(fired);
        const float period = RandomPeriod();
        ++fired;
        if (period <= 0.0f) {
            timeLeft = 0.0f;
            break;
        }
        const float before = timeLeft;
        timeLeft += period;
        if (timeLeft == before)  // a period too small to count against the time left
            return SkipPeriods(fired);
    }
    return fired;
}

// The rest of a step that needs more periods than are drawn one by one: whole
// periods of the mean length at once (a period of 1e-10 s from data would
// otherwise fire billions of times, one loop turn each).
int PeriodicEvent::SkipPeriods(int fired)
{
    const double mean = (double(minPeriod) + double(maxPeriod)) / 2.0;
    if (!(mean > 0.0) || !std::isfinite(timeLeft)) {
        timeLeft = 0.0f;
        return fired;
    }
    const double periods = std::ceil(-double(timeLeft) / mean);
    timeLeft = float(std::max(0.0, double(timeLeft) + periods * mean));
    const double total = double(fired) + periods;
    return total < double(std::numeric_limits<int>::max()) ? int(total) : std::numeric_limits<int>::max();
}
