#include "core/curves/KeyFrameSpline.h"

#include "core/Log.h"
#include "core/curves/HermiteSegment.h"
#include "core/math/FPoint.h"
#include "core/math/MathFunctions.h"
#include "core/math/Vector3.h"
#include "core/xml/XmlReaders.h"

#include <rapidxml/rapidxml.hpp>

#include <algorithm>
#include <cmath>
#include <string>

namespace {

// The quotient, or 0 where it would be infinite or NaN (keys of equal time).
float RatioOrZero(float numerator, float denominator)
{
    if (denominator == 0.0f)
        return 0.0f;
    float ratio = numerator / denominator;
    return std::isfinite(ratio) ? ratio : 0.0f;
}

// Ascending time; a key whose time is NaN sorts after every other key, which
// keeps the order strict for the sort.
template <class Key>
bool Earlier(const Key& a, const Key& b)
{
    if (std::isnan(a.time))
        return false;
    return std::isnan(b.time) || a.time < b.time;
}

}  // namespace

template <class T>
void KeyFrameSpline<T>::addKey(float time, const T& value)
{
    keys.push_back({value, value, value, time});
}

template <class T>
void KeyFrameSpline<T>::CalculateGradient(bool closed)
{
    // Keys mostly come in order: sorting them anyway would take a buffer.
    if (!std::is_sorted(keys.begin(), keys.end(), Earlier<Key>))
        std::stable_sort(keys.begin(), keys.end(), Earlier<Key>);
    if (closed && !keys.empty()) {
        keys.push_back(keys.front());
        keys.back().time = 1.0f;
    }
    std::size_t n = keys.size();
    if (n < 2)
        return;
    keys[0].outGradient = (keys[1].value - keys[0].value) * 0.5f * (keys[1].time - keys[0].time);
    keys[n - 1].inGradient = (keys[n - 1].value - keys[n - 2].value) * 0.5f * (keys[n - 1].time - keys[n - 2].time);
    for (std::size_t j = 1; j + 1 < n; ++j) {
        T g = (keys[j + 1].value - keys[j - 1].value) * 0.5f;
        float span = keys[j + 1].time - keys[j - 1].time;
        float a = RatioOrZero(keys[j].time - keys[j - 1].time, span);
        float b = RatioOrZero(keys[j + 1].time - keys[j].time, span);
        keys[j].inGradient = g * 2.0f * a;
        keys[j].outGradient = g * 2.0f * b;
    }
}

template <class T>
T KeyFrameSpline<T>::getGlobalFrame(float time) const
{
    std::size_t n = keys.size();
    if (n == 0)
        return T();
    if (n == 1)
        return keys[0].value;
    // The first sector whose end is not before the time; the last sector
    // after every key. The comparison is written so that a NaN time stays in
    // the first sector.
    std::size_t i = 0;
    while (i + 2 < n && time > keys[i + 1].time)
        ++i;
    const Key& start = keys[i];
    const Key& end = keys[i + 1];
    float s = RatioOrZero(time - start.time, end.time - start.time);
    return HermiteSegment(start.value, end.value, start.outGradient, end.inGradient, s);
}

template <>
KeyFrameSpline<float>::KeyFrameSpline(const rapidxml::xml_node<char>& element, bool calculateGradientDefault,
                                      bool cycledDefault)
{
    for (const rapidxml::xml_node<char>* key = element.first_node("key"); key; key = key->next_sibling("key"))
        addKey(Xml::ReadFloat(key, "time"), Xml::ReadFloat(key, "x"));
    if (!Xml::ReadBoolOr(&element, "calculateGradient", calculateGradientDefault))
        return;
    bool cycled = Xml::ReadBoolOr(&element, "cycled", cycledDefault);
    if (keys.size() < (cycled ? 1u : 2u))
        Core::LogError("KeyFrameSpline <" + std::string(element.name(), element.name_size()) + ">: " +
                       std::to_string(keys.size()) + " keys are too few for a curve");
    CalculateGradient(cycled);
}

template class KeyFrameSpline<float>;
template class KeyFrameSpline<FPoint>;
template class KeyFrameSpline<math::Vector3>;
