/*
 * Plays the objects of a cut-scene: pictures, frame animations and particle effects, each moved by
 * an interpolator it owns. Update first takes the interpolator to the new progress, which fires
 * the triggers passed on the way back into the object, and then steps the content by the elapsed
 * time. Draw evaluates the tracks at the stored time and combines them with the values the script
 * left in the object. A concrete class has to install its interpolator in its constructor, because
 * Reset, Update and Draw use it unchecked.
 */
#include "gui/movie/MovieObjects.h"

#include "core/math/MathFunctions.h"
#include "core/math/Vector3.h"
#include "core/xml/XmlReaders.h"
#include "gui/movie/MovieResources.h"
#include "render/DrawHelpers.h"
#include "render/RenderDeviceInterface.h"
#include "render/Texture.h"

#include <cmath>

namespace {

// The zoom getters do not go below this; the effect divides by the zoom, so it must stay above
// zero.
constexpr float kMinZoom = 0.001f;

void LoadTrack(MoviePlayerTrack& track, const Xml::TiXmlElement* element, const char* name, int frameCount,
               float emptyValue)
{
    track.SetEmptyValue(emptyValue);
    track.Load(element->FirstChildElement(name), frameCount);
}

int ColorByte(float factor)
{
    // The limits come first in the arguments, then the value. A factor of 0.2 gives 51, and 1.5
    // gives 382.5, which is cut to 255 before rounding.
    return math::ClampInt(0, 255, math::Round(math::Clamp(0.0f, 255.0f, factor * 255.0f)));
}

}  // namespace

// Trigger

Trigger::Trigger(const Xml::TiXmlElement* element, MoviePlayerObject* owner)
    : owner(owner), command(Xml::TiReadStringOr(element, "command", ""))
{
}

bool Trigger::Fire()
{
    fired = true;
    return owner->ExecuteCommand(*this);
}

// Interpolators

ObjectInterpolator::ObjectInterpolator(const Xml::TiXmlElement* element, int frameCount, MoviePlayerObject* owner)
    : frameCount(frameCount), owner(owner)
{
    LoadTriggers(element->FirstChildElement("triggers"));
    // The values for an empty track are neutral: 0 where the track is an offset, 1 where it is a
    // factor.
    LoadTrack(x, element, "x", frameCount, 0.0f);
    LoadTrack(y, element, "y", frameCount, 0.0f);
    LoadTrack(centerX, element, "centerX", frameCount, 0.0f);
    LoadTrack(centerY, element, "centerY", frameCount, 0.0f);
    LoadTrack(xZoom, element, "xZoom", frameCount, 1.0f);
    LoadTrack(yZoom, element, "yZoom", frameCount, 1.0f);
    LoadTrack(alpha, element, "alpha", frameCount, 1.0f);
    LoadTrack(red, element, "red", frameCount, 1.0f);
    LoadTrack(green, element, "green", frameCount, 1.0f);
    LoadTrack(blue, element, "blue", frameCount, 1.0f);
    angle.LoadAngle(element->FirstChildElement("angle"), frameCount);
}

void ObjectInterpolator::LoadTriggers(const Xml::TiXmlElement* element)
{
    if (!element)
        return;
    const float divisor = MoviePlayerTrack::FrameDivisor(frameCount);
    for (const Xml::TiXmlElement* trigger = element->FirstChildElement("trigger"); trigger;
         trigger = trigger->NextSiblingElement("trigger")) {
        const float at = float(Xml::TiReadIntOr(trigger, "t", 0)) / divisor;
        triggers.emplace(at, std::make_shared<Trigger>(trigger, owner));  // after any trigger of the same time
    }
}

void ObjectInterpolator::Update(float t)
{
    // Going backwards moves the start along, so no trigger fires on that step.
    if (t < time)
        time = t;
    // Fires the triggers after the old time up to and including the new one. From 0.2 to 0.5, a
    // trigger at 0.2 belongs to the step before and stays quiet, while one at 0.5 fires. The
    // getters read the old time until the last line here stores the new one.
    for (auto it = triggers.upper_bound(time); it != triggers.end() && it->first <= t; ++it)
        it->second->Fire();
    OnTime(t);
    time = t;
}

void ObjectInterpolator::ResetTriggers()
{
    // Lies before 0, so a trigger at time 0 fires in the first update.
    time = -1.0f;
    for (auto& trigger : triggers)
        trigger.second->fired = false;
}

FPoint ObjectInterpolator::GetPosition() const
{
    return FPoint(x.Evaluate(time), y.Evaluate(time));
}

FPoint ObjectInterpolator::GetCenter() const
{
    return FPoint(centerX.Evaluate(time), centerY.Evaluate(time));
}

float ObjectInterpolator::GetAngle() const
{
    return angle.EvaluateAngle(time);
}

float ObjectInterpolator::GetXZoom() const
{
    const float zoom = xZoom.Evaluate(time);
    return zoom < kMinZoom ? kMinZoom : zoom;
}

float ObjectInterpolator::GetYZoom() const
{
    const float zoom = yZoom.Evaluate(time);
    return zoom < kMinZoom ? kMinZoom : zoom;
}

float ObjectInterpolator::GetAlpha() const
{
    return math::Clamp(0.0f, 1.0f, alpha.Evaluate(time));
}

Color ObjectInterpolator::GetColor() const
{
    // Opacity is full here because Draw pushes the alpha track separately.
    return Color::FromRGBA(uint8_t(ColorByte(red.Evaluate(time))), uint8_t(ColorByte(green.Evaluate(time))),
                           uint8_t(ColorByte(blue.Evaluate(time))), 255);
}

AnimationInterpolator::AnimationInterpolator(const Xml::TiXmlElement* element, int frameCount,
                                             MoviePlayerObject* owner)
    : ObjectInterpolator(element, frameCount, owner)
{
    LoadTrack(fps, element, "fps", frameCount, 0.0f);
}

EffectInterpolator::EffectInterpolator(const Xml::TiXmlElement* element, int frameCount, MoviePlayerObject* owner)
    : ObjectInterpolator(element, frameCount, owner)
{
    LoadTrack(emitterPosX, element, "emitterPosX", frameCount, 0.0f);
    LoadTrack(emitterPosY, element, "emitterPosY", frameCount, 0.0f);
}

// Objects

MoviePlayerObject::MoviePlayerObject(const Xml::TiXmlElement* element)
    : id(Xml::TiReadStringOr(element, "id", "")), luaFunction(Xml::TiReadStringOr(element, "luaFunction", ""))
{
}

std::unique_ptr<MoviePlayerObject> MoviePlayerObject::Create(const Xml::TiXmlElement* element, int frameCount,
                                                             MoviePlayer::ResourceManager& resources)
{
    // The element's tag picks the class; any other tag gives null, which the caller has to expect.
    const std::string kind = element->Value();
    if (kind == "picture")
        return std::make_unique<MoviePlayerPicture>(element, frameCount, resources);
    if (kind == "animation")
        return std::make_unique<MoviePlayerAnimation>(element, frameCount, resources);
    if (kind == "effect")
        return std::make_unique<MoviePlayerEffect>(element, frameCount, resources);
    return nullptr;
}

void MoviePlayerObject::Reset()
{
    visible = true;
    scriptError = false;
    interpolator->ResetTriggers();
}

void MoviePlayerObject::Update(float progress, float dt)
{
    // The interpolator goes first, so a command fired in this step takes effect before the content
    // is stepped.
    interpolator->Update(progress);
    Step(dt);
}

bool MoviePlayerObject::ExecuteCommand(const Trigger& trigger)
{
    const std::string command = trigger.GetCommand();
    if (command == "show") {
        visible = true;
        return true;
    }
    if (command == "hide") {
        visible = false;
        return true;
    }
    return HandleCommand(trigger);
}

void MoviePlayerObject::Draw(int offsetX, int offsetY)
{
    if (!visible)
        return;
    Render::PushColor(interpolator->GetColor());
    Render::PushAlpha(interpolator->GetAlpha());
    Render::device->PushMatrix();
    const FPoint position = interpolator->GetPosition();
    // The script's position and angle are added, its zoom multiplies. The transforms reach the
    // content from the last to the first: the centre moves to the origin, then scaling, turning
    // and placing follow, so the centre lands on the position. With centre (50,20), position
    // (200,100), zoom 2, no angle and no script or offset, the content point (60,20) goes to
    // (10,0), (20,0) and (220,100).
    Render::device->Translate(
        math::Vector3(position.x + float(offsetX) + script.x, position.y + float(offsetY) + script.y, 0.0f));
    Render::device->Rotate(math::Vector3(0.0f, 0.0f, 1.0f), interpolator->GetAngle() + script.angle);
    Render::device->Scale(interpolator->GetXZoom() * script.xZoom, interpolator->GetYZoom() * script.yZoom, 1.0f);
    const FPoint center = interpolator->GetCenter();
    Render::device->Translate(math::Vector3(-center.x, -center.y, 0.0f));
    DrawContent();
    Render::device->PopMatrix();
    Render::PopAlpha();
    Render::PopColor();
}

MoviePlayerPicture::MoviePlayerPicture(const Xml::TiXmlElement* element, int frameCount,
                                       MoviePlayer::ResourceManager& resources)
    : MoviePlayerStaticObject(element), texture(resources.GetPicture(Xml::TiReadStringOr(element, "resId", "")))
{
    interpolator = std::make_unique<PictureInterpolator>(element, frameCount, this);
}

void MoviePlayerPicture::DrawContent()
{
    if (texture)
        texture->Draw(IPoint(0, 0));
}

bool MoviePlayerDynamicObject::HandleCommand(const Trigger& trigger)
{
    const std::string command = trigger.GetCommand();
    if (command == "start") {
        StartPlaying();
        return true;
    }
    if (command == "stop") {
        StopPlaying();
        return true;
    }
    return HandleOtherCommand(trigger);
}

// Frame player

MoviePlayerVariableSpeedAnimation::MoviePlayerVariableSpeedAnimation(MoviePlayerAnimationResource* frames, float fps)
    : last(frames ? int(frames->frames.size()) - 1 : -1), speed(fps), frames(frames)
{
    if (last < first)  // no frames: nothing to play
        last = first;
}

void MoviePlayerVariableSpeedAnimation::SetMode(int mode)
{
    // The modes act as two flags: 2 runs there and back, 4 repeats, 6 does both, 0 neither. An
    // unknown mode leaves everything, even the current frame, as it was.
    switch (mode) {
    case 0:
        pingpong = loop = false;
        break;
    case 2:
        pingpong = forward = true;
        loop = false;
        break;
    case 4:
        pingpong = false;
        loop = true;
        break;
    case 6:
        pingpong = forward = loop = true;
        break;
    default:
        return;
    }
    current = first;
}

void MoviePlayerVariableSpeedAnimation::Rewind()
{
    current = first;
    fraction = 0.0f;
    playing = true;
    forward = true;
}

void MoviePlayerVariableSpeedAnimation::Step(float dt, float fps)
{
    // With one frame there is nothing to step; an empty set also ends here, since the constructor
    // raised last to first.
    if (!playing || first == last)
        return;
    // Uses the mean of the old and new speed over the step: 10 and 20 frames per second over 0.1 s
    // add 1.5, so one frame passes and 0.5 is carried over.
    fraction += (speed + fps) * dt * 0.5f;
    speed = fps;
    while (fraction >= 1.0f && playing) {
        fraction -= 1.0f;
        // Frames 0 to 2 run 0, 1, 2, 1, 0. The turn at the last frame does not stop playing; the
        // return to the first one does, unless loop is set.
        if (pingpong && forward) {
            if (++current >= last)
                forward = false;
        } else if (pingpong) {
            if (--current <= first) {
                forward = true;
                if (!loop)
                    playing = false;
            }
        } else if (current >= last) {
            // When looping, the last frame is held for a full step before the wrap, as in 0, 1, 2,
            // 0; without loop, playing ends on reaching it.
            current = first;
        } else if (++current >= last && !loop) {
            playing = false;
        }
    }
}

Render::Texture* MoviePlayerVariableSpeedAnimation::CurrentFrame() const
{
    if (!frames || current < 0 || current >= int(frames->frames.size()))
        return nullptr;
    return frames->frames[size_t(current)].get();
}

MoviePlayerAnimation::MoviePlayerAnimation(const Xml::TiXmlElement* element, int frameCount,
                                           MoviePlayer::ResourceManager& resources)
    : MoviePlayerDynamicObject(element), pingpong(Xml::TiReadStringOr(element, "pingpong", "") == "true")
{
    MoviePlayerAnimationResource* frames = resources.GetAnimation(Xml::TiReadStringOr(element, "resId", ""));
    auto* tracks = new AnimationInterpolator(element, frameCount, this);
    interpolator.reset(tracks);
    player = std::make_shared<MoviePlayerVariableSpeedAnimation>(frames, tracks->GetFps());
    player->SetMode(pingpong ? 6 : 4);
}

void MoviePlayerAnimation::Reset()
{
    MoviePlayerObject::Reset();
    player->Rewind();
}

void MoviePlayerAnimation::DrawContent()
{
    if (Render::Texture* frame = player->CurrentFrame())
        frame->Draw(IPoint(0, 0));
}

void MoviePlayerAnimation::StepDynamic(float dt)
{
    // The cast holds because the constructor installs an AnimationInterpolator.
    if (dt > 0.0f)
        player->Step(dt, static_cast<AnimationInterpolator&>(*interpolator).GetFps());
}

MoviePlayerEffect::MoviePlayerEffect(const Xml::TiXmlElement* element, int frameCount,
                                     MoviePlayer::ResourceManager& resources)
    : MoviePlayerDynamicObject(element), effect(resources.GetEffect(Xml::TiReadStringOr(element, "resId", "")))
{
    interpolator = std::make_unique<EffectInterpolator>(element, frameCount, this);
    // Needs the interpolator set above. It places the emitter from the tracks before the effect is
    // reset, so the effect starts out in its proper place.
    StepDynamic(0.0f);
    effect.Reset();
}

void MoviePlayerEffect::Reset()
{
    MoviePlayerObject::Reset();
    effect.Reset();
}

void MoviePlayerEffect::DrawContent()
{
    effect.Draw();
}

void MoviePlayerEffect::StepDynamic(float dt)
{
    effect.Update(dt);
    const auto& tracks = static_cast<const EffectInterpolator&>(*interpolator);
    const FPoint position = tracks.GetPosition();
    const FPoint emitter = tracks.GetEmitterPosition();
    const float dx = emitter.x - position.x, dy = emitter.y - position.y;
    const float a = tracks.GetAngle() / 180.0f * float(M_PI);
    const FPoint center = tracks.GetCenter();
    // Undoes Draw's transform, since the emitter is given in the scene's space and the effect runs
    // in the content's. With position (100,100), emitter (100,140), angle 90, zoom 2 and centre
    // (5,5), the offset (0,40) turns to (40,0), shrinks to (20,0) and ends at (25,5).
    effect.SetPos(FPoint((dx * std::cos(a) + dy * std::sin(a)) / tracks.GetXZoom() + center.x,
                         (dy * std::cos(a) - dx * std::sin(a)) / tracks.GetYZoom() + center.y));
}
