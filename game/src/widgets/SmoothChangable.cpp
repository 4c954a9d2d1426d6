/*
 * Forwards each overload to the lerp function for its value kind, so that the SmoothChangable
 * template can call one name for all of them. The template's Update settles both ends of the curve
 * itself and calls in only between them.
 */
#include "widgets/SmoothChangable.h"

#include "core/math/Color.h"
#include "core/math/FPoint.h"
#include "core/math/Interpolation.h"
#include "core/math/Vector3.h"
#include "state/SmallServices.h"

float SmoothInterpolation(const float& start, const float& target, float e)
{
    return LerpFloat(start, target, e);
}

int SmoothInterpolation(const int& start, const int& target, float e)
{
    return math::LerpInt(start, target, e);
}

FPoint SmoothInterpolation(const FPoint& start, const FPoint& target, float e)
{
    return LerpFPoint(start, target, e);
}

math::Vector3 SmoothInterpolation(const math::Vector3& start, const math::Vector3& target, float e)
{
    return math::LerpVector3(start, target, e);
}

Color SmoothInterpolation(const Color& start, const Color& target, float e)
{
    return math::LerpColor(start, target, e);
}
