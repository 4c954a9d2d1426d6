#pragma once

#include <vector>

// A Hermite spline over evenly spaced keys: with n keys the global parameter
// [0, 1] is cut into n - 1 sectors of equal length. Built for float (the
// script class "Spline"), FPoint and math::Vector3 only: the members are
// defined, and instantiated for those three, in SplinePath.cpp, which keeps
// this header free of the value types.
template <class T>
class SplinePath {
public:
    // Appends a key whose value and gradient are both the value.
    void addKey(const T& value);
    // Gradients from the neighbouring keys (central differences inside; one-sided
    // at the ends of an open spline). Closed: appends a copy of the first key so
    // that the spline returns to it. Returns the number of sectors.
    int CalculateGradient(bool closed);
    // The spline at t in [0, 1]; the last key's value from t = 1 on, the first
    // key's value far below 0, a default T without keys.
    T getGlobalFrame(float t) const;
    // Within one sector, x in [0, 1]. Sectors outside the spline hold the
    // nearest key's value (and give a zero gradient).
    T getFrame(int sector, float x) const;
    T getGradient(int sector, float x) const;
    void Clear() { keys.clear(); }
    // Room for that many keys, so that adding them later takes no memory.
    void Reserve(std::size_t count) { keys.reserve(count); }
    // Number of keys - 1; -1 without keys.
    int getSectors() const { return static_cast<int>(keys.size()) - 1; }

private:
    struct Key {
        T value;
        T gradient;
    };

    // The nearest key's value for a sector outside the spline.
    const T* HeldValue(int sector) const;

    std::vector<Key> keys;
};
