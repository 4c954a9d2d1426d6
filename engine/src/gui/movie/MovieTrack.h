#pragma once

#include "core/Xml.h"

#include <map>

// One key of a movie track: its value and the slopes of the curve arriving
// at it and leaving it.
struct TrackKey {
    float value = 0.0f;
    float inTangent = 0.0f;
    float outTangent = 0.0f;
    bool isConst = false;   // zero slopes: the value rests at the key
    bool isLinear = false;  // straight segments towards neighbouring linear keys
};

// A keyframed value of a cut-scene object over the scene's progress (0 at
// the start, 1 at the end). Keys sit on the scene's grid of frameCount
// frames; between keys the value follows a Hermite curve, or a straight line
// between two linear keys. Angle tracks (degrees) turn the short way round
// and read in [0, 360) between keys.
class MoviePlayerTrack {
public:
    // The "key" children of the element (t, value, const, linear); a key time
    // already present keeps its first key.
    void Load(const Xml::TiXmlElement* element, int frameCount);
    void LoadAngle(const Xml::TiXmlElement* element, int frameCount);

    // Adds a key at a time (used by loading); tangents follow from Prepare.
    void AddKey(float time, float value, bool isConst, bool isLinear);
    void Prepare(bool angle);

    // The value of a track without keys (its element missing or empty).
    void SetEmptyValue(float value) { emptyValue = value; }
    float Evaluate(float t) const;
    float EvaluateAngle(float t) const;

    const std::map<float, TrackKey>& Keys() const { return keys; }

    // The grid divisor of key times: frameCount - 1, or 1 for a grid of fewer
    // than two frames (whose key times would otherwise divide by zero).
    static float FrameDivisor(int frameCount);
    // b carried next to a (within 180 degrees) by a whole turn.
    static float Unwrap(float a, float b);

private:
    void Read(const Xml::TiXmlElement* element, int frameCount);
    float EvaluateWith(float t, bool angle) const;

    std::map<float, TrackKey> keys;
    float emptyValue = 0.0f;
};
