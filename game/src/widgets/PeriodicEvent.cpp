#include "widgets/PeriodicEvent.h"

#include "core/Log.h"
#include "core/math/Random.h"
#include "core/xml/XmlReaders.h"

namespace {

float RequiredFloat(const rapidxml::xml_node<char>* element, const char* name)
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
    : minPeriod(RequiredFloat(element, "min")), maxPeriod(RequiredFloat(element, "max"))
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
        const float period = RandomPeriod();
        ++fired;
        if (period <= 0.0f) {
            timeLeft = 0.0f;
            break;
        }
        timeLeft += period;
    }
    return fired;
}
