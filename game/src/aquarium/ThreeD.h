#pragma once

#include "core/math/Color.h"
#include "core/math/FPoint.h"
#include "core/math/IPoint.h"
#include "core/math/IRect.h"
#include "core/math/Matrix4.h"
#include "core/math/Vector3.h"

#include <array>
#include <utility>

// The aquarium's camera and depth model. Tank space: x to the right, y up,
// z towards the viewer; one unit is one screen pixel on the screen plane
// z = 0, where the visible screen spans x 0..1024 and y 0..768 (2D screen
// points also grow upwards from the bottom-left corner). The floor is y = 0
// and the water lies behind the screen plane (negative z). The view is
// tilted about the X axis so that the eye stands 500 above the floor.
//
// Vectors are row vectors (v * M); turning by an angle a about X maps
// (x, y, z) to (x, y cos a - z sin a, y sin a + z cos a).
//
// One instance serves the whole program (GameInfo holds a pointer to it, and
// scripts reach it as "_3D"). The random operations draw from the shared
// generator (Core::RandUnit) in a fixed order.
class ThreeD {
public:
    // Fog and view set up; in the hidden-object mode the item fog starts at
    // 1000 instead of 800.
    ThreeD();

    // Adds the deltas to the near and far shifts and recomputes the whole
    // view from its constants (the pan returns to 0, a floor height set by
    // SetFloorHeight is replaced).
    void Setup(float nearDelta, float farDelta);
    void SetViewAngles(float tilt, float pan);
    void UpdateViewMatrix();
    // The visible floor becomes (0, 0, 1024, height).
    void SetFloorHeight(int height);
    // The tank point under the middle of the back buffer; once the device exists.
    void UpdateLightPos();

    float GetTilt() const { return tilt; }  // radians
    float GetNearPlane() const { return nearPlane; }
    float GetFarPlane() const { return farPlane; }
    float GetEyeDistance() const { return eyeDistance; }
    float GetFishZFar() const { return fishZFar; }
    float GetFloorFarEdgeY() const { return floorFarEdgeY; }
    const IRect& GetFloorRect() const { return floorRect; }
    const math::Vector3& GetLightPos() const { return lightPos; }
    // (eye, look-at point) after the tilt.
    std::pair<math::Vector3, math::Vector3> GetEyeAndTarget() const { return {viewEye, viewTarget}; }
    bool IsFogEnabled() const { return fogEnabled; }
    const math::Matrix4& GetViewProjection() const { return viewProjection; }

    // The point a + t (b - a) where the line through a and b meets the plane
    // through planePoint with that normal; a itself for a line parallel to
    // the plane.
    static math::Vector3 IntersectLinePlane(const math::Vector3& normal, const math::Vector3& planePoint,
                                            const math::Vector3& a, const math::Vector3& b);
    // Where the sight line from the eye through p crosses the screen plane.
    math::Vector3 Get3DScreenPosFrom3DSpacePos(const math::Vector3& p) const;
    // The 2D screen point (y up) the tank point is seen at.
    FPoint Get2DScreenPosFrom3DSpacePos(const math::Vector3& p) const;
    // The tank point of the tilted screen plane under a screen point.
    math::Vector3 Get3DScreenPosFrom2DScreenPos(const FPoint& p) const;
    math::Vector3 Get3DScreenPosFrom2DScreenPos(const IPoint& p) const;
    // Size on screen of one unit at the point: eye distance / (eye distance - depth).
    float GetPerspectiveScale(const math::Vector3& p) const;
    // The back buffer's height seen at the point's depth.
    float GetViewHeightAt(const math::Vector3& p) const;
    // The eye moved the distance along the line of sight.
    math::Vector3 GetPointAlongSight(float distance) const;

    // The position (middle of the bottom edge) of an item whose picture has
    // the anchor (its own pixels from its left and bottom edges) under the
    // screen point; halfWidth is half the picture's width. The sight line
    // meets the horizontal plane at the anchor's height, else the far
    // limit's plane, but never a point in front of the screen plane.
    math::Vector3 GetTankPointUnderScreenPos(const FPoint& screenPos, const FPoint& anchor, float halfWidth) const;
    // The picture point under the screen point, for a picture standing in a
    // plane through origin turned by angleDegrees about X.
    FPoint GetItemPointUnderScreenPos(const FPoint& screenPos, const math::Vector3& origin, float angleDegrees,
                                      float halfWidth) const;
    // The point itself when it is seen on the floor rectangle, else the floor
    // point under the nearest screen point inside it.
    math::Vector3 ClampToFloorRect(const math::Vector3& p, float halfWidth) const;
    bool IsOutsideFloorRect(const math::Vector3& p) const;
    // Seen inside the back buffer, edges included.
    bool IsOnScreen(const math::Vector3& p) const;
    // Corners of the visible area at depth z; the minimum's y is at least 50.
    FPoint GetMinViewPoint(float z) const;
    FPoint GetMaxViewPoint(float z) const;

    // A visible point at a depth in (-1800, 0] with 50 units kept free at the sides.
    math::Vector3 GetRandomFishPos() const;
    // A point farther than distance from the given one and seen below the
    // screen's y 530 (the last try's point when none is found).
    math::Vector3 GetRandomNearFishPos(const math::Vector3& point, float distance) const;
    // A point in the screen rectangle (x, y, width, height); the empty
    // rectangle stands for the whole screen.
    math::Vector3 GetRandomFishPosInRect(const IRect& rect) const;
    // The point with its y raised to 50 when it is not above 50.
    math::Vector3 GetAllowedFishPos(const math::Vector3& p) const;
    // Unit vectors: any heading, pitch within 45 degrees; or a heading within
    // 45 degrees of the viewer (+z), pitch within 18 degrees.
    math::Vector3 GetRandomFishDirection() const;
    math::Vector3 GetRandomFrontFishDirection() const;
    // The turn by the angle between a and b (or by angle when angleGiven)
    // about a x b; for parallel vectors the turn about fallbackAxis when the
    // angle is above pi/2, else none. An angle that cannot be computed is
    // fallbackAngle.
    static math::Matrix4 GetRotationBetween(const math::Vector3& a, const math::Vector3& b,
                                            const math::Vector3& fallbackAxis, float fallbackAngle, bool angleGiven,
                                            float angle);
    // Turns a model's forward axis +z to the heading of the direction, then
    // pitches it to the direction itself.
    static math::Matrix4 GetDirectionRotation(const math::Vector3& direction);

    // Bracket the drawing of tank items with the tank's projection.
    void PushProjection() const;
    void PopProjection() const;
    // Pushes the world matrix, moved to the position and tilted; the caller pops it.
    void PushItemTransform(const math::Vector3& position) const;
    void ApplyFog(const Color& colour, bool itemHasShader, bool isStar) const;
    void DisableFog() const;
    // (near, far, 0, 0) of the fog an item's shader gets.
    std::array<float, 4> GetFogBorder(bool isStar) const;
    // Developer fog keys: with "devMode" set and T held, the first held key
    // of 1..7 chooses what the wheel's steps change.
    void OnDevWheel(int steps);
    // What the wheel changes for key k: 1 item fog near, 2 item fog far, 3
    // scene fog start, 4 scene fog end (50 a step), 5 density (0.00001 a
    // step, within [-1, 1]), 6 formula (within 1..3), 7 fog on (steps > 0) or off.
    void AdjustFog(int key, int steps);
    int GetFogMode() const { return fogMode; }
    float GetFogDensity() const { return fogDensity; }

private:
    // The screen plane's normal, the line of sight.
    math::Vector3 SightLine() const { return viewTarget - viewEye; }
    static IPoint Rounded(const FPoint& p);

    math::Matrix4 projection;
    math::Matrix4 viewProjection;
    float fieldOfView = 0.0f;
    float nearPlane = 0.0f;
    float nearShift = 0.0f;
    float farPlane = 0.0f;
    float farShift = 0.0f;
    float eyeDistance = 0.0f;
    math::Vector3 eye;
    math::Vector3 target;
    float tilt = 0.0f;
    float pan = 0.0f;
    math::Vector3 lightPos;
    math::Vector3 viewEye;
    math::Vector3 viewTarget;
    float fishZNear = 0.0f;
    float fishZFar = 0.0f;
    float floorZLimit = 0.0f;
    float floorFarEdgeY = 0.0f;
    IRect floorRect;
    math::Matrix4 view;
    float starFogNear = 1000.0f;
    float starFogFar = 4000.0f;
    float itemFogNear = 800.0f;
    float itemFogFar = 2600.0f;
    float sceneFogStart = 1400.0f;
    float sceneFogEnd = 4000.0f;
    float fogDensity = 0.0f;
    int fogMode = 3;  // 1 exponential, 2 exponential squared, 3 linear
    bool fogEnabled = true;
};

// The program's tank view, the one GameInfo holds. Code that runs without the
// application (tools, tests) gets a view of its own, made on first use.
ThreeD& TankView();
