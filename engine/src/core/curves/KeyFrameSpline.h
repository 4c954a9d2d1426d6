#pragma once

#include <vector>

namespace rapidxml {
template <class Ch> class xml_node;
}

// A Hermite curve over keys that carry their own times; the tangents are
// weighted by the uneven spacing of the keys. Built for float, FPoint and
// math::Vector3 only: the members are defined, and instantiated for those
// three, in KeyFrameSpline.cpp, which keeps this header free of the value
// types.
//
// Use: add all keys, call CalculateGradient once, then evaluate. Adding keys
// later needs another CalculateGradient; closing twice appends the first key
// twice.
template <class T>
class KeyFrameSpline {
public:
    struct Key {
        T value;
        T inGradient;   // used where this key ends a sector
        T outGradient;  // used where this key starts a sector
        float time;
    };

    KeyFrameSpline() = default;
    // Float curves only: the "key" children in document order, each added as
    // addKey(time, x) (a missing attribute reads 0); then, when the attribute
    // "calculateGradient" (default calculateGradientDefault) holds,
    // CalculateGradient("cycled", default cycledDefault).
    KeyFrameSpline(const rapidxml::xml_node<char>& element, bool calculateGradientDefault, bool cycledDefault);

    // Appends a key {value, value, value, time}; keys may come in any order.
    void addKey(float time, const T& value);
    // Drops every key, keeping the storage for the next keys.
    void Clear() { keys.clear(); }
    // Room for that many keys, so that adding them later takes no memory.
    void Reserve(std::size_t count) { keys.reserve(count); }
    // Sorts the keys by time (stable: keys of equal time keep their order of
    // addition) and computes the tangents. Closed: then appends a copy of the
    // first key at time 1. Needs two keys (one when closed).
    void CalculateGradient(bool closed);
    // The curve at the time. Not clamped: before the first key or after the
    // last the first or last sector's cubic is extrapolated. Needs two keys;
    // one key gives its value, none a default T.
    T getGlobalFrame(float time) const;

    const std::vector<Key>& getKeys() const { return keys; }

private:
    std::vector<Key> keys;
};
