/*
 * Turns a mouse drag into a rotation. SetBounds fixes the scale, Click stores the start point, and
 * each Drag recomputes the whole rotation from that start, so steps don't accumulate.
 */
#include "extras/ArcBall.h"

#include <cmath>

void ArcBall::SetBounds(float width, float height)
{
    // Maps 0..width-1 onto 0..2: with width 801, x 400 gives 1, which MapToSphere turns into 0,
    // the centre.
    scaleX = 1.0f / ((width - 1.0f) * 0.5f);
    scaleY = 1.0f / ((height - 1.0f) * 0.5f);
}

math::Vector3 ArcBall::MapToSphere(const FPoint& point) const
{
    const float a = 1.0f - point.x * scaleX;
    const float b = 1.0f - point.y * scaleY;
    const float d = a * a + b * b;
    if (d > 1.0f) {
        const float length = std::sqrt(d);
        return math::Vector3(a / length, b / length, 0.0f);
    }
    return math::Vector3(a, b, std::sqrt(1.0f - d));
}

void ArcBall::Click(const FPoint& point)
{
    dragging = true;
    start = MapToSphere(point);
    rotation = math::Quaternion();
}

void ArcBall::Drag(const FPoint& point)
{
    if (!dragging)
        return;
    end = MapToSphere(point);
    const math::Vector3 p = start.CrossProduct(end);
    // Both points have length 1, so cross and dot products form a unit quaternion without
    // normalizing.
    if (p.Length() > kSmallestCross)
        rotation = math::Quaternion(p.x, p.y, p.z, start.DotProduct(end));
    else
        rotation = math::Quaternion();
}

void ArcBall::Reset()
{
    rotation = math::Quaternion();
    start = math::Vector3(0.0f, 0.0f, 0.0f);
    end = math::Vector3(0.0f, 0.0f, 0.0f);
}

math::Matrix4 ArcBall::GetMatrix() const
{
    math::Matrix4 m;
    rotation.ToMatrix(m);
    return m;
}
