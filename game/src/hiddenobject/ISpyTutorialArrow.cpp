/*
 * Shows an arrow that fades and grows in, then keeps moving until it is hidden. Load reads the
 * pictures and passes the angle to SetAngle, which picks one picture and sets the range of the
 * pulse and bounce to suit it. Show and Hide start and pause the tweens along with the fade, and
 * Update runs them once the fade has grown. The tweens write straight into the fields that Draw
 * reads.
 */
#include "hiddenobject/ISpyTutorialArrow.h"

#include "core/math/Color.h"
#include "core/math/Vector3.h"
#include "core/xml/XmlReaders.h"
#include "render/DrawHelpers.h"
#include "render/RenderDeviceInterface.h"
#include "render/Texture.h"
#include "resources/ResourceManager.h"

namespace {

float ISpyTutorialArrowLinear(float t)
{
    return t;
}

constexpr float kArrowGlowAlpha = 0.85f;
constexpr float kArrowBounce = 0.15f;  // of the picture's width, either way
constexpr int kArrowShadowAlpha = 150;
constexpr int kBlendAdditive = 2, kBlendNormal = 0;

}  // namespace

// The tweens hold pointers to this object's own fields, which is why the arrow cannot be copied.
// Load sets their durations and SetAngle the real ends of the pulse and bounce, so load the arrow
// before showing it.
ISpyTutorialArrow::ISpyTutorialArrow()
    : glowTween(&glowAlpha, kArrowGlowAlpha, ISpyTutorialArrowLinear, 0.0f, 1.0f, 0.0f, Tween::kRepeatPingPong,
                false),
      pulseTween(&fade.scale, FPoint(1.0f, 1.0f), ISpyTutorialArrowLinear, 0.0f, 1.0f, 0.0f, Tween::kRepeatPingPong,
                 false),
      bounceTween(&bounceOffset, FPoint(), ISpyTutorialArrowLinear, 0.0f, 1.0f, 0.0f, Tween::kRepeatPingPong, false)
{
}

void ISpyTutorialArrow::Load(const Xml::TiXmlElement& element, const std::string& prefix, float duration)
{
    name = Xml::TiReadStringOr(&element, "name", "");
    center = IPoint(Xml::TiReadIntOr(&element, "x", 0), Xml::TiReadIntOr(&element, "y", 0));
    auto picture = [&](const char* attribute, const char* fallback) {
        return Core::resourceManager.GetTexture(prefix + Xml::TiReadStringOr(&element, attribute, fallback));
    };
    textureUp = picture("textureUpId", "ArrowUp");
    textureDown = picture("textureDownId", "ArrowDown");
    textureLeft = picture("textureLeftId", "ArrowLeft");
    textureRight = picture("textureRightId", "ArrowRight");
    fade.SetDuration(duration);
    glowTween.SetDuration(duration);
    pulseTween.SetDuration(duration);
    bounceTween.SetDuration(duration);
    // Comes last, because SetAngle chooses among the four pictures and measures the chosen one.
    SetAngle(Xml::TiReadFloatOr(&element, "angle", 0.0f));
}

void ISpyTutorialArrow::SetAngle(float degrees)
{
    angle = degrees;
    // Angles are not wrapped: 450 and -90 both fall through to the right-hand picture, so pass 0
    // to 360.
    verticalPulse = (degrees > 45.0f && degrees <= 125.0f) || (degrees > 225.0f && degrees <= 315.0f);
    if (degrees > 45.0f && degrees <= 125.0f)
        texture = textureUp;
    else if (degrees > 125.0f && degrees <= 225.0f)
        texture = textureLeft;
    else if (degrees > 225.0f && degrees <= 315.0f)
        texture = textureDown;
    else
        texture = textureRight;
    const int pw = texture ? texture->imageWidth : 0, ph = texture ? texture->imageHeight : 0;
    // One axis shrinks while the other grows. Draw scales outside the rotation, along the screen's
    // axes, so upright arrows need the two axes swapped.
    pulseTween.SetStart(verticalPulse ? FPoint(1.0f, 1.1f) : FPoint(1.1f, 1.0f));
    pulseTween.SetEnd(verticalPulse ? FPoint(1.1f, 0.9f) : FPoint(0.9f, 1.1f));
    bounceTween.SetStart(FPoint(-kArrowBounce * float(pw), 0.0f));
    bounceTween.SetEnd(FPoint(kArrowBounce * float(pw), 0.0f));
    // The corner read from the element becomes the picture's centre.
    center = center - halfPicture;
    // The top left corner stays put when the picture changes: a centre of (130, 70) with a 60 by
    // 40 picture becomes (120, 80) with a 40 by 60 one.
    halfPicture = IPoint(pw / 2, ph / 2);
    center = center + halfPicture;
}

// The pulse takes over the scale once the arrow has grown in.
void ISpyTutorialArrow::Update(float dt)
{
    fade.UpdateAlpha(dt);
    // The fade and the pulse both write fade.scale, so only one of them may run in a frame.
    if (!fade.IsGrown()) {
        fade.UpdateScale(dt);
        return;
    }
    glowTween.Update(dt);
    pulseTween.Update(dt);
    bounceTween.Update(dt);
}

void ISpyTutorialArrow::Show()
{
    if (!fade.Show())
        return;
    glowTween.Play();
    glowTween.Update(0.0f);
    pulseTween.Play();
    pulseTween.Update(0.0f);
    bounceTween.Play();
    bounceTween.Update(0.0f);
}

void ISpyTutorialArrow::Hide()
{
    if (!fade.Hide())
        return;
    glowTween.Pause();
    pulseTween.Pause();
    bounceTween.Pause();
}

// The bounce and the shadow's offset lie in the turned frame of the picture.
void ISpyTutorialArrow::Draw()
{
    if (!texture)
        return;
    Render::RenderDeviceInterface& device = *Render::device;
    Render::PushAlpha(fade.alpha);
    device.PushMatrix();
    device.Translate(math::Vector3(float(center.x), float(center.y), 0.0f));
    device.Scale(fade.scale.x, fade.scale.y, 1.0f);
    device.Rotate(math::Vector3(0.0f, 0.0f, 1.0f), angle);
    // The last shift puts the picture's middle on the origin, so it turns and scales about its
    // centre.
    device.Translate(math::Vector3(float(-halfPicture.x), float(-halfPicture.y), 0.0f));
    Render::PushColor(Color::FromRGBA(0, 0, 0, kArrowShadowAlpha));
    texture->DrawF(FPoint(4.0f, -4.0f) + bounceOffset);
    Render::PopColor();
    texture->DrawF(bounceOffset);
    device.SetBlendMode(kBlendAdditive);
    Render::PushAlpha(glowAlpha);
    texture->DrawF(bounceOffset);
    Render::PopAlpha();
    device.SetBlendMode(kBlendNormal);
    device.PopMatrix();
    Render::PopAlpha();
}
