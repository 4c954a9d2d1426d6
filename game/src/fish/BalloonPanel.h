#pragma once

#include "FishPanel.h"

#include "core/math/Vector3.h"

// What the speech and think balloons share: a constant size on screen
// whatever the fish's depth, a pop-in while fading, and the side the fish
// faces on screen, switched with a 0.2-pixel hysteresis and followed by an
// eased side factor that mirrors the balloon's offset.
class BalloonPanel : public FishPanel {
public:
    BalloonPanel(const PathPoint& anchor, const math::Vector3& offset, float displayTime,
                 const std::string& removeCondition);

    // The script's SetShiftBaloon: scales how far the balloon follows the
    // fish's direction.
    void SetShift(float value) override { shift = value; }

    int GetSide() const { return side; }
    float GetSideFactor() const { return sideFactor; }
    float GetEdgeCorrection() const { return edgeCorrection; }
    float GetPerspectiveScale() const { return perspectiveScale; }
    float GetAppearScale() const { return appearScale; }
    float GetShift() const { return shift; }

    // The screen x of a tank point; the back buffer's width (1024 without a device).
    static float ScreenX(const math::Vector3& point);
    static float BackBufferWidth();

protected:
    // The side the fish faces now, without hysteresis (1: left on screen).
    int FacingSide() const;
    // perspectiveScale and appearScale for the current anchor and fade.
    void UpdatePerspective();
    // The side, the side factor and the panel's offset; answers the eased
    // side factor e and sets depthFactor (anchor z / 350 within 0.7..2).
    float StepSide(float dt);
    // An edge correction step: e moved by the overshoot over the range q,
    // clamped to 0..1; edgeCorrection takes what the range cannot.
    float CorrectLeft(float e, float overshoot, float range);
    float CorrectRight(float e, float overshoot, float range);

    int side = 0;  // 0 the fish faces right on screen, 1 left
    float sideFactor = 0.0f;
    float sideTime = 1.0f;  // seconds from one side to the other
    float shift = 1.0f;
    math::Vector3 balloonShift;
    float edgeCorrection = 0.0f;
    float perspectiveScale = 1.0f;
    float appearScale = 1.0f;
    float depthFactor = 1.0f;
};
