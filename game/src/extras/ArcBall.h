#pragma once

#include "core/math/FPoint.h"
#include "core/math/Matrix4.h"
#include "core/math/Quaternion.h"
#include "core/math/Vector3.h"

// A virtual trackball: a press and a drag on the screen map to two points of
// a unit sphere over the bounds, and the rotation carries the first onto the
// second. Each drag starts from the identity; the owner keeps what earlier
// drags reached.
class ArcBall {
public:
    // Screen width and height in units; both above 1.
    void SetBounds(float width, float height);
    // The sphere's point under a screen point: outside the circle its rim (z 0).
    math::Vector3 MapToSphere(const FPoint& point) const;
    void Click(const FPoint& point);
    // Only while dragging; a cross product of 0.0001 or shorter gives the identity.
    void Drag(const FPoint& point);
    void Release() { dragging = false; }
    void Reset();
    math::Matrix4 GetMatrix() const;

    const math::Quaternion& GetRotation() const { return rotation; }
    bool IsDragging() const { return dragging; }

    static constexpr float kSmallestCross = 0.0001f;

private:
    float scaleX = 1.0f;
    float scaleY = 1.0f;
    math::Vector3 start;
    math::Vector3 end;
    math::Quaternion rotation;
    bool dragging = false;
};
