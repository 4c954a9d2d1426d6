#pragma once

#include "BalloonPanel.h"

#include "core/curves/SplinePath.h"
#include "core/math/FPoint.h"

#include <memory>
#include <string>

class FlatDecoration;
namespace Render {
class Texture;
}

// The cloud a fish thinks in: a little and a big round bubble rising from
// the head along a curve to a big balloon that holds a picture, all swaying
// gently. It starts 20 units right of the head when the fish faces right on
// screen, 20 left when it faces left, arcing 20 higher while it switches,
// and keeps half the big balloon's width inside the screen on both sides.
// The subclasses draw the picture.
class ThinkBalloonBase : public BalloonPanel {
public:
    ThinkBalloonBase(const PathPoint& anchor, const math::Vector3& offset, float displayTime,
                     const std::string& removeCondition);
    virtual ~ThinkBalloonBase() = default;

    void UpdatePanel(float dt, const PathPoint& newAnchor) override;
    void DrawContent() override;
    // Centred on the origin of the big balloon.
    virtual void DrawPicture() = 0;

    float GetPhase() const { return phase; }
    float GetTipShift() const { return tipShift; }
    // Where the cloud starts, relative to the head: (20 - 40 f, 20 + 20 sin(pi f)), f the side factor.
    FPoint CloudStart() const;
    // The big balloon's centre in the cloud's frame.
    FPoint BalloonCentre() const;
    const FPoint& GetMainHalfSize() const { return mainHalfSize; }

protected:
    FPoint mainHalfSize;  // half the big balloon's surface size

private:
    void Layout(float dt);
    // The element at curve parameter p on the way to the end point.
    FPoint CurvePoint(float p) const;

    float phase;  // radians, 2 a second
    float tipShift = 0.0f;
    float tipShiftLeft = -100.0f;
    float tipShiftRight = 100.0f;
    Render::Texture* mainTexture = nullptr;  // the pictures belong to the resource manager
    Render::Texture* littleTexture = nullptr;
    Render::Texture* bigTexture = nullptr;
    FPoint littleHalfSize;
    FPoint bigHalfSize;
    SplinePath<FPoint> curve;  // the unit square's path from the head to the balloon
};

// A think balloon showing a picture ("#" + its name).
class ThinkBalloonByTexture : public ThinkBalloonBase {
public:
    ThinkBalloonByTexture(const std::string& pictureName, const PathPoint& anchor, const math::Vector3& offset,
                          float displayTime, const std::string& removeCondition);

    void DrawPicture() override;

private:
    Render::Texture* picture = nullptr;
    FPoint pictureHalfSize;
};

// A think balloon showing a decoration drawn flat, filling at most three
// quarters of the big balloon's width or height. A decoration without a
// drawn size leaves the balloon empty.
class ThinkBalloonAboutDecor : public ThinkBalloonBase {
public:
    ThinkBalloonAboutDecor(std::shared_ptr<FlatDecoration> decoration, const PathPoint& anchor,
                           const math::Vector3& offset, float displayTime, const std::string& removeCondition);

    void DrawPicture() override;
    // The scale the decoration is drawn at; 0 for one without a drawn size.
    float DecorationScale() const;

private:
    std::shared_ptr<FlatDecoration> decoration;
    float decorationWidth;
    float decorationHeight;
};
