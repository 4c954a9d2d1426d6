/*
 * Lays out and draws a thought cloud: two bubbles and a big balloon placed along one curve that
 * starts near the fish's head. Each update refreshes the perspective, moves the sway phase on and
 * then runs Layout, which chooses the sideways end of the curve. DrawContent only reads those
 * results, so an update or the constructor's own Layout has to come first. It calls the subclass's
 * DrawPicture with the origin moved to the balloon's centre, and only when there is a render
 * device.
 */
#include "ThinkBalloons.h"

#include "aquarium/FlatDecoration.h"

#include "MM/Manager.h"
#include "core/Log.h"
#include "core/math/Interpolation.h"
#include "core/math/MathFunctions.h"
#include "core/math/Random.h"
#include "render/RenderDeviceInterface.h"
#include "render/Texture.h"
#include "resources/ResourceManager.h"

#include <algorithm>
#include <cmath>

namespace {

using math::kPi;

FPoint HalfSurface(const Render::Texture* texture)
{
    // A missing picture counts as size zero, and DrawCentred skips it, so the rest of the cloud
    // still draws.
    if (!texture)
        return FPoint();
    const IRect surface = texture->GetSurfaceRect();
    return FPoint(0.5f * float(surface.width), 0.5f * float(surface.height));
}

void DrawCentred(Render::Texture* texture, const FPoint& centre, const FPoint& halfSize)
{
    if (texture)
        texture->DrawF(centre - halfSize);
}

}  // namespace

ThinkBalloonBase::ThinkBalloonBase(const PathPoint& anchor, const math::Vector3& offset, float displayTime,
                                   const std::string& removeCondition)
    : BalloonPanel(anchor, offset, displayTime, removeCondition)
{
    typeName = "ThinkBalloon";
    MM::manager.PlaySample("FishBullon", false);
    // The keys lie in the unit square and CurvePoint stretches them to the real end point. With
    // the end at (100, 78) the key (0.4, 0.15) lands at (40, 11.7): the cloud first drifts
    // sideways, then climbs.
    for (const FPoint& key : {FPoint(0.0f, 0.0f), FPoint(0.4f, 0.15f), FPoint(0.8f, 0.55f), FPoint(1.0f, 1.0f)})
        curve.addKey(key);
    curve.CalculateGradient(false);
    mainTexture = Core::resourceManager.GetTexture("#TestBalloon");
    littleTexture = Core::resourceManager.GetTexture("#ThinkingBalloonLittleRound");
    bigTexture = Core::resourceManager.GetTexture("#ThinkingBalloonBigRound");
    littleHalfSize = HalfSurface(littleTexture);
    bigHalfSize = HalfSurface(bigTexture);
    mainHalfSize = HalfSurface(mainTexture);
    // Layout reads the half sizes and the perspective values, so both must be set before it runs.
    UpdatePerspective();
    side = FacingSide();
    sideTime = 1.0f;
    // A random start keeps several clouds from swaying in step.
    phase = Core::RandUnit() * 2.0f * kPi;
    Layout(0.00001f);
    sideFactor = float(side);
}

void ThinkBalloonBase::UpdatePanel(float dt, const PathPoint& newAnchor)
{
    FishPanel::UpdatePanel(dt, newAnchor);
    UpdatePerspective();
    // At 2 radians a second one full sway takes about 3.14 s.
    phase += 2.0f * dt;
    Layout(dt);
}

// The margin on both sides is half the big balloon's width, measured at the
// end point of the cloud's layout.
void ThinkBalloonBase::Layout(float dt)
{
    // The step e picks tipShift between the two limits, and end is the screen x that results for
    // the balloon. With a half width of 100, an end at 70 gives inside = -30 and is corrected from
    // the left; on an 800 wide screen an end at 730 gives an overshoot of -30 and is corrected
    // from the right. The left edge is tested first and returns, so it wins when both are crossed.
    // edgeCorrection is cleared here only when both margins hold.
    const float e = StepSide(dt);
    const float left = tipShiftLeft * depthFactor, right = tipShiftRight * depthFactor;
    tipShift = LerpFloat(left, right, e);
    const float s = appearScale * perspectiveScale;
    const float end = ScreenX(GetAnchor().position + GetOffset() + math::Vector3(-tipShift, 0.0f, 0.0f) * s);
    const float range = right - left;
    const float inside = end - mainHalfSize.x;
    if (inside < 0.0f) {
        tipShift = LerpFloat(left, right, CorrectLeft(e, inside, range));
        return;
    }
    const float overshoot = (BackBufferWidth() - mainHalfSize.x) - end;
    if (overshoot < 0.0f)
        tipShift = LerpFloat(left, right, CorrectRight(e, overshoot, range));
    else
        edgeCorrection = 0.0f;
}

FPoint ThinkBalloonBase::CloudStart() const
{
    // A side factor of 0 gives (20, 20), 0.5 gives (0, 40) and 1 gives (-20, 20).
    return FPoint(20.0f - 40.0f * sideFactor, 20.0f + 20.0f * std::sin(kPi * sideFactor));
}

FPoint ThinkBalloonBase::CurvePoint(float p) const
{
    // tipShift enters with a minus sign, as in Layout: a tipShift of -100 alone puts the end 100
    // to the right.
    const FPoint end(edgeCorrection - tipShift + shift, 78.0f);
    const FPoint c = curve.getGlobalFrame(p);
    return FPoint(LerpFloat(0.0f, end.x, c.x), LerpFloat(0.0f, end.y, c.y));
}

FPoint ThinkBalloonBase::BalloonCentre() const
{
    return CurvePoint(0.95f + 0.05f * std::sin(phase + 0.15f));
}

void ThinkBalloonBase::DrawContent()
{
    if (!Render::device)
        return;
    Render::RenderDeviceInterface& device = *Render::device;
    device.PushMatrix();
    // Scaling comes before the translation, so the start offset shrinks and grows with the cloud.
    device.ScaleUniform(appearScale * perspectiveScale);
    const FPoint start = CloudStart();
    device.Translate(math::Vector3(start.x, start.y, 0.0f));
    // The little bubble sways within 0.02 to 0.18 of the curve, the big one within 0.34 to 0.46
    // and the balloon within 0.90 to 1.00. The ranges never meet, so the three keep their order.
    DrawCentred(littleTexture, CurvePoint(0.1f + 0.08f * std::sin(phase)), littleHalfSize);
    DrawCentred(bigTexture, CurvePoint(0.4f + 0.06f * std::sin(phase + 0.15f)), bigHalfSize);
    const FPoint centre = BalloonCentre();
    device.PushMatrix();
    device.Translate(math::Vector3(centre.x, centre.y, 0.0f));
    DrawCentred(mainTexture, FPoint(), mainHalfSize);
    DrawPicture();
    device.PopMatrix();
    device.PopMatrix();
}

ThinkBalloonByTexture::ThinkBalloonByTexture(const std::string& pictureName, const PathPoint& anchor,
                                             const math::Vector3& offset, float displayTime,
                                             const std::string& removeCondition)
    : ThinkBalloonBase(anchor, offset, displayTime, removeCondition),
      picture(Core::resourceManager.GetTexture("#" + pictureName)), pictureHalfSize(HalfSurface(picture))
{
}

void ThinkBalloonByTexture::DrawPicture()
{
    DrawCentred(picture, FPoint(), pictureHalfSize);
}

// The initialisers read the member, as mover is empty once moved from. The size is taken once,
// here; a null decoration counts as size zero.
ThinkBalloonAboutDecor::ThinkBalloonAboutDecor(std::shared_ptr<FlatDecoration> mover, const PathPoint& anchor,
                                               const math::Vector3& offset, float displayTime,
                                               const std::string& removeCondition)
    : ThinkBalloonBase(anchor, offset, displayTime, removeCondition), decoration(std::move(mover)),
      decorationWidth(decoration ? decoration->GetWidth() : 0.0f),
      decorationHeight(decoration ? decoration->GetHeight() : 0.0f)
{
    if (DecorationScale() <= 0.0f)
        Core::LogError("ThinkBalloonAboutDecor: the decoration \"" + (decoration ? decoration->GetId() : "") +
                       "\" has no drawn size; the balloon stays empty");
}

// An infinite scale for a decoration without a size would draw nonsense.
float ThinkBalloonAboutDecor::DecorationScale() const
{
    if (decorationWidth <= 0.0f || decorationHeight <= 0.0f)
        return 0.0f;
    // Half sizes times 1.5 make three quarters of the full size. For half sizes 100 x 80 and a
    // decoration of 300 x 100 the smaller ratio is 1/3, so the scale is 0.5 and the decoration is
    // drawn 150 wide in a balloon of 200.
    return 1.5f * std::min(mainHalfSize.y / decorationHeight, mainHalfSize.x / decorationWidth);
}

void ThinkBalloonAboutDecor::DrawPicture()
{
    const float scale = DecorationScale();
    // This also covers a null decoration, whose scale is 0, before it is dereferenced below.
    if (scale <= 0.0f)
        return;
    Render::device->PushMatrix();
    Render::device->ScaleUniform(scale);
    // The shift is in the decoration's own units, since the scale is already applied.
    Render::device->Translate(math::Vector3(-decorationWidth / 2.0f, -decorationHeight / 2.0f, 0.0f));
    decoration->Draw2D();
    Render::device->PopMatrix();
}
