/*
 * Flies a piece of treasure along two paths in turn, with spin, shadow, highlight and motion blur.
 * The base class keeps one age, from which position, alpha, size and the other curves are read,
 * each over its own duration; Update must therefore run before drawing shows any change.
 * DrawWithEffects paints several copies, each as a shadow and a body, and both call Draw for the
 * picture itself. The texture particle supplies that Draw and adds a glow and, for valuable
 * pieces, a particle tail that follows the position.
 */
#include "match3fx/Match3MoneyParticle.h"

#include "core/math/Color.h"
#include "core/math/Easing.h"
#include "core/math/MathFunctions.h"
#include "core/math/Random.h"
#include "core/math/Vector3.h"
#include "core/xml/XmlReaders.h"
#include "match3fx/Match3Particle.h"
#include "render/DrawHelpers.h"
#include "render/RenderDeviceInterface.h"
#include "render/Texture.h"
#include "resources/ResourceManager.h"
#include "scene/particles/EffectLibrary.h"
#include "scene/particles/ParticleEffect.h"

namespace {

using Node = rapidxml::xml_node<char>;

const math::Vector3 kAxisZ(0.0f, 0.0f, 1.0f);

}  // namespace

Match3MoneyParticle::Match3MoneyParticle(const Node* description)
{
    if (const Node* blur = RequiredMatch3Child(description, "motionBlur")) {
        posSplineDt = Xml::ReadFloat(blur, "posSplineDt");
        motionBlur = KeyFrameSpline<float>(*blur, true, false);
    }
    const Node* rotation = description ? description->first_node("rotationSpeed") : nullptr;
    if (rotation) {
        // One random factor scales all keys, so pieces differ in speed and direction can flip with
        // its sign, while the shape of the curve stays the same.
        const float multiplier = RandomMatch3Value(rotation, "min", "max");
        rotationDuration = RandomMatch3Value(rotation, "minDuration", "maxDuration");
        for (const Node* key = rotation->first_node("key"); key; key = key->next_sibling("key"))
            rotationSpeed.addKey(multiplier * Xml::ReadFloat(key, "value"));
    } else {
        // Two zero keys make a flat curve, so Update can read the rotation speed without asking
        // whether the element was there.
        rotationSpeed.addKey(0.0f);
        rotationSpeed.addKey(0.0f);
    }
    rotationSpeed.CalculateGradient(false);
    if (const Node* element = description ? description->first_node("shadow") : nullptr) {
        shadowDuration = RandomMatch3Value(element, "minDuration", "maxDuration");
        // Here each key gets its own random value, unlike the rotation above, so the shape of the
        // curve varies too. Without the element the curve stays empty and DrawCopyShadow draws
        // nothing.
        for (const Node* key = element->first_node("key"); key; key = key->next_sibling("key"))
            shadow.addKey(RandomMatch3Value(key, "min", "max"));
        shadow.CalculateGradient(false);
    }
}

Match3MoneyParticle::~Match3MoneyParticle() = default;

float Match3MoneyParticle::CurveTime(float duration) const
{
    return Match3CurveTime(age, duration);
}

float Match3MoneyParticle::GetAlpha() const
{
    return math::Clamp(0.0f, 1.0f, alpha.getGlobalFrame(CurveTime(alphaDuration)));
}

float Match3MoneyParticle::GetSize() const
{
    return size.getGlobalFrame(CurveTime(sizeDuration));
}

float Match3MoneyParticle::GetHighlight() const
{
    return highlight.getGlobalFrame(CurveTime(highlightDuration));
}

void Match3MoneyParticle::Update(float dt)
{
    const bool appearing = appearance && !appearance->finished;
    age += dt;
    if (appearing)
        appearance->Update(dt);
    if (age <= phase1Duration)
        position = path1.getGlobalFrame(ease(CurveTime(phase1Duration), 0.3f, 0.2f));
    else {
        // The share of the second phase that has passed: with phases of 0.5 and 1 second, age 0.75
        // gives 0.25. A second phase of no length goes straight to the end of the path, which also
        // avoids dividing by zero.
        const float t = phase2Duration > 0.0f ? math::Clamp(0.0f, 1.0f, (age - phase1Duration) / phase2Duration) : 1.0f;
        position = path2.getGlobalFrame(math::Clamp(0.0f, 1.0f, ease(t, 0.2f, 0.0f)));
    }
    // The angle is summed up from the speed, so it depends on the updates so far and cannot be
    // worked out from the age alone.
    angle += dt * rotationSpeed.getGlobalFrame(CurveTime(rotationDuration));
}

bool Match3MoneyParticle::IsFinished()
{
    // Strictly greater, so a piece whose age equals the total still gets drawn at the end of its
    // path.
    return age > phase1Duration + phase2Duration;
}

bool Match3MoneyParticle::IsFirstPhaseOver()
{
    return age > phase1Duration;
}

void Match3MoneyParticle::DrawWithEffects()
{
    if (!Render::device)
        return;
    Render::PushAlpha(GetAlpha());
    const float t = CurveTime(phase1Duration);
    const float blur = motionBlur.getGlobalFrame(t);
    // Seven copies make the blur. Copies 0 to 2 lie ahead on the first path by 3, 2 and 1 steps of
    // posSplineDt, and 4 to 6 lie behind by as much. Their opacities are 0.2, 0.4, 0.6 before the
    // middle and 0.6, 0.4, 0.2 after it, times the blur curve; the middle one is the piece itself
    // at full opacity.
    for (int k = 0; k < 7; ++k) {
        if (k == 3) {
            DrawCopy(position, 1.0f, true);
            continue;
        }
        const int weight = k < 3 ? k : 6 - k;
        const FPoint place = path1.getGlobalFrame(math::Clamp(0.0f, 1.0f, (3 - k) * posSplineDt + t));
        DrawCopy(place, blur * (weight * 0.2f + 0.2f), false);
    }
    Render::PopAlpha();
}

void Match3MoneyParticle::DrawCopy(const FPoint& place, float opacity, bool middle)
{
    DrawCopyShadow(place, opacity);
    // Only the middle copy carries the appearance effect, between its shadow and its body;
    // otherwise it would be drawn seven times a frame.
    if (middle && appearance && !appearance->finished) {
        appearance->SetPos(place);
        appearance->Draw();
    }
    DrawCopyBody(place, opacity);
}

void Match3MoneyParticle::DrawCopyShadow(const FPoint& place, float opacity)
{
    if (shadow.getSectors() < 0)
        return;
    // The share of the first phase still to come. The shadow fades over the last tenth: at 0.05
    // left it has half its strength, and from the end of the phase on it is gone.
    const float b = phase1Duration > 0.0f ? 1.0f - age / phase1Duration : 0.0f;
    const float fade = b < 0.1f ? math::Clamp(0.0f, 1.0f, b / 0.1f) : 1.0f;
    Render::PushAlpha(math::Clamp(0.0f, 1.0f, fade * opacity));
    // How far the curve is above 1, used as the height of the piece. At 1 or below the shadow is
    // invisible; at 1.05 its alpha is 0.15, and from 1.1 up it stays at 0.3 while the offset and
    // size keep growing with the height.
    const float k = shadow.getGlobalFrame(CurveTime(shadowDuration)) - 1.0f;
    Render::PushColor(Color::FromRGB(0, 0, 0));
    Render::PushAlpha(math::Clamp(0.0f, 1.0f, k / 0.1f) * 0.3f);
    Render::device->PushMatrix();
    Render::device->Translate((place + FPoint(3.0f, -4.0f) * k).ToVector3());
    // Draw centres the picture on the origin, so after the move the shadow turns and scales about
    // its own middle, at the same angle as the body.
    Render::device->Rotate(kAxisZ, angle);
    Render::device->ScaleUniform(GetSize() * (k * 0.05f + 1.0f));
    Draw();
    Render::device->PopMatrix();
    Render::PopColor();
    Render::PopAlpha();
    Render::PopAlpha();
}

void Match3MoneyParticle::DrawCopyBody(const FPoint& place, float opacity)
{
    Render::PushAlpha(math::Clamp(0.0f, 1.0f, opacity));
    Render::device->PushMatrix();
    Render::device->Translate(place.ToVector3());
    Render::device->Rotate(kAxisZ, angle);
    Render::device->ScaleUniform(GetSize());
    const float h = GetHighlight();
    Draw();
    // A negative flash would push a grey that is white for every negative
    // value: the piece is drawn plainly, as for no flash.
    if (h > 0.001f) {
        // The flash is the same picture added over itself, stronger with the highlight. Normal
        // blending has to be restored, or what is drawn next would be added too.
        Render::device->SetBlendMode(Render::kBlendAdd);
        Render::PushAlpha(math::Clamp(0.0f, 1.0f, h));
        Draw();
        Render::PopAlpha();
        Render::device->SetBlendMode(Render::kBlendAlpha);
    }
    Render::device->PopMatrix();
    Render::PopAlpha();
}

Match3MoneyTextureParticle::Match3MoneyTextureParticle(const Node* piece, const Node* description,
                                                       const std::string& tailEffectName,
                                                       const std::string& textureName)
    : Match3MoneyParticle(description),
      glowMaxAlpha(Xml::ReadFloat(description, "glowMaxAlpha")),
      explicitTexture(!textureName.empty())
{
    // A texture given by name replaces the piece's own and makes the particle valuable whatever
    // the piece says, so it can have a tail.
    if (explicitTexture) {
        texture = Core::resourceManager.GetTexture(textureName, true);
        valuable = true;
    } else {
        texture = Core::resourceManager.GetTexture(Xml::ReadString(piece, "textureId"), true);
        valuable = Xml::ReadBool(piece, "valuable");
    }
    // The tail is a private copy of the library's effect, so moving or finishing it leaves the
    // prototype alone. An unknown name simply gives no tail.
    if (!tailEffectName.empty() && valuable)
        if (ParticleEffect* prototype = Core::EffectLibrary::FindEffect(tailEffectName))
            tail = std::make_unique<ParticleEffect>(*prototype);
}

Match3MoneyTextureParticle::~Match3MoneyTextureParticle() = default;

bool Match3MoneyTextureParticle::TailFinished() const
{
    return !tail || tail->finished;
}

void Match3MoneyTextureParticle::Draw()
{
    if (!texture)
        return;
    const IRect image = texture->GetImageRect();
    const IPoint corner(-image.width / 2, -image.height / 2);
    // The glow is the picture at 1.3 times its size, drawn first so that it shows as a rim: a
    // highlight of 0.5 with glowMaxAlpha 0.6 gives it an alpha of 0.3.
    Render::PushAlpha(math::Clamp(0.0f, 1.0f, GetHighlight() * glowMaxAlpha));
    Render::device->PushMatrix();
    Render::device->ScaleUniform(1.3f);
    texture->Draw(corner);
    Render::device->PopMatrix();
    Render::PopAlpha();
    texture->Draw(corner);
}

void Match3MoneyTextureParticle::Update(float dt)
{
    Match3MoneyParticle::Update(dt);
    if (TailFinished())
        return;
    // With an explicit texture the tail is told to end when the second phase begins, which lets
    // IsFinished come true later.
    if (explicitTexture && IsFirstPhaseOver())
        tail->Finish();
    // Placed before the first Reset, so that the tail starts at the piece and not where the
    // prototype stood.
    tail->SetPos(position);
    if (!tailStarted) {
        tail->Reset();
        tailStarted = true;
    }
    tail->Update(dt);
}

bool Match3MoneyTextureParticle::IsFinished()
{
    // An explicitly textured particle outlives its flight until its tail has died away; the others
    // end with the flight, and their tail goes with them.
    return Match3MoneyParticle::IsFinished() && (!explicitTexture || TailFinished());
}

void Match3MoneyTextureParticle::DrawWithEffects()
{
    if (!Render::device)
        return;
    // The tail is drawn first, so it lies behind the piece, and it shares the piece's alpha.
    if (!TailFinished()) {
        Render::PushAlpha(GetAlpha());
        tail->Draw();
        Render::PopAlpha();
    }
    Match3MoneyParticle::DrawWithEffects();
}
