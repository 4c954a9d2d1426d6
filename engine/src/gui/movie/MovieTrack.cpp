/*
 * Turns the keys of a movie element into a curve over progress and reads values from it. Read
 * fills the time-ordered map, Prepare derives the slopes from neighbouring keys, and EvaluateWith
 * finds the two keys around a time and blends them. LoadAngle belongs with EvaluateAngle, since
 * both ends must unwrap neighbouring values the same way. Keys added by hand need a Prepare call
 * before the curve is read.
 */
#include "gui/movie/MovieTrack.h"

#include "core/math/Interpolation.h"
#include "core/math/MathFunctions.h"
#include "core/xml/XmlReaders.h"

#include <cmath>
#include <iterator>
#include <vector>

// For 101 frames the divisor is 100, so a key at t 50 sits at 0.5.
float MoviePlayerTrack::FrameDivisor(int frameCount)
{
    return frameCount > 1 ? float(frameCount - 1) : 1.0f;
}

// Adds or takes off at most one turn: from 350, 10 becomes 370; from 10, 350 becomes -10. A
// difference of exactly 180 is left alone.
float MoviePlayerTrack::Unwrap(float a, float b)
{
    if (a < 180.0f && b - a > 180.0f)
        return b - 360.0f;
    if (a >= 180.0f && a - b > 180.0f)
        return b + 360.0f;
    return b;
}

void MoviePlayerTrack::AddKey(float time, float value, bool isConst, bool isLinear)
{
    TrackKey key;
    key.value = value;
    key.isConst = isConst;
    key.isLinear = isLinear;
    keys.emplace(time, key);  // a time already present keeps its key
}

void MoviePlayerTrack::Read(const Xml::TiXmlElement* element, int frameCount)
{
    keys.clear();
    if (!element)
        return;
    const float divisor = FrameDivisor(frameCount);
    for (const Xml::TiXmlElement* key = element->FirstChildElement("key"); key;
         key = key->NextSiblingElement("key")) {
        const float time = float(Xml::TiReadInt(key, "t")) / divisor;
        AddKey(time, Xml::TiReadFloat(key, "value"), Xml::TiReadStringOr(key, "const", "") == "true",
               Xml::TiReadStringOr(key, "linear", "") == "true");
    }
}

void MoviePlayerTrack::Load(const Xml::TiXmlElement* element, int frameCount)
{
    Read(element, frameCount);
    Prepare(false);
}

void MoviePlayerTrack::LoadAngle(const Xml::TiXmlElement* element, int frameCount)
{
    Read(element, frameCount);
    Prepare(true);
}

void MoviePlayerTrack::Prepare(bool angle)
{
    const size_t n = keys.size();
    if (n < 2)
        return;
    std::vector<float> times;
    std::vector<TrackKey*> k;
    for (auto& entry : keys) {
        times.push_back(entry.first);
        k.push_back(&entry.second);
    }
    auto next = [&](size_t from, size_t to) {  // the value of key `to` seen from key `from`
        return angle ? Unwrap(k[from]->value, k[to]->value) : k[to]->value;
    };

    // First key.
    {
        const float v1 = next(0, 1);
        if (k[0]->isLinear && k[1]->isLinear)
            k[0]->outTangent = (v1 - k[0]->value) / (times[1] - times[0]);
        else if (k[0]->isConst)
            k[0]->outTangent = 0.0f;
        else
            k[0]->outTangent = (v1 - k[0]->value) / 2.0f;
    }
    // Inner keys.
    for (size_t i = 1; i + 1 < n; ++i) {
        const float vi = k[i]->value;
        const float vNext = next(i, i + 1);
        const float vPrevToHere = angle ? Unwrap(k[i - 1]->value, vi) : vi;  // this key seen from the previous one
        const float vPrev = k[i - 1]->value;
        // The next value carried along the chain from the previous key.
        const float chainNext = angle ? vNext + vPrevToHere - vi : vNext;
        // For angles 350, 10, 30 the chain reads 350, 370, 390, so the slope covers 40 degrees,
        // not -320. With times 0, 0.25 and 0.5, s is 80 and each smooth tangent is 0.25 x 80 = 20.
        const float s = (chainNext - vPrev) / (times[i + 1] - times[i - 1]);
        // Smooth tangents are scaled by their segment's length because the Hermite call works on
        // u, which runs from 0 to 1 within the segment. The linear slopes are per unit of time;
        // EvaluateWith draws those segments with LerpFloat and does not read them.
        if (k[i]->isLinear && k[i + 1]->isLinear)
            k[i]->outTangent = (vNext - vi) / (times[i + 1] - times[i]);
        else if (k[i]->isConst)
            k[i]->outTangent = 0.0f;
        else
            k[i]->outTangent = (times[i + 1] - times[i]) * s;
        if (k[i - 1]->isLinear && k[i]->isLinear)
            k[i]->inTangent = (vPrevToHere - vPrev) / (times[i] - times[i - 1]);
        else if (k[i]->isConst)
            k[i]->inTangent = 0.0f;
        else
            k[i]->inTangent = (times[i] - times[i - 1]) * s;
    }
    // Last key.
    {
        const size_t l = n - 1;
        const float vl = next(l - 1, l);
        if (k[l - 1]->isLinear && k[l]->isLinear)
            k[l]->inTangent = (vl - k[l - 1]->value) / (times[l] - times[l - 1]);
        else if (k[l]->isConst)
            k[l]->inTangent = 0.0f;
        else
            k[l]->inTangent = (vl - k[l - 1]->value) / 2.0f;
    }
}

float MoviePlayerTrack::EvaluateWith(float t, bool angle) const
{
    if (keys.empty())
        return emptyValue;
    if (keys.size() == 1)
        return keys.begin()->second.value;
    // Outside the keys the end value holds, returned as written without wrapping an angle.
    if (t < keys.begin()->first)
        return keys.begin()->second.value;
    if (t > keys.rbegin()->first)
        return keys.rbegin()->second.value;

    auto q = keys.upper_bound(t);  // first key after t
    auto p = std::prev(q);          // key at or before t
    // The last segment then serves with u = 1, since no later key exists to close a new one.
    if (q == keys.end()) {          // t is the last key's time
        q = p;
        p = std::prev(q);
    }
    const float u = (t - p->first) / (q->first - p->first);
    const TrackKey& a = p->second;
    const TrackKey& b = q->second;
    const float vq = angle ? Unwrap(a.value, b.value) : b.value;
    float value = (a.isLinear && b.isLinear) ? LerpFloat(a.value, vq, u)
                                             : math::Hermite(a.value, vq, a.outTangent, b.inTangent, u);
    if (angle) {
        value = std::fmod(value, 360.0f);  // not a loop: an infinite value must not hang
        // fmod keeps the sign, so -10 becomes 350 here. A tiny negative such as -0.000001 rounds
        // to 360 in float when the turn is added, which the next check turns into 0.
        if (value < 0.0f)
            value += 360.0f;
        if (value >= 360.0f)
            value = 0.0f;
    }
    return value;
}

float MoviePlayerTrack::Evaluate(float t) const
{
    return EvaluateWith(t, false);
}

float MoviePlayerTrack::EvaluateAngle(float t) const
{
    return EvaluateWith(t, true);
}
