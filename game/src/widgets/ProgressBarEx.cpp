/*
 * Shows a value between 0 and 1 as a three-slice bar and eases it to new values. SetProgress
 * records where a change starts and ends, Update advances the clock and computes the displayed
 * value from it, and Draw sizes the middle slice by that value. The same clock limits the volume
 * of the looped sound, which is stopped by the first update after the change has ended, or by the
 * destructor. Hit tests look at the background and top pictures, not at the fill.
 */
#include "widgets/ProgressBarEx.h"

#include "MM/Manager.h"
#include "core/Log.h"
#include "core/math/Easing.h"
#include "core/math/Interpolation.h"
#include "core/xml/XmlReaders.h"
#include "gui/WidgetTextures.h"
#include "render/DrawHelpers.h"
#include "render/RenderDeviceInterface.h"
#include "render/Texture.h"

#include <algorithm>
#include <cmath>

namespace {

using Element = rapidxml::xml_node<char>;

const float kIgnoredChange = 0.001f;
const float kSoundRise = 2.0f;  // volume per second

const Element* Child(const Element* element, const char* name, bool required)
{
    // A null element counts as one without the child, so the constructor can run without an
    // element and leave the pictures null.
    const Element* child = element ? element->first_node(name) : nullptr;
    if (!child && required)
        Core::LogError(std::string("ProgressBarEx: no \"") + name + "\" element in \"" +
                       (element ? std::string(element->name(), element->name_size()) : std::string()) + "\"");
    return child;
}

Render::Texture* Picture(const Element* child)
{
    return child ? GUI::FetchTexture(Xml::ReadString(child, "textureId")) : nullptr;
}

FPoint Offset(const Element* child)
{
    return child ? FPoint(child) : FPoint();
}

}  // namespace

ProgressBarEx::ProgressBarEx(const Element* element, float progress, bool smooth_, float easeA_, float easeB_,
                             float duration_)
    : soundName(element ? Xml::ReadStringOr(element, "soundName", "") : std::string()),
      targetProgress(std::clamp(progress, 0.0f, 1.0f)), displayedProgress(targetProgress), smooth(smooth_),
      easeA(easeA_), easeB(easeB_), duration(duration_), startProgress(targetProgress), position(Offset(element))
{
    const Element* topNode = Child(element, "top", false);
    top = Picture(topNode);
    topOffset = Offset(topNode);
    const Element* fillNode = Child(element, "progress", true);
    fill = Picture(fillNode);
    const FPoint shift = Offset(fillNode);
    fillOffset = math::Vector3(shift.x, shift.y, 0.0f);
    if (fillNode) {
        w1 = Xml::ReadFloat(fillNode, "w1");
        w2 = Xml::ReadFloat(fillNode, "w2");
        w3 = Xml::ReadFloat(fillNode, "w3");
    }
    fillHeight = fill ? float(fill->GetSurfaceRect().height) : 0.0f;
    // Builds leftRect from w1 and fillHeight, so it must come after both are known; the position
    // itself does not change.
    SetPosition(position.x, position.y);
    const float width = fill ? float(fill->GetSurfaceRect().width) : 0.0f;
    // The picture's width turns the slice widths into fractions: a width of 100 with w1 10 and w2
    // 80 gives 0 to 0.1, 0.1 to 0.9 and 0.9 to 1. The check also prevents a division by zero.
    if (width > 0.0f) {
        leftUV = FRect(0.0f, w1 / width, 0.0f, 1.0f);
        middleUV = FRect(w1 / width, (w1 + w2) / width, 0.0f, 1.0f);
        rightUV = FRect((w1 + w2) / width, 1.0f, 0.0f, 1.0f);
        for (FRect* uv : {&leftUV, &middleUV, &rightUV}) {
            FRect screen;
            fill->ScaleUVRect(screen, *uv);
        }
    }
    const Element* bottomNode = Child(element, "bottom", true);
    bottom = Picture(bottomNode);
    bottomOffset = Offset(bottomNode);
}

ProgressBarEx::~ProgressBarEx()
{
    StopSound();
}

void ProgressBarEx::SetProgress(float p, bool now)
{
    const float v = std::clamp(p, 0.0f, 1.0f);
    // Measured against the target, not the displayed value, so passing the same value every frame
    // does not restart the easing.
    if (std::fabs(targetProgress - v) <= kIgnoredChange)
        return;
    // A change that takes no time is over at once.
    if (!smooth || now || duration <= 0.0f) {
        // All three take the value, so if an earlier change is still being timed, Update blends
        // from v to v and the bar stays put.
        targetProgress = displayedProgress = startProgress = v;
        return;
    }
    elapsed = 0.0f;
    // A change made during another goes on from what is shown: if a move from 0.2 to 0.8 has
    // reached 0.5, the next one starts at 0.5.
    startProgress = displayedProgress;
    targetProgress = v;
}

float ProgressBarEx::GetProgress() const
{
    // Draw uses the raw value; the clamp keeps readers in range should the easing overshoot.
    return std::clamp(displayedProgress, 0.0f, 1.0f);
}

bool ProgressBarEx::IsChanging() const
{
    return elapsed < duration || !smooth;
}

FPoint ProgressBarEx::GetFillStart() const
{
    return FPoint(position.x + w1 + fillOffset.x, fillOffset.y);
}

void ProgressBarEx::SetPosition(float x, float y)
{
    position = FPoint(x, y);
    // The fill's own offset is left out, as Draw adds it by translation.
    leftRect = FRect(x, x + w1, y, y + fillHeight);
}

void ProgressBarEx::StopSound()
{
    // Update calls this on each idle frame, so it must do nothing without a sound. Zeroing the
    // volume below makes the next loop rise from silence.
    if (soundHandle == -1)
        return;
    soundVolume = 0.0f;
    MM::manager.StopSample(soundHandle);
    soundHandle = -1;
}

bool ProgressBarEx::Update(float dt, bool playSound)
{
    // The update that reaches the end still returns true; the next one returns false. Past this
    // check duration is greater than elapsed, so the division below is not by zero.
    if (elapsed >= duration) {
        StopSound();
        return false;
    }
    elapsed += dt;
    if (smooth)
        displayedProgress = LerpFloat(startProgress, targetProgress,
                                      ease(std::clamp(elapsed / duration, 0.0f, 1.0f), easeA, easeB));
    if (!soundName.empty() && playSound) {
        // Fades out over the last half second; never louder than twice the time left.
        const float cap = std::min(1.0f, 2.0f * std::max(0.0f, duration - elapsed));
        if (soundHandle == -1 || !MM::manager.IsSamplePlaying(soundHandle))
            soundHandle = MM::manager.PlaySample(soundName, true);
        // The volume climbs by 2 per second until it meets the cap. A change of 0.4 seconds climbs
        // for 0.2 seconds, peaks near 0.4 and falls again.
        soundVolume = std::min(cap, soundVolume + kSoundRise * dt);
        MM::manager.SetSampleVolume(soundHandle, soundVolume);
    }
    return true;
}

void ProgressBarEx::Draw(const FPoint& offset, const Color& colour, const float& shine)
{
    if (bottom)
        bottom->DrawF(position + bottomOffset + offset);
    Render::RenderDeviceInterface& device = *Render::device;
    if (fill) {
        Render::PushColor(colour);
        device.PushMatrix();
        // leftRect already contains the bar's position, so only the two offsets are added here.
        device.Translate(math::Vector3(fillOffset.x + offset.x, fillOffset.y + offset.y, 0.0f));
        fill->Bind(0, 0);
        Render::DrawFRect(leftRect, leftUV);
        // The whole middle slice is squeezed into this width, not cropped: with w2 80 and a
        // progress of 0.25 it is 20 wide, and the right cap follows directly. At 0 the two caps
        // touch.
        const float middleEnd = leftRect.xEnd + w2 * displayedProgress;
        Render::DrawFRect(FRect(leftRect.xEnd, middleEnd, leftRect.yStart, leftRect.yEnd), middleUV);
        Render::DrawFRect(FRect(middleEnd, middleEnd + w3, leftRect.yStart, leftRect.yEnd), rightUV);
        device.PopMatrix();
        Render::PopColor();
        if (shine > 0.0f && shine < 1.0f) {
            device.PushMatrix();
            const FPoint corner = position + bottomOffset + offset;
            device.Translate(math::Vector3(corner.x, corner.y, 0.0f));
            Render::DrawDiagonalShine(*fill, 60, 5, 3.0f, shine, 110, Color(), false);
            device.PopMatrix();
        }
    }
    if (top)
        top->DrawF(position + topOffset + offset);
}

bool ProgressBarEx::OpaqueAt(Render::Texture* picture, const FPoint& corner, const IPoint& point) const
{
    if (!picture)
        return false;
    const IPoint at = corner.ToIPoint();
    return !picture->IsPixelTransparent(point.x - at.x, point.y - at.y);
}

bool ProgressBarEx::HitTest(const IPoint& point, const FPoint& offset) const
{
    return OpaqueAt(bottom, position + bottomOffset + offset, point) ||
           OpaqueAt(top, position + topOffset + offset, point);
}

float ProgressBarEx::ValueAtPoint(const IPoint& point, const FPoint& offset) const
{
    const FPoint b = position + bottomOffset + offset;
    const float width = bottom ? float(bottom->GetSurfaceRect().width) : 0.0f;
    // The fraction is measured on the background even when the hit is on the top picture, so there
    // it can leave 0 to 1. With a corner at x 50 and a width of 200, a point at x 100 gives 0.25.
    const float r = width > 0.0f ? float(point.x - b.ToIPoint().x) / width : 0.0f;
    if (OpaqueAt(bottom, b, point))
        return r;
    return OpaqueAt(top, position + topOffset + offset, point) ? r : -1.0f;
}
