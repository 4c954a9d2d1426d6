#pragma once

#include "core/curves/SplinePath.h"
#include "core/math/FPoint.h"

// Moves one point over time by kind while a scale glides between two values;
// the field draws a chip at its position and scale. Kinds:
// 0 straight from start to end; 1 falling under the field's gravity to
// end.y (vx sideways); 2 a hop to start.y + end.y and back; 3 a fall at 45
// degrees in the direction of end.x; 4 and 5 an eased glide with a pulse of
// the scale to 1.2 (4, the picked chip, drawn on top) or 0.8 (5); any other
// kind (the field uses 6) stays in place. The falling kinds finish on end.y
// whatever the duration; the others when the duration has run.
class Transporter {
public:
    enum Kind : unsigned {
        kStraight = 0,
        kFall = 1,
        kHop = 2,
        kDiagonalFall = 3,
        kSwellPulse = 4,
        kSquashPulse = 5,
        kInPlace = 6,
    };

    Transporter(const FPoint& start, const FPoint& end, float scaleFrom, float scaleTo, float duration, int kind,
                float vx, float vy, float rotationSpeed, float delay);
    // Starts again with new arguments, as if made with them; keeps the
    // storage of its curves, so that a transporter moved again and again
    // takes no new memory.
    void Restart(const FPoint& start, const FPoint& end, float scaleFrom, float scaleTo, float duration, int kind,
                 float vx, float vy, float rotationSpeed, float delay);
    // Deleted through the owner's shared pointer of the concrete type.
    virtual ~Transporter() = default;

    virtual void Update(float dt);
    virtual bool IsFinished();

    FPoint GetPosition() const { return position; }
    float GetScale() const { return scale; }
    float GetVerticalSpeed() const { return vy; }
    float GetAngle() const { return angle; }
    unsigned GetKind() const { return kind; }
    // The extra scale of kinds 4 and 5 at the eased progress; 1 for the others.
    float GetPulseScale() const;

protected:
    // elapsed / duration; 1 for a duration of 0 or less.
    float Progress() const;

    FPoint start;
    FPoint position;
    FPoint end;
    float duration;
    float elapsed = 0.0f;
    float scaleFrom;
    float scale;
    float scaleTo;
    float rotationSpeed;
    float angle = 0.0f;
    unsigned kind;
    float vx;
    float vy;
    float delay;
    SplinePath<float> hop;
    const SplinePath<float>* pulse = nullptr;  // kinds 4 and 5: the curve shared by the kind

private:
    void Move(float dt);
    // Kinds 1 and 3: down by the step, not below end.y.
    void Descend(float step);
};

// A transporter whose position trembles within 0.77 pixels of the origin
// for its duration, then returns to (0, 0); the owner adds it to where it draws.
class TrembleTransporter : public Transporter {
public:
    explicit TrembleTransporter(float duration);

    void Update(float dt) override;
    bool IsFinished() override;

private:
    float phase1;
    float phase2;
};
