/*
 * Loads, animates and draws one letter of the logo. Load reads pictures, timing and curves,
 * Restart starts the flight, and Update moves the letter through its states. Draw computes a fresh
 * pose from the state, the appear value and the shared wave time, and changes nothing in the
 * letter. The appear value serves two states in turn: it is the position along the flight and then
 * the clock of the landing wobble.
 */
#include "popups/LogoLetter.h"

#include "core/Log.h"
#include "core/math/MathFunctions.h"
#include "core/math/Vector3.h"
#include "core/xml/XmlReaders.h"
#include "popups/LogoWave.h"
#include "render/DrawHelpers.h"
#include "render/RenderDeviceInterface.h"
#include "render/Texture.h"
#include "resources/ResourceManager.h"

#include <cmath>

namespace {

using LetterElement = rapidxml::xml_node<char>;

constexpr float kLetterBubbleScale = 1.6f;

IPoint LetterPoint(const LetterElement* parent, const char* name)
{
    const LetterElement* node = parent->first_node(name);
    return node ? IPoint(Xml::ReadIntOr(node, "x", 0), Xml::ReadIntOr(node, "y", 0)) : IPoint();
}

Render::Texture* OptionalLetterTexture(const LetterElement* element, const char* name)
{
    const std::string id = Xml::ReadStringOr(element, name, "");
    return id.empty() ? nullptr : Core::resourceManager.GetTexture(id);
}

}  // namespace

LogoLetter::LogoLetter()
{
    // These are degrees added to the tilt during the flight; the last key is 0, so the swing has
    // died out when the letter lands.
    for (float key : {20.0f, 15.0f, 5.0f, -5.0f, -15.0f, -20.0f, -10.0f, 0.0f})
        swingCurve.addKey(key);
    swingCurve.CalculateGradient(false);
}

void LogoLetter::Load(const LetterElement* element, const FPoint& startEffect, const FPoint& startEffect2)
{
    num = Xml::ReadIntOr(element, "num", 0);
    // The id is kept in a variable because the error message below quotes it, which
    // OptionalLetterTexture would not allow.
    const std::string frontId = Xml::ReadStringOr(element, "front_tex", "");
    front = frontId.empty() ? nullptr : Core::resourceManager.GetTexture(frontId);
    if (!front)
        Core::LogError("Quillar3DPanel: letter " + std::to_string(num) + " has no front texture \"" + frontId +
                       "\"; it shows only its bubble");
    base = OptionalLetterTexture(element, "base_tex");
    back = OptionalLetterTexture(element, "back_tex");
    startAlpha = Xml::ReadBoolOr(element, "startAlpha", false);
    pause = Xml::ReadFloatOr(element, "pause", 0.0f);
    timeScale = Xml::ReadFloatOr(element, "time_scale", 0.0f);
    frontPos = LetterPoint(element, "front_pos");
    basePos = LetterPoint(element, "base_pos");
    backPos = LetterPoint(element, "back_pos");
    frontRect = front ? front->GetImageRect() : IRect(0, 0, 0, 0);

    // Both curves are emptied first, so a repeated Load does not append to the old keys.
    appearPath.Clear();
    if (const LetterElement* path = element->first_node("spline_appear")) {
        for (const LetterElement* key = path->first_node("key"); key; key = key->next_sibling("key"))
            appearPath.addKey(FPoint(Xml::ReadFloatOr(key, "x", 0.0f), Xml::ReadFloatOr(key, "y", 0.0f)));
    } else {
        // Path keys are offsets from the resting place, so the start points are taken relative to
        // the letter's centre. With frontPos (100, 50) and a 40 x 60 picture the centre is (120,
        // 80), and a start effect at (400, 300) becomes the key (280, 220).
        const FPoint from = FPoint(float(frontPos.x), float(frontPos.y)) +
                            FPoint(float(frontRect.width) * 0.5f, float(frontRect.height) * 0.5f);
        appearPath.addKey(startEffect - from);
        appearPath.addKey(startEffect2 - from);
        // The flight passes an offset of 10 in y and ends at offset 0, where the resting pose
        // takes over without a jump in position.
        appearPath.addKey(FPoint(0.0f, 10.0f));
        appearPath.addKey(FPoint(0.0f, 0.0f));
    }
    appearPath.CalculateGradient(false);

    sizeCurve.Clear();
    if (const LetterElement* size = element->first_node("spline_size")) {
        for (const LetterElement* key = size->first_node("key"); key; key = key->next_sibling("key"))
            sizeCurve.addKey(Xml::ReadFloatOr(key, "x", 0.0f));
    } else {
        // A flat 0 leaves the growth to the sine that CurrentPose adds, from 0 to full size.
        sizeCurve.addKey(0.0f);
        sizeCurve.addKey(0.0f);
    }
    sizeCurve.CalculateGradient(false);
}

void LogoLetter::Restart()
{
    state = kAppearing;
    t = -pause;
    // An update by 0 recomputes appear from the new clock. Without it, appear would keep the value
    // of the last run, and a Draw before the next Update would show the letter far along its path.
    Update(0.0f);
}

void LogoLetter::Squeeze(float duration, float scale)
{
    state = kSqueezing;
    squeezeDuration = duration;
    squeezeScale = scale;
    squeezeTime = 0.0f;
}

void LogoLetter::Update(float dt)
{
    switch (state) {
    case kAppearing:
        UpdateAppearing(dt);
        break;
    case kLanding:
        appear += 1.3f * dt;
        if (appear > 1.0f)
            state = kResting;
        break;
    case kSqueezing:
        // The first half runs 1.5 times as fast as the second: a duration of 0.6 takes 0.2 seconds
        // to the middle and 0.3 seconds back.
        squeezeTime += squeezeTime < squeezeDuration * 0.5f ? 1.5f * dt : dt;
        if (squeezeTime > squeezeDuration)
            state = kResting;
        break;
    default:
        break;
    }
}

void LogoLetter::UpdateAppearing(float dt)
{
    // The pause counts down in plain seconds, and timeScale applies only from 0 on. With timeScale
    // 1 the flight takes about 0.95 seconds, since appear reaches 1 at t = 1.43. With timeScale 0
    // the clock stands still after the pause.
    if (t < 0.0f)
        t += dt;
    else
        t += dt * timeScale * 1.5f;
    appear = math::Clamp(0.0f, 1.0f, 0.7f * t);
    if (appear >= 1.0f) {
        state = kLanding;
        // Cleared because kLanding counts appear up from 0 again, at 1.3 a second, so landing
        // lasts about 0.77 seconds.
        appear = 0.0f;
    }
}

LogoLetter::Pose LogoLetter::CurrentPose(float waveTime, bool hiddenObject) const
{
    Pose pose;
    // The phase uses the resting x even in flight. Height follows the sine and tilt the cosine, so
    // the letter is level at a crest and tilts most halfway up or down.
    const float a = LogoWavePhase(float(frontPos.x), waveTime);
    pose.position = FPoint(float(frontPos.x), float(frontPos.y) + 3.0f * std::sin(a));
    pose.angle = 2.5f * std::cos(a);
    if (state == kAppearing) {
        pose.position = pose.position + appearPath.getGlobalFrame(appear);
        pose.angle += swingCurve.getGlobalFrame(appear);
        pose.alpha = appear;
        const float s = sizeCurve.getGlobalFrame(appear) + std::sin(appear * math::kPi * 0.5f);
        pose.size = FPoint(s, s);
        // With startAlpha the letter flies in opaque and upright: the fade, the swing and the wave
        // tilt are all dropped, while path and growth still apply.
        if (startAlpha) {
            pose.alpha = 1.0f;
            pose.angle = 0.0f;
        }
    } else if (state == kLanding && appear > 0.0f) {
        // Two wobbles that fade out, with width and height changing in opposite directions. At
        // appear 0.125 k is 0.0875, giving a size of 0.9125 by 1.0875.
        const float k = 0.1f * std::sin(4.0f * math::kPi * appear) * (1.0f - appear);
        pose.size = FPoint(pose.size.x - k, pose.size.y + k);
    }
    if (hiddenObject)
        pose.size = FPoint(pose.size.x * 0.8f, pose.size.y * 0.8f);
    return pose;
}

void LogoLetter::Draw(int mode, const Look& look) const
{
    Render::RenderDeviceInterface& device = *Render::device;
    const Pose pose = CurrentPose(look.waveTime, look.hiddenObject);
    const math::Vector3 half(float(frontRect.width) * 0.5f, float(frontRect.height) * 0.5f, 0.0f);
    device.PushMatrix();
    device.Translate(math::Vector3(pose.position.x, pose.position.y, 0.0f));
    // Moving to the centre and back makes size and angle work about the middle of the front
    // picture. Without a front texture half is 0, and they work about the letter's origin.
    device.Translate(half);
    device.Scale(pose.size.x, pose.size.y, 1.0f);
    device.Rotate(math::Vector3(0.0f, 0.0f, 1.0f), pose.angle);
    device.Translate(math::Vector3(-half.x, -half.y, 0.0f));
    if (state == kSqueezing) {
        // v goes from 0 to 1 and back over the squeeze: with squeezeScale 0.8 the factor is about
        // 0.86 at a quarter of the time and 0.8 at the middle. A duration of 0 skips the division
        // and leaves the size alone.
        const float v = squeezeDuration > 0.0f ? std::sin(math::kPi * squeezeTime / squeezeDuration) : 0.0f;
        float factor = 1.0f + (squeezeScale - 1.0f) * v;
        if (v <= 0.0f)
            factor = 1.0f;
        else if (v >= 1.0f)
            factor = squeezeScale;
        device.ScaleUniform(factor);
    }
    Render::PushAlpha(pose.alpha);
    DrawPicture(mode);
    Render::PopAlpha();
    // The bubble fades as the letter appears and is gone once the letter's alpha reaches about
    // 0.56. It does not depend on mode, so each call with bigBubble set draws it.
    if (look.bigBubble)
        DrawBigBubble(*look.bigBubble, math::Clamp(0.0f, 1.0f, 1.0f - 1.8f * pose.alpha));
    device.PopMatrix();
}

void LogoLetter::DrawPicture(int mode) const
{
    if (mode == kDrawBack && back)
        back->Draw(backPos);
    else if (mode == kDrawBase && base)
        base->Draw(basePos);
    else if (mode == kDrawFront && front)
        front->Draw(IPoint(0, 0));
}

void LogoLetter::DrawBigBubble(Render::Texture& bubble, float alpha) const
{
    Render::RenderDeviceInterface& device = *Render::device;
    const IRect rect = bubble.GetImageRect();
    const math::Vector3 half(float(rect.width) * 0.5f, float(rect.height) * 0.5f, 0.0f);
    Render::PushAlpha(alpha);
    // These transforms add to the letter's matrix without a push of their own. Draw's PopMatrix
    // removes them, so nothing that needs the letter's own frame may be drawn after this call.
    device.Translate(half);
    device.ScaleUniform(kLetterBubbleScale);
    device.Translate(math::Vector3(-half.x, -half.y, 0.0f));
    bubble.Draw(IPoint(0, 0));
    Render::PopAlpha();
}
