/*
 * Interpolates evenly spaced keys of several value types with Hermite segments. After addKey,
 * CalculateGradient sets the gradients from neighbouring values; getGlobalFrame then maps a
 * parameter over the whole spline to a sector and a local x and hands them to getFrame. getFrame
 * and getGradient share HeldValue to detect sectors outside the spline. Adding keys later requires
 * new gradients, and each closed calculation appends another key.
 */
#include "core/curves/SplinePath.h"

#include "core/curves/HermiteSegment.h"
#include "core/math/FPoint.h"
#include "core/math/MathFunctions.h"
#include "core/math/Vector3.h"

#include <cmath>

namespace {

// The Hermite segment's derivative for each value type.
float Derivative(float p0, float p1, float m0, float m1, float x)
{
    return math::HermiteDerivative(p0, p1, m0, m1, x);
}
FPoint Derivative(const FPoint& p0, const FPoint& p1, const FPoint& m0, const FPoint& m1, float x)
{
    return FPoint(math::HermiteDerivative(p0.x, p1.x, m0.x, m1.x, x),
                  math::HermiteDerivative(p0.y, p1.y, m0.y, m1.y, x));
}
math::Vector3 Derivative(const math::Vector3& p0, const math::Vector3& p1, const math::Vector3& m0,
                         const math::Vector3& m1, float x)
{
    math::Vector3 out;
    math::HermiteDerivativeVector3(out, p0, p1, m0, m1, x);
    return out;
}

}  // namespace

template <class T>
void SplinePath<T>::addKey(const T& value)
{
    keys.push_back({value, value});
}

template <class T>
int SplinePath<T>::CalculateGradient(bool closed)
{
    // The copy goes in before any gradient is computed, so the last original key sees it as its
    // next neighbour. Values 0, 2, 4 become 0, 2, 4, 0 with gradients -1, 2, -1, -1; the equal
    // outer gradients make the seam smooth.
    if (closed && !keys.empty()) {
        keys.push_back(keys.front());
        std::size_t n = keys.size();
        keys.front().gradient = (keys[1].value - keys[n - 2].value) * 0.5f;
        keys.back().gradient = keys.front().gradient;
    } else if (!closed && keys.size() >= 2) {
        std::size_t n = keys.size();
        keys.front().gradient = keys[1].value - keys[0].value;
        keys.back().gradient = keys[n - 1].value - keys[n - 2].value;
    }
    for (std::size_t i = 1; i + 1 < keys.size(); ++i)
        keys[i].gradient = (keys[i + 1].value - keys[i - 1].value) * 0.5f;
    return getSectors();
}

template <class T>
T SplinePath<T>::getGlobalFrame(float t) const
{
    if (keys.empty())
        return T();
    float last = static_cast<float>(keys.size() - 1);
    // With 5 keys step is 0.25, so t = 0.6 falls in sector 2 at x = (0.6 - 0.5) / 0.25 = 0.4.
    float step = 1.0f / last;
    // Truncated toward zero, so a t just below 0 extrapolates the first sector.
    float sector = std::trunc(t / step);
    if (!(sector < last))  // also with one key, where step is infinite
        return keys.back().value;
    if (sector < 0.0f)
        return keys.front().value;
    // Both range checks come before this cast, since converting a float that does not fit an int
    // is undefined. The negated comparison above also catches a NaN t.
    int s = static_cast<int>(sector);
    return getFrame(s, (t - s * step) / step);
}

// Needs at least one key, which callers check first. The pointer refers into keys and lasts only
// until they change; null means the sector lies inside the spline.
template <class T>
const T* SplinePath<T>::HeldValue(int sector) const
{
    if (sector < 0)
        return &keys.front().value;
    if (sector >= getSectors())
        return &keys.back().value;
    return nullptr;
}

template <class T>
T SplinePath<T>::getFrame(int sector, float x) const
{
    if (keys.empty())
        return T();
    if (const T* held = HeldValue(sector))
        return *held;
    const Key& a = keys[sector];
    const Key& b = keys[sector + 1];
    return HermiteSegment(a.value, b.value, a.gradient, b.gradient, x);
}

template <class T>
T SplinePath<T>::getGradient(int sector, float x) const
{
    if (keys.empty() || HeldValue(sector))
        return T();
    const Key& a = keys[sector];
    const Key& b = keys[sector + 1];
    return Derivative(a.value, b.value, a.gradient, b.gradient, x);
}

template class SplinePath<float>;
template class SplinePath<FPoint>;
template class SplinePath<math::Vector3>;
