/*
 * Interpolates keys at uneven times with Hermite segments. The member functions pass the vector's
 * data to static functions that work on a plain array, so keys stored elsewhere get the same
 * results. Keys are added, then sorted and given tangents by CalculateTangents, then evaluated; a
 * key added afterwards has zero tangents and may be out of order until the next calculation. Only
 * the member version can close a curve, as that adds a key.
 */
#include "core/curves/TimeSpline.h"

#include "core/math/MathFunctions.h"
#include "core/xml/XmlReaders.h"

#include <rapidxml/rapidxml.hpp>

#include <algorithm>

namespace math {

TimeSpline::TimeSpline(const rapidxml::xml_node<char>& node, bool calculate, bool closed)
{
    for (const rapidxml::xml_node<char>* key = node.first_node("key"); key; key = key->next_sibling("key"))
        AddKey(Xml::ReadFloat(key, "time"), Xml::ReadFloat(key, "value"));
    if (calculate)
        CalculateTangents(closed);
}

void TimeSpline::AddKey(float time, float value)
{
    Key key;
    key.value = value;
    key.time = time;
    keys.push_back(key);
}

void TimeSpline::CalculateTangents(bool closed)
{
    SortByTime(keys.data(), keys.size());
    // Sorting comes first so that the earliest key is the one copied. The copy is not sorted in
    // again, so the other keys should not lie after time 1. A second closed call appends another
    // copy.
    if (closed && !keys.empty()) {
        keys.push_back(keys.front());
        keys.back().time = 1.0f;
    }
    ComputeTangents(keys.data(), keys.size());
}

void TimeSpline::CalculateTangents(Key* keys, std::size_t count)
{
    SortByTime(keys, count);
    ComputeTangents(keys, count);
}

void TimeSpline::SortByTime(Key* keys, std::size_t count)
{
    auto earlier = [](const Key& a, const Key& b) { return a.time < b.time; };
    // Keys usually come in order; a stable sort would still take a buffer.
    if (!std::is_sorted(keys, keys + count, earlier))
        std::stable_sort(keys, keys + count, earlier);
}

void TimeSpline::ComputeTangents(Key* keys, std::size_t n)
{
    if (n < 2)
        return;
    keys[0].tangentOut = (keys[1].value - keys[0].value) / 2.0f * (keys[1].time - keys[0].time);
    keys[n - 1].tangentIn = (keys[n - 1].value - keys[n - 2].value) / 2.0f * (keys[n - 1].time - keys[n - 2].time);
    for (std::size_t i = 1; i + 1 < n; ++i) {
        Key& key = keys[i];
        // The mean of the two value steps, shared out by the length of each side. Times 0, 0.2, 1
        // with values 0, 1, 3 give m = 1.5, tangentIn = 0.6 and tangentOut = 2.4; with equal
        // spacing both would be m.
        float m = (key.value - keys[i - 1].value) / 2.0f + (keys[i + 1].value - key.value) / 2.0f;
        float dIn = key.time - keys[i - 1].time;
        float dOut = keys[i + 1].time - key.time;
        float d = dIn + dOut;
        // Three keys at one time (broken data) share the slope evenly.
        key.tangentIn = d != 0.0f ? m * 2.0f * dIn / d : m;
        key.tangentOut = d != 0.0f ? m * 2.0f * dOut / d : m;
    }
}

std::size_t TimeSpline::FindSegment(const Key* keys, std::size_t count, float time, float& local)
{
    std::size_t i = 0;
    // A segment includes its end but not its start, so a time on an inner key belongs to the
    // segment ending there, and a zero-length segment never matches. With keys at 0, 0.5 and 1,
    // time 0.5 gives segment 0 at local 1.
    while (i + 1 < count && !(keys[i].time < time && time <= keys[i + 1].time))
        ++i;
    // Nothing matched: the time is at or before the first key, or after the last. Time 1.2 with
    // those keys gives segment 0 at local 2.4.
    if (i + 1 == count)
        i = 0;
    float span = keys[i + 1].time - keys[i].time;
    // A first segment of zero length (keys at one time) holds its first key.
    local = span != 0.0f ? (time - keys[i].time) / span : 0.0f;
    return i;
}

float TimeSpline::GetValue(float time) const
{
    return ValueAt(keys.data(), keys.size(), time);
}

float TimeSpline::GetDerivative(float time) const
{
    return DerivativeAt(keys.data(), keys.size(), time);
}

float TimeSpline::ValueAt(const Key* keys, std::size_t count, float time)
{
    if (count < 2)
        return count == 0 ? 0.0f : keys[0].value;
    float s;
    std::size_t i = FindSegment(keys, count, time, s);
    return Hermite(keys[i].value, keys[i + 1].value, keys[i].tangentOut, keys[i + 1].tangentIn, s);
}

float TimeSpline::DerivativeAt(const Key* keys, std::size_t count, float time)
{
    if (count < 2)
        return 0.0f;
    float s;
    std::size_t i = FindSegment(keys, count, time, s);
    return HermiteDerivative(keys[i].value, keys[i + 1].value, keys[i].tangentOut, keys[i + 1].tangentIn, s);
}

}  // namespace math
