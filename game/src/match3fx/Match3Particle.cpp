/*
 * Simulates and draws fragments whose start velocity, durations and curves are rolled from a
 * description once, in the constructor. Update then advances age and motion, while the getters and
 * the drawing read the curves at the current age through Match3CurveTime, so a curve holds its end
 * value once its duration is over. The texture particle adds an optional glow and strip that
 * follow the position the base class has just computed. CreateStripTrace uses the velocity at the
 * moment of the call, so a manager has to settle the velocity first.
 */
#include "match3fx/Match3Particle.h"

#include "core/Log.h"
#include "core/math/MathFunctions.h"
#include "core/math/Random.h"
#include "core/math/Vector3.h"
#include "core/xml/XmlReaders.h"
#include "match3board/Match3Tuning.h"
#include "render/DrawHelpers.h"
#include "render/RenderDeviceInterface.h"
#include "render/Texture.h"
#include "resources/ResourceManager.h"
#include "scene/particles/EffectLibrary.h"
#include "scene/particles/ParticleEffect.h"
#include "widgets/StripEffect.h"

namespace {

using Node = rapidxml::xml_node<char>;


float RandomDuration(const Node* element)
{
    return RandomMatch3Value(element, "minDuration", "maxDuration");
}

// The element's "key" children: a curve takes its room for them at once
// instead of growing key by key (particles are made many times a second).
std::size_t Match3KeyCount(const Node* element)
{
    std::size_t count = 0;
    for (const Node* key = element ? element->first_node("key") : nullptr; key; key = key->next_sibling("key"))
        ++count;
    return count;
}

// One key per "key" child of value min + r (max - min); none without the element.
void ReadRandomKeys(const Node* element, SplinePath<float>& curve)
{
    if (!element)
        return;
    curve.Reserve(Match3KeyCount(element));
    // Each key rolls its own value, so particles of one description get differently shaped curves.
    for (const Node* key = element->first_node("key"); key; key = key->next_sibling("key"))
        curve.addKey(RandomMatch3Value(key, "min", "max"));
    curve.CalculateGradient(false);
}

void AddConstantKeys(SplinePath<float>& curve, float value)
{
    curve.Reserve(2);
    curve.addKey(value);
    curve.addKey(value);
    curve.CalculateGradient(false);
}

}  // namespace

const Node* RequiredMatch3Child(const Node* description, const char* name)
{
    const Node* child = description ? description->first_node(name) : nullptr;
    if (!child)
        Core::LogError(std::string("Match3Description.xml: the particle description \"") +
                       (description ? description->name() : "(none)") + "\" has no \"" + name +
                       "\" element; defaults are used");
    return child;
}

// With min 2 and max 5 a draw of 0.5 gives 3.5. A missing max counts as 0, so min 2 alone gives
// values between 0 and 2.
float RandomMatch3Value(const Node* element, const char* minName, const char* maxName)
{
    const float low = Xml::ReadFloat(element, minName);
    return low + Core::RandUnit() * (Xml::ReadFloat(element, maxName) - low);
}

float Match3CurveTime(float age, float duration)
{
    // Avoids a division by zero and reads the curve at its end. Otherwise age 0.5 of a duration of
    // 2 reads it at 0.25.
    if (duration <= 0.0f)
        return 1.0f;
    return math::Clamp(0.0f, 1.0f, age / duration);
}

Match3Particle::Match3Particle(const FPoint& position_, const Node* description, bool orientAlongVelocity_,
                               bool pushable_)
    : pushable(pushable_), orientAlongVelocity(orientAlongVelocity_), position(position_)
{
    blendMode = Xml::ReadStringOr(description, "blendMode", "ALPHA") == "ADD" ? Render::kBlendAdd : Render::kBlendAlpha;
    const float speed = RandomMatch3Value(RequiredMatch3Child(description, "velocityVector"), "min", "max");
    // Spread evenly over -speed to speed: speed 100 and a draw of 0.25 give -50. The vertical
    // speed starts between -10 and 20 whatever the description says.
    velocity.x = Core::RandUnit() * 2.0f * speed - speed;
    velocity.y = Core::RandUnit() * 30.0f - 10.0f;
    // A spark skips these reads, so its description may lack both elements without an error being
    // logged.
    if (!orientAlongVelocity) {
        angle = RandomMatch3Value(RequiredMatch3Child(description, "angle"), "min", "max");
        ReadRotation(RequiredMatch3Child(description, "rotationSpeed"));
    }
    if (const Node* element = RequiredMatch3Child(description, "alpha")) {
        alphaDuration = RandomDuration(element);
        alpha.Reserve(Match3KeyCount(element));
        for (const Node* key = element->first_node("key"); key; key = key->next_sibling("key"))
            alpha.addKey(Xml::ReadFloat(key, "value"));
        alpha.CalculateGradient(false);
    } else {
        AddConstantKeys(alpha, 1.0f);
    }
    ReadSize(description ? description->first_node("size") : nullptr);
    // Optional, so its absence is not logged; the curve then stays unfilled and DrawWithEffects
    // draws no shadow.
    if (!orientAlongVelocity && description && description->first_node("shadow")) {
        shadowDuration = RandomDuration(description->first_node("shadow"));
        ReadRandomKeys(description->first_node("shadow"), shadow);
    }
    if (const Node* element = RequiredMatch3Child(description, "highlight")) {
        highlightDuration = RandomDuration(element);
        ReadRandomKeys(element, highlight);
    }
}

Match3Particle::~Match3Particle() = default;

void Match3Particle::ReadRotation(const Node* element)
{
    // One roll scales all keys and so keeps the curve's shape: a multiplier of 90 turns values 1
    // and 0.5 into 90 and 45 degrees per second.
    const float multiplier = RandomMatch3Value(element, "min", "max");
    rotationDuration = RandomDuration(element);
    rotationKeys.reserve(Match3KeyCount(element));
    if (element)
        for (const Node* key = element->first_node("key"); key; key = key->next_sibling("key"))
            rotationKeys.push_back(multiplier * Xml::ReadFloat(key, "value"));
    SetRotationSign(0.0f);
}

void Match3Particle::ReadSize(const Node* element)
{
    if (!element) {
        sizeDuration = 1.0f;
        size.keys.reserve(2);
        size.AddKey(0.0f, 1.0f);
        size.AddKey(1.0f, 1.0f);
        size.CalculateTangents(false);
        return;
    }
    sizeDuration = RandomDuration(element);
    size.keys.reserve(Match3KeyCount(element));
    for (const Node* key = element->first_node("key"); key; key = key->next_sibling("key")) {
        const float value = RandomMatch3Value(key, "min", "max");
        size.AddKey(Xml::ReadFloat(key, "time"), value);
    }
    if (size.keys.size() >= 2)
        size.CalculateTangents(false);
}

// sign 0 keeps the values; +1 or -1 makes every value |v| or -|v|.
void Match3Particle::SetRotationSign(float sign)
{
    // Cleared first because each sign change builds the curve anew. The signed values are written
    // back to rotationKeys, so the original signs are lost: sign -1 turns 90 and -45 into -90 and
    // -45, and a later 0 keeps those.
    rotationSpeed.Clear();
    rotationSpeed.Reserve(rotationKeys.size());
    for (float& value : rotationKeys) {
        if (sign != 0.0f)
            value = sign * math::Abs(value);
        rotationSpeed.addKey(value);
    }
    rotationSpeed.CalculateGradient(false);
}

float Match3Particle::GetAlpha() const
{
    return math::Clamp(0.0f, 1.0f, alpha.getGlobalFrame(CurveTime(alphaDuration)));
}

float Match3Particle::GetScale() const
{
    return size.GetValue(CurveTime(sizeDuration));
}

// Reads the curve at time 0 whatever the age; the strip is created with this scale.
float Match3Particle::GetInitialScale() const
{
    return size.GetValue(0.0f);
}

void Match3Particle::MakeVelocityXPositive()
{
    velocity.x = math::Abs(velocity.x);
}

void Match3Particle::MakeVelocityXNegative()
{
    velocity.x = -math::Abs(velocity.x);
}

void Match3Particle::MakeRotationNegative()
{
    // A spark turns with its velocity and has no rotation keys to change.
    if (!orientAlongVelocity)
        SetRotationSign(-1.0f);
}

void Match3Particle::MakeRotationPositive()
{
    if (!orientAlongVelocity)
        SetRotationSign(1.0f);
}

void Match3Particle::Update(float dt)
{
    // Age advances first so that the spin is read at the new time, and velocity changes before
    // position, so the move already uses it. Drag works on the horizontal speed only: 100 with dt
    // 0.1 becomes 91.
    age += dt;
    velocity.y -= dt * Match3GravityForEffects;
    velocity.x -= dt * (velocity.x * 0.9f);
    position = position + velocity * dt;
    if (!orientAlongVelocity)
        angle += dt * rotationSpeed.getGlobalFrame(CurveTime(rotationDuration));
}

bool Match3Particle::IsFinished()
{
    // Compares the top edge, from the unscaled half height: at 20 px the position must fall below
    // -20. Leaving the screen sideways or upwards does not end the particle.
    return position.y + GetHalfSize().y < 0.0f;
}

bool Match3Particle::ApplyBlast(int waveId, bool force, const FPoint& centre, float radius)
{
    // A wave is remembered only when it pushes, so one that has not reached the particle yet can
    // be tried again under the same id. force lifts the radius test alone.
    if (!pushable || blastIds.size() >= 3 || blastIds.count(waveId) != 0)
        return false;
    if (centre.Distance(position) > radius && !force)
        return false;
    const FPoint direction = position - centre;
    const float length = direction.Length();
    if (length <= 0.1f)
        return false;
    // Added to the current velocity: 30 px right of and 40 px above the centre, the first wave
    // adds (150, 200) and a later one (300, 400). The id is inserted afterwards, or the first wave
    // would count as a later one.
    velocity = velocity + direction / length * (blastIds.empty() ? 250.0f : 500.0f);
    blastIds.insert(waveId);
    return true;
}

void Match3Particle::DrawShadow()
{
    // A curve value of 1 means lying on the ground: k is 0 and the shadow invisible. Its opacity
    // is full from k = 0.1; a value of 3 gives k = 2, an offset of (6, -8) and a size 1.1 times
    // the image's.
    const float k = shadow.getGlobalFrame(CurveTime(shadowDuration)) - 1.0f;
    Render::PushColor(Color::FromRGB(0, 0, 0));
    Render::PushAlpha(math::Clamp(0.0f, 1.0f, k / 0.1f) * 0.3f);
    Render::device->PushMatrix();
    Render::device->Translate((position + FPoint(3.0f, -4.0f) * k).ToVector3());
    Render::device->Rotate(math::Vector3(0.0f, 0.0f, 1.0f), angle);
    Render::device->ScaleUniform(GetScale() * (k * 0.05f + 1.0f));
    // Draw starts at the image's corner; this puts its centre on the origin, so that rotation and
    // scale pivot there.
    Render::device->Translate((FPoint() - GetHalfSize()).ToVector3());
    Draw();
    Render::device->PopMatrix();
    Render::PopColor();
    Render::PopAlpha();
}

void Match3Particle::DrawWithEffects()
{
    if (!Render::device)
        return;
    Render::PushAlpha(GetAlpha());
    // Drawn before the particle's blend mode is set, so an additive particle does not pass its
    // mode on to the shadow.
    if (!orientAlongVelocity && shadow.getSectors() >= 0)
        DrawShadow();
    Render::device->SetBlendMode(blendMode);
    Render::device->PushMatrix();
    Render::device->Translate(position.ToVector3());
    // Rotate takes degrees: the velocity's angle is converted from radians, while angle is already
    // in degrees.
    const float turn = orientAlongVelocity ? velocity.GetAngle() * 180.0f / math::kPi : angle;
    Render::device->Rotate(math::Vector3(0.0f, 0.0f, 1.0f), turn);
    Render::device->ScaleUniform(GetScale());
    Render::device->Translate((FPoint() - GetHalfSize()).ToVector3());
    const float h = highlight.getGlobalFrame(CurveTime(highlightDuration));
    // The flash is the same image drawn a second time, additively; values above 1 brighten no
    // further than 1.
    if (h > 0.01f) {
        Draw();
        Render::device->SetBlendMode(Render::kBlendAdd);
        Render::PushAlpha(math::Clamp(0.0f, 1.0f, h));
        Draw();
        Render::PopAlpha();
        Render::device->SetBlendMode(Render::kBlendAlpha);
    } else {
        // A negative flash would push a grey that is white for every negative
        // value: the image is drawn plainly, as for no flash.
        Draw();
    }
    Render::device->PopMatrix();
    Render::device->SetBlendMode(Render::kBlendAlpha);
    Render::PopAlpha();
}

Match3TextureParticle::Match3TextureParticle(const FPoint& anchor, const Node* child, const Node* description,
                                             const std::string& glowName, bool orientAlongVelocity,
                                             bool pushable)
    : Match3Particle(anchor + FPoint(Xml::ReadFloat(child, "posX"), Xml::ReadFloat(child, "posY")), description,
                     orientAlongVelocity, pushable)
{
    if (!glowName.empty())
        if (ParticleEffect* prototype = Core::EffectLibrary::FindEffect(glowName)) {
            // The particle owns a copy with its own state, placed before the reset; an unknown
            // effect name simply leaves it without a glow.
            glow = std::make_unique<ParticleEffect>(*prototype);
            glow->SetPos(position);
            glow->Reset();
        }
    const std::string textureId = Xml::ReadString(child, "textureId");
    texture = Core::resourceManager.GetTexture(textureId, true);
    if (texture) {
        const IRect image = texture->GetImageRect();
        // Whole pixels: an image 25 px wide gets 12.
        halfSize = IPoint(image.width / 2, image.height / 2);
    }
}

// Defined here because destroying the unique_ptr needs the complete ParticleEffect, which the
// header only declares.
Match3TextureParticle::~Match3TextureParticle()
{
    strip.reset();
    glow.reset();
}

void Match3TextureParticle::Draw()
{
    if (texture)
        texture->Draw(IPoint(0, 0));
}

FPoint Match3TextureParticle::GetHalfSize()
{
    return FPoint(halfSize);
}

void Match3TextureParticle::Update(float dt)
{
    // The base moves first, so glow and strip get this frame's position. The strip needs only x:
    // its height follows from the parabola it was created with.
    Match3Particle::Update(dt);
    if (glow && !glow->finished) {
        glow->SetPos(position);
        glow->Update(dt);
    }
    if (strip)
        strip->SetHead(position.x);
}

void Match3TextureParticle::DrawWithEffects()
{
    if (!Render::device)
        return;
    // Glow and strip lie under the image and outside the alpha the base class pushes, so each is
    // given the fade here.
    if (glow && !glow->finished) {
        Render::PushAlpha(GetAlpha());
        glow->Draw();
        Render::PopAlpha();
    }
    if (strip) {
        strip->SetAlpha(GetAlpha());
        strip->Draw();
    }
    Match3Particle::DrawWithEffects();
}

bool Match3TextureParticle::IsFinished()
{
    // A strip still fading keeps the particle alive below the screen; a glow does not.
    return Match3Particle::IsFinished() && (!strip || strip->IsFinished());
}

void Match3TextureParticle::CreateStripTrace(const Node* stripDescription)
{
    const FPoint p = position;
    const FPoint v = velocity;
    // Without horizontal speed the divisions by v.x below would fail.
    if (!stripDescription || v.x == 0.0f)
        return;
    const float g = Match3GravityForEffects;
    const float vx2 = v.x * v.x;
    // Eliminating t from x = p.x + v.x t and y = p.y + v.y t - g t^2 / 2 gives y = a x^2 + b x +
    // c. For p (100, 50), v (100, 20) and g = 200: a = -0.01, b = 2.2, c = -70, which at x = 100
    // gives 50 again.
    const float a = -g / (2.0f * vx2);
    const float b = v.y / v.x + g * p.x / vx2;
    const float c = p.y - p.x * v.y / v.x - g * p.x * p.x / (2.0f * vx2);
    // The negated sign makes the strip run back against the flight.
    strip = std::make_shared<StripEffect>(stripDescription, a, b, c, p.x, -math::Sign(v.x), GetInitialScale());
}
