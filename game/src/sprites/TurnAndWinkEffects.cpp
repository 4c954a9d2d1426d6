/*
 * Advances turning and blinking effects by one step per Update and stores the angle, scale or
 * alpha that the getters hand out. The turns integrate a speed over dt around angleStart. The
 * winks are state machines that wait, close and open again, drawing a new delay and speed each
 * time the eye has reopened.
 */
#include "sprites/TurnAndWinkEffects.h"

#include "core/math/Random.h"
#include "core/xml/XmlReaders.h"
#include "sprites/SpriteAngles.h"

namespace {

using Element = rapidxml::xml_node<char>;

using SpriteAngles::DegreesAttribute;
using SpriteAngles::InOneTurn;

// Linear between the bounds: for 50 and 400, a draw of 0.5 gives 225.
float RandomIn(float low, float high)
{
    return low + Core::RandUnit() * (high - low);
}

}  // namespace

SERA_Circle::SERA_Circle(const Element* element)
    : speed(Xml::ReadFloatOr(element, "speed", 5.0f)),
      direction(Xml::ReadBoolOr(element, "direction", true)),
      angleLimit(DegreesAttribute(element, "angleLimit", 360)),
      angleStart(DegreesAttribute(element, "angleStart", 0))
{
    // Set in the body because progress is declared before angleStart; in the initializer list it
    // would read angleStart before that has a value.
    progress = angleStart;
}

void SERA_Circle::Update(float dt)
{
    progress += direction ? speed * dt : -speed * dt;
    // The overshoot is dropped, not carried over. At 5 radians a second and a dt of 0.1, the 13th
    // step from 0 reaches 6.5, past the default limit of about 6.283, and progress restarts at 0.
    if (progress > angleLimit)
        progress = 0.0f;
    if (progress < -angleLimit)
        progress = 0.0f;
    angle = InOneTurn(angleStart + progress);
}

SERA_Swing::SERA_Swing(const Element* element)
    : velocity(DegreesAttribute(element, "angle", 25)),
      speed(Xml::ReadFloatOr(element, "speed", 0.7f)),
      angleStart(DegreesAttribute(element, "angleStart", 0)),
      angleLimit(DegreesAttribute(element, "angleLimit", 25))
{
}

void SERA_Swing::Update(float dt)
{
    offsetAngle += dt * velocity * speed;
    // Clamping leaves the velocity alone, so the sprite rests at the limit until the pull below
    // has reversed it.
    if (offsetAngle < -angleLimit)
        offsetAngle = -angleLimit;
    if (offsetAngle > angleLimit)
        offsetAngle = angleLimit;
    // The pull towards the centre grows with the offset and uses the offset just moved, which
    // keeps the swing from gaining energy step by step. The default values swing about 15 degrees
    // each way in roughly 5.3 seconds.
    velocity -= 2.0f * offsetAngle * dt;
    angle = InOneTurn(angleStart + offsetAngle);
}

WinkRanges::WinkRanges(const Element* element)
    : minDelay(Xml::ReadFloatOr(element, "minDelay", 50.0f)),
      maxDelay(Xml::ReadFloatOr(element, "maxDelay", 400.0f)),
      minSpeed(Xml::ReadFloatOr(element, "minSpeed", 10.0f)),
      maxSpeed(Xml::ReadFloatOr(element, "maxSpeed", 20.0f))
{
}

float WinkRanges::RandomDelay() const
{
    return RandomIn(minDelay, maxDelay);
}

float WinkRanges::RandomSpeed() const
{
    return RandomIn(minSpeed, maxSpeed);
}

SESA_Wink::SESA_Wink(const Element* element) : ranges(element)
{
    speed = ranges.RandomSpeed();
    delay = ranges.RandomDelay();
}

void SESA_Wink::Update(float dt)
{
    switch (state) {
    case kWaiting:
        // A delay of 3 takes three updates to reach 0, and the fourth starts the closing.
        if (delay > 0.0f)
            delay -= 1.0f;
        else
            state = kClosing;
        break;
    case kClosing:
        // With steps of 0.16, seven updates carry value from 1 past 0; the eighth sets it to
        // exactly 0 and changes the state.
        if (value > 0.0f) {
            value -= dt * speed;
        } else {
            value = 0.0f;
            state = kOpening;
        }
        break;
    case kOpening:
        if (value < 1.0f) {
            value += dt * speed;
        } else {
            value = 1.0f;
            state = kWaiting;
            delay = ranges.RandomDelay();
            speed = ranges.RandomSpeed();
        }
        break;
    }
}

SEAS_Wink::SEAS_Wink(const Element* element) : ranges(element), hasClosed(Xml::ReadBoolOr(element, "hasClosed", true))
{
    speed = ranges.RandomSpeed();
    delay = ranges.RandomDelay();
}

void SEAS_Wink::Update(float dt)
{
    alphaOut = value;
    switch (state) {
    case kWaiting:
        if (delay > 0.0f)
            delay -= 1.0f;
        else
            state = kClosing;
        break;
    case kClosing:
        if (value > 0.0f) {
            value -= speed * dt;
        } else {
            value = 0.0f;
            state = hasClosed ? kClosed : kOpening;
        }
        break;
    case kClosed:
        // The counter is 0 unless Reopened drew a long close, so an ordinary wink spends a single
        // update here.
        if (closedCounter > 0.0f) {
            closedCounter -= 1.0f;
        } else {
            closedCounter = 0.0f;
            state = kOpening;
        }
        break;
    case kOpening:
        if (value < 1.0f)
            value += speed * dt;
        else
            Reopened();
        break;
    }
}

// Every sixth wink may, on the toss of a coin, make the next close a long one.
void SEAS_Wink::Reopened()
{
    value = 1.0f;
    state = kWaiting;
    delay = ranges.RandomDelay();
    // Starting from 5, five reopenings count down to 0 and the sixth tosses the coin. With the
    // default delays a long close lasts 100 to 800 updates.
    if (winkCounter != 0) {
        --winkCounter;
    } else {
        const int coin = int(Core::RandUnit() * 2.0f);
        if (coin == 0)
            closedCounter = RandomIn(2.0f * ranges.minDelay, 2.0f * ranges.maxDelay);
        winkCounter = kWinksBeforeLongClose;
    }
    speed = ranges.RandomSpeed();
}
