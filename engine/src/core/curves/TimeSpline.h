#pragma once

#include <cstddef>
#include <vector>

namespace rapidxml {
template <class Ch> class xml_node;
}

namespace math {

// A Hermite curve over keys at arbitrary times, with tangents computed from
// the keys (fades and movements, particle parameters of the first version).
class TimeSpline {
public:
    struct Key {
        float value = 0.0f;
        float time = 0.0f;
        float tangentIn = 0.0f;
        float tangentOut = 0.0f;
    };

    TimeSpline() = default;
    // One key per "key" child, in document order, from its attributes "time"
    // and "value"; then CalculateTangents (closed) when calculate is set.
    TimeSpline(const rapidxml::xml_node<char>& node, bool calculate, bool closed);

    // Appends a key with both tangents 0.
    void AddKey(float time, float value);
    // Sorts the keys by time and computes their tangents. Closed: first appends
    // a copy of the first key at time 1. Needs at least two keys.
    void CalculateTangents(bool closed);
    // The segment holding the time; before the first key or after the last the
    // first segment is extrapolated. One key gives its value, none 0.
    float GetValue(float time) const;
    // The derivative of the same segment with respect to its own parameter [0, 1].
    float GetDerivative(float time) const;

    // The same on `count` keys kept elsewhere (the particles of a system keep
    // theirs side by side in one array): sorting and tangents (open), the
    // value and the derivative.
    static void CalculateTangents(Key* keys, std::size_t count);
    static float ValueAt(const Key* keys, std::size_t count, float time);
    static float DerivativeAt(const Key* keys, std::size_t count, float time);

    std::vector<Key> keys;

private:
    static void SortByTime(Key* keys, std::size_t count);
    // Tangents of keys in time order.
    static void ComputeTangents(Key* keys, std::size_t count);
    // Index of the segment's first key and the local parameter in it; needs two keys.
    static std::size_t FindSegment(const Key* keys, std::size_t count, float time, float& local);
};

}  // namespace math
