/*
 * Pointer moves are stored or turned into velocity as they arrive, and Update converts them into
 * the angle or offset that the getters then return unchanged. The swinging and floating effects
 * integrate damped springs, moving first with the old velocity and then correcting that velocity
 * from the new displacement. The following effect has no momentum and takes its angle straight
 * from the pointer's place.
 */
#include "sprites/MouseMotionEffects.h"

#include "core/math/MathFunctions.h"
#include "core/xml/XmlReaders.h"
#include "sprites/SpriteAngles.h"

#include <algorithm>
#include <cmath>

namespace {

using Element = rapidxml::xml_node<char>;

using SpriteAngles::DegreesAttribute;
using SpriteAngles::InOneTurn;

}  // namespace

SERM_Swing::SERM_Swing(const FPoint& origin_, const IRect& rect, const Element* element)
    : velocity(Xml::ReadFloatOr(element, "angle", 0.0f)),
      yMouse(Xml::ReadIntOr(element, "yMouse", rect.height)),
      angleLimit(DegreesAttribute(element, "angleLimit", 90)),
      speed(Xml::ReadFloatOr(element, "speed", 0.7f)),
      angleStart(DegreesAttribute(element, "angleStart", 0)),
      friction(Xml::ReadFloatOr(element, "friction", 0.999f)),
      force(Xml::ReadFloatOr(element, "force", 40.0f)),
      mouseReverse(Xml::ReadBoolOr(element, "mouseReverse", false)),
      halfWidth(math::Round(float(rect.width) * 0.5f))
{
    origin = origin_;
    if (yMouse == 0)
        yMouse = rect.height;
}

void SERM_Swing::Update(float dt)
{
    swing += dt * velocity * speed;
    if (swing < -angleLimit || swing > angleLimit) {
        velocity -= dt * swing * 4.0f;
        if ((swing < -angleLimit && velocity < 0.0f) || (swing > angleLimit && velocity > 0.0f))
            velocity *= 0.99f;
    }
    // Only the swing is stopped here; the velocity is kept and is turned round by the pull in the
    // next line.
    swing = std::clamp(swing, -angleLimit - 0.5f, angleLimit + 0.5f);
    // Friction applies once a call, not in proportion to dt.
    velocity = (velocity - dt * swing * 2.0f) * friction;
    // Both must be small: a small swing alone also occurs at full speed through the middle.
    if (std::fabs(swing) < 0.001f && std::fabs(velocity) < 0.001f) {
        swing = 0.0f;
        velocity = 0.0f;
    }
    // The limits hold the swing, not the sum, so a start of 30 degrees moves the whole range by
    // 30.
    angle = InOneTurn(angleStart + swing);
}

void SERM_Swing::MouseMove(const IPoint& point)
{
    int dx = point.x - last.x;
    if (mouseReverse)
        dx = -dx;
    if (hovered && float(point.y) < origin.y + float(yMouse) && force != 0.0f) {
        const float d = std::fabs(origin.x + float(halfWidth) - float(point.x));
        // Force sets both reach and strength. For 5 pixels across at 20 from the centre, a force
        // of 40 gives 0.5 x 5 / 15 = 0.167 and one of 80 gives 0.75 x 5 / 30 = 0.125: wider but
        // weaker.
        const float push = (force - d) / force * float(std::min(std::abs(dx), 10)) / (force * 0.375f);
        if (dx >= 0)
            velocity -= push;
        else
            velocity += push;
    }
    last = point;
}

SERM_Follow::SERM_Follow(const FPoint& origin_)
{
    origin = origin_;
}

void SERM_Follow::Update(float)
{
    // An origin of (100, 100) and a pointer at (50, 50) give (50, 50), an angle of pi / 4.
    const FPoint d = origin - cursor;
    if (d.x == 0.0f || d.y == 0.0f)
        return;
    angle = InOneTurn(std::atan2(d.y, d.x));
}

SEF_Waves::SEF_Waves(const FPoint& origin_, const IRect&, const Element* element)
    : mouseForce(Xml::ReadFloatOr(element, "mouseForce", 1.0f)),
      ferq(Xml::ReadFloatOr(element, "ferq", 5.0f)),
      friction(Xml::ReadFloatOr(element, "friction", 0.95f)),
      ampLimit(Xml::ReadFloatOr(element, "ampLimit", 10.0f)),
      startX(Xml::ReadFloatOr(element, "startX", 0.0f)),
      startY(Xml::ReadFloatOr(element, "startY", 0.0f)),
      mouseReverse(Xml::ReadBoolOr(element, "mouseReverse", false)),
      rotCoeff(Xml::ReadFloatOr(element, "rotCoeff", 0.5f)),
      rotSpeedCoeff(Xml::ReadFloatOr(element, "rotSpeedCoeff", 1.0f)),
      startAmp(Xml::ReadFloatOr(element, "startAmp", 0.0f))
{
    origin = origin_;
    // A non-zero startAmp sets the float moving before the pointer has touched it.
    velocity = FPoint(startAmp, startAmp);
    offset = FPoint(startX, startY);
}

// Steps one axis in place through its references. The rate scales the pull only, while ferq scales
// the travel, so rotSpeedCoeff stiffens the rocking and leaves the bobbing alone.
void SEF_Waves::Spring(float& d, float& v, float rate, float dt) const
{
    d += v * dt * ferq;
    if (d < -ampLimit || d > ampLimit) {
        v -= 4.0f * dt * d * rate;
        if ((d < -ampLimit && v < 0.0f) || (d > ampLimit && v > 0.0f))
            v *= friction;
    }
    // Extra damping for outward motion beyond startAmp; inward motion is spared.
    if ((d < -startAmp && v < 0.0f) || (d > startAmp && v > 0.0f))
        v *= 0.995f;
    if (d < -ampLimit - 1.0f) {
        d = -ampLimit - 1.0f;
        v = 0.0f;
    } else if (d > ampLimit + 1.0f) {
        d = ampLimit + 1.0f;
        v = 0.0f;
    }
    v = (v - 2.0f * rate * dt * d) * friction;
    if (std::fabs(d) < 0.001f && std::fabs(v) < 0.001f) {
        d = 0.0f;
        v = 0.0f;
    }
}

void SEF_Waves::Update(float dt)
{
    Spring(displacement.x, velocity.x, ferq * rotSpeedCoeff, dt);
    Spring(displacement.y, velocity.y, ferq, dt);
    // The springs have already stepped, so a push shows in the displacement from the next call.
    // The flag keeps it to one push until the mode leaves kOver.
    if (mode == kOver && !pushed) {
        const FPoint push = FPoint(float(current.x - previous.x), float(current.y - previous.y)) * mouseForce;
        velocity.x = std::clamp(velocity.x + push.x, -ampLimit, ampLimit);
        velocity.y = std::clamp(velocity.y + push.y, -ampLimit, ampLimit);
        pushed = true;
    } else if (mode != kOver) {
        pushed = false;
    }
    // Only y moves the sprite; the x spring feeds the angle, 2 x 0.5 = 1 for a displacement of 2,
    // and offset.x stays at startX.
    offset.y = startY + displacement.y;
    angle = rotCoeff * displacement.x;
    if (mouseReverse)
        angle = -angle;
}

void SEF_Waves::MouseMove(const IPoint& point)
{
    previous = current;
    current = point;
}
