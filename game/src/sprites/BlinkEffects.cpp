/*
 * Computes sprite alpha in two ways. SEAA_Blink samples a three-key curve at a running phase,
 * while SEAM_Blink moves a clock between 0 and the duration, with the pointer events choosing only
 * its direction. GetAlpha returns what the last Update stored.
 */
#include "sprites/BlinkEffects.h"

#include "core/math/Interpolation.h"
#include "core/math/Random.h"
#include "core/xml/XmlReaders.h"

SEAA_Blink::SEAA_Blink(const rapidxml::xml_node<char>* element)
{
    const float startAlpha = Xml::ReadFloatOr(element, "startAlpha", 0.0f);
    const float endAlpha = Xml::ReadFloatOr(element, "endAlpha", 1.0f);
    speed = Xml::ReadFloatOr(element, "speed", 0.5f);
    phase = Xml::ReadBoolOr(element, "randomStart", false) ? Core::RandUnit() : 0.0f;
    alpha = startAlpha;
    curve.addKey(FPoint(0.0f, endAlpha));
    curve.addKey(FPoint(0.5f, startAlpha));
    curve.addKey(FPoint(1.0f, endAlpha));
    curve.CalculateGradient(false);
}

void SEAA_Blink::Update(float dt)
{
    alpha = curve.getGlobalFrame(phase).y;
    phase += speed * dt;
    // The overshoot is dropped, not carried over: a phase of 1.03 restarts at 0.
    if (phase > 1.0f)
        phase = 0.0f;
}

SEAM_Blink::SEAM_Blink(const rapidxml::xml_node<char>* element)
    : startAlpha(Xml::ReadFloatOr(element, "startAlpha", 0.0f)),
      endAlpha(Xml::ReadFloatOr(element, "endAlpha", 1.0f)),
      duration(Xml::ReadFloatOr(element, "duration", 1.0f))
{
    alpha = startAlpha;
}

void SEAM_Blink::OnMouseEnter()
{
    if (!hovered) {
        mode = kFadingIn;
        hovered = true;
    }
}

void SEAM_Blink::OnMouseOutside()
{
    if (hovered) {
        // The clock is kept, so a fade turned round 0.4 seconds in takes 0.4 seconds to go back.
        mode = kFadingOut;
        hovered = false;
    }
}

void SEAM_Blink::Update(float dt)
{
    if (mode == kStill)
        return;
    if (duration <= 0.0f) {  // no time to fade in: straight to the fade's end
        alpha = mode == kFadingIn ? endAlpha : startAlpha;
        mode = kStill;
        return;
    }
    if (mode == kFadingIn) {
        time += dt;
        if (time > duration) {
            time = duration;
            mode = kStill;
        }
    } else {
        time -= dt;
        if (time < 0.0f) {
            time = 0.0f;
            mode = kStill;
        }
    }
    // The early return above keeps a zero duration away from this division.
    alpha = LerpFloat(startAlpha, endAlpha, time / duration);
}
