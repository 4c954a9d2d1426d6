/*
 * Works out the scale, side and offset of a balloon tied to a fish. UpdatePerspective sets the two
 * scales, StepSide moves the balloon towards the side the fish faces, and the two correction
 * helpers shift the eased side factor at the screen edges.
 */
#include "BalloonPanel.h"

#include "aquarium/ThreeD.h"

#include "core/math/Easing.h"
#include "core/math/MathFunctions.h"
#include "render/RenderDeviceInterface.h"

#include <algorithm>

BalloonPanel::BalloonPanel(const PathPoint& anchor, const math::Vector3& offset, float displayTime,
                           const std::string& removeCondition)
    : FishPanel(false, anchor, offset, true, 1.0f, 0.5f, 0.5f, displayTime, removeCondition), balloonShift(offset)
{
}

float BalloonPanel::ScreenX(const math::Vector3& point)
{
    return TankView().Get2DScreenPosFrom3DSpacePos(point).x;
}

float BalloonPanel::BackBufferWidth()
{
    return Render::device ? float(Render::device->GetBackBufferWidth()) : 1024.0f;
}

int BalloonPanel::FacingSide() const
{
    const PathPoint& anchor = GetAnchor();
    return ScreenX(anchor.position + anchor.direction) < ScreenX(anchor.position) ? 1 : 0;
}

void BalloonPanel::UpdatePerspective()
{
    // The reciprocal cancels the view's own scaling: where the view shrinks things to 0.5, the
    // balloon is enlarged by 2.
    perspectiveScale = 1.0f / TankView().GetPerspectiveScale(GetAnchor().position);
    const bool fading = GetState() == kAppearing || GetState() == kDisappearing;
    appearScale = fading ? math::Clamp(0.0f, 1.0f, ease(GetProgress(), 0.5f, 0.5f)) : 1.0f;
}

float BalloonPanel::StepSide(float dt)
{
    const PathPoint& anchor = GetAnchor();
    const float x0 = ScreenX(anchor.position), x1 = ScreenX(anchor.position + anchor.direction);
    if (x1 < x0) {
        // A fish pointing almost straight at or away from the viewer would otherwise flip the
        // balloon back and forth on tiny changes.
        if (side == 0 && x0 - x1 > 0.2f)
            side = 1;
    } else if (side == 1 && x1 - x0 > 0.2f) {
        side = 0;
    }
    const float step = dt / sideTime;
    sideFactor = math::Clamp(0.0f, 1.0f, side == 1 ? sideFactor + step : sideFactor - step);
    depthFactor = math::Clamp(0.7f, 2.0f, anchor.position.z / 350.0f);
    const float e = ease(sideFactor, 0.5f, 0.5f);
    math::Vector3 offset = balloonShift;
    // At e = 0 the offset is balloonShift.x, at 0.5 it is zero and at 1 it is mirrored. The last
    // term runs from -25 at x = 0 to 25 at x = 1024.
    offset.x = balloonShift.x + e * (-2.0f * balloonShift.x) +
               math::Clamp(-30.0f * shift, 30.0f * shift, anchor.direction.x * 30.0f * shift) +
               (anchor.position.x - 512.0f) * 25.0f / 512.0f;
    SetOffset(offset);
    return e;
}

float BalloonPanel::CorrectLeft(float e, float overshoot, float range)
{
    // With e = 0.5, overshoot -80 and range 100, t is -0.3: the result is 0 and the remaining 30
    // goes to edgeCorrection.
    const float t = e + overshoot / range;
    edgeCorrection = std::max(0.0f, -range * t);
    return math::Clamp(0.0f, 1.0f, t);
}

float BalloonPanel::CorrectRight(float e, float overshoot, float range)
{
    // The mirror case: the same numbers give t = 1.3, a result of 1 and a correction of -30.
    const float t = e - overshoot / range;
    edgeCorrection = std::min(0.0f, range * (1.0f - t));
    return math::Clamp(0.0f, 1.0f, t);
}
