/*
 * Lays out and draws a balloon whose pointer tip stays at the anchor while the body slides
 * sideways to fit the screen. The constructor loads the pictures and the content, and derives from
 * their widths how far the pointer can travel. Each UpdatePanel then runs Layout, which sets
 * pointerPos and tipShift, and RenderStrip, which paints the lower border with the pointer at that
 * place. DrawContent puts the pieces together from the same two values, so border, pointer and
 * body agree only if they run in this order. A message can add a next-click hint, timed by
 * nextClickTimer.
 */
#include "SpeechBalloon.h"

#include "aquarium/ThreeD.h"
#include "state/GameInfo.h"
#include "widgets/GameUtilities.h"

#include "MM/Manager.h"
#include "core/Log.h"
#include "core/math/Easing.h"
#include "core/math/Interpolation.h"
#include "core/math/MathFunctions.h"
#include "core/messages/Message.h"
#include "render/DrawHelpers.h"
#include "render/RenderDeviceInterface.h"
#include "render/Target.h"
#include "render/Texture.h"
#include "render/anim/Animation.h"
#include "render/text/TText.h"
#include "resources/ResourceManager.h"
#include "scene/particles/EffectLibrary.h"

#include <algorithm>
#include <cmath>

namespace {

using math::kPi;
// Free space kept at the screen's sides; Layout tests the balloon's edges against it.
constexpr float kLeftMargin = 15.0f;
constexpr float kRightMargin = 10.0f;

// A missing picture counts as 0 wide, and likewise 0 high below, so the layout simply closes up
// around it.
float Width(const Render::Texture* texture)
{
    return texture ? float(texture->GetImageRect().width) : 0.0f;
}

float Height(const Render::Texture* texture)
{
    return texture ? float(texture->GetImageRect().height) : 0.0f;
}

Render::Texture* Picture(const std::string& id)
{
    return Core::resourceManager.GetTexture(id);
}

void Translate(const FPoint& p)
{
    Render::device->Translate(math::Vector3(p.x, p.y, 0.0f));
}

}  // namespace

// Depends on the type alone; effects and animations appear silently.
bool SpeechBalloon::ContentPlaysSound(const std::string& contentType)
{
    return contentType == "CONTENT_TYPE_TEXT" || contentType == "CONTENT_TYPE_PICTURE";
}

SpeechBalloon::SpeechBalloon(const PathPoint& anchor, const math::Vector3& shiftOfBalloon,
                             const std::string& type, const std::string& content, float displayTime,
                             const FPoint& contentSize, const std::string& removeCondition)
    : BalloonPanel(anchor, shiftOfBalloon, displayTime, removeCondition), contentType(type)
{
    // The order matters: the widths below need the frame pictures and the content, and Layout
    // needs the perspective values.
    LoadFrame();
    typeName = "SpeechBalloon";
    UpdatePerspective();
    LoadContent(content, contentSize);
    const float pointerWidth = Width(pointerTop);
    // A body narrower than the pointer is widened to it, with half the difference kept as an
    // offset: content 24 and pointer 40 give offset 8 and width 40.
    if (pointerWidth > contentWidth) {
        contentOffset = FPoint((pointerWidth - contentWidth) * 0.5f, 0.0f);
        contentWidth = pointerWidth;
    }
    // The pointer's centre, measured from the outer left edge, may go no nearer to a corner than
    // half its own width. Corner 20, pointer 40 and content 200 give 40 to 200.
    pointerMin = Width(cornerLeftDown) + pointerWidth * 0.5f;
    pointerMax = Width(cornerLeftDown) + contentWidth - pointerWidth * 0.5f;
    // Wider bodies get a longer time: content 200 and pointer 40 give 2.5. The lower limit of 1
    // prevents a division by zero when the pointer picture is missing.
    sideTime = contentWidth / (2.0f * std::max(pointerWidth, 1.0f));
    side = FacingSide();
    Layout(0.0f);
    sideFactor = float(side);
    // A target needs at least one pixel each way; without one the strip stays null, and
    // RenderStrip and DrawFrame skip it.
    if (Render::device && contentWidth >= 1.0f && Height(borderDown) >= 1.0f)
        strip = Render::device->CreateRenderTarget(int(contentWidth), int(Height(borderDown)), true, true, false);
    // Painted here already, so that a draw before the first update finds a finished strip.
    RenderStrip();
}

SpeechBalloon::~SpeechBalloon()
{
    // The balloon owns its render target, which can only be given back while the device still
    // exists.
    if (strip && Render::device)
        Render::device->DeleteRenderTarget(strip);
}

void SpeechBalloon::LoadFrame()
{
    cornerRightUp = Picture("SpeakingBalloonRUCorner");
    cornerRightDown = Picture("SpeakingBalloonRDCorner");
    cornerLeftUp = Picture("SpeakingBalloonLUCorner");
    cornerLeftDown = Picture("SpeakingBalloonLDCorner");
    borderRight = Picture("SpeakingBalloonRBorder");
    borderUp = Picture("SpeakingBalloonUBorder");
    borderLeft = Picture("SpeakingBalloonLBorder");
    borderDown = Picture("SpeakingBalloonDBorder");
    body = Picture("SpeakingBalloonBody");
    pointerBottom = Picture("SpeakingBalloonPointerBottom");
    pointerTop = Picture("SpeakingBalloonPointerTop");
    // In the screensaver these two stay null; DrawNextClick turns back before it would use them.
    if (!gameInfo.IsScreensaver()) {
        nextClickMouse = Picture("NextClickMouse");
        nextClickButton = Picture("NextClickButton");
    }
}

// An unknown content type leaves an empty body; an effect the library lacks
// an empty effect.
void SpeechBalloon::LoadContent(const std::string& content, const FPoint& contentSize)
{
    if (contentType == "CONTENT_TYPE_TEXT") {
        contentName = content;
        text = Core::resourceManager.GetText(content);
        if (text) {
            // The size is read right after the layout is brought up to date, since the whole
            // balloon is built around it.
            text->UpdateLayout();
            const IPoint size = text->GetSize();
            contentWidth = float(size.x);
            contentHeight = float(size.y);
        }
    } else if (contentType == "CONTENT_TYPE_PICTURE") {
        picture = Picture(content);
        contentWidth = Width(picture);
        contentHeight = Height(picture);
    } else if (contentType == "CONTENT_TYPE_PARTICLE_EFFECT") {
        // The library's effect is copied, so this balloon runs and resets its own instance.
        if (const ParticleEffect* prototype = Core::EffectLibrary::FindEffect(content))
            effect = *prototype;
        effect.SetPos(FPoint(0.0f, 0.0f));
        effect.Reset();
        // Effects take their size from the caller; the other types measure their content and
        // ignore contentSize.
        contentWidth = contentSize.x;
        contentHeight = contentSize.y;
    } else if (contentType == "CONTENT_TYPE_ANIMATION") {
        animation = Core::resourceManager.GetAnimation(content);
        if (animation) {
            contentWidth = float(animation->frameWidth);
            contentHeight = float(animation->frameHeight);
        }
    } else {
        Core::LogError("SpeechBalloon: unknown content type \"" + contentType + "\" (content \"" + content + "\")");
    }
    if (ContentPlaysSound(contentType))
        MM::manager.PlaySample("FishBullon", false);
}

// Messages from other publishers go on to FishPanel. The negative timer is the wait before the
// hint: with a stored count of 0 or 1 it is 5 seconds and the count goes up, from 2 on it is 10
// and the count stays. A repeated message starts the wait again.
void SpeechBalloon::AcceptMessage(const Message& message)
{
    if (message.getPublisher() != "AddNextClick") {
        FishPanel::AcceptMessage(message);
        return;
    }
    nextClickActive = true;
    const int shown = gameInfo.getLocalInt("countNextClick", 0);
    if (shown > 1) {
        nextClickTimer = -10.0f;
    } else {
        nextClickTimer = -5.0f;
        gameInfo.setLocalInt("countNextClick", shown + 1);
    }
}

void SpeechBalloon::UpdatePanel(float dt, const PathPoint& newAnchor)
{
    FishPanel::UpdatePanel(dt, newAnchor);
    UpdatePerspective();
    if (animation)
        animation->Update(dt);
    if (contentType == "CONTENT_TYPE_PARTICLE_EFFECT")
        effect.Update(dt);
    Layout(dt);
    RenderStrip();
    // Between 0 and 1 the timer runs five times as fast, so the fade-in takes 0.2 seconds; before
    // and after that it counts plain time.
    if (nextClickActive)
        nextClickTimer += nextClickTimer >= 0.0f && nextClickTimer < 1.0f ? 5.0f * dt : dt;
}

// The value e slides the balloon between its two side positions: tip shifts of -30 and 30 with
// pointer places 40 and 200 give 0 and 120 at e = 0.5. If an edge then passes its margin, a
// corrected t replaces e for both values, so tip and pointer keep moving together.
void SpeechBalloon::Layout(float dt)
{
    const float e = StepSide(dt);
    const float left = tipShiftLeft * depthFactor, right = tipShiftRight * depthFactor;
    tipShift = LerpFloat(left, right, e);
    pointerPos = LerpFloat(pointerMin, pointerMax, e);
    const float s = appearScale * perspectiveScale;
    const math::Vector3 origin = GetAnchor().position + GetOffset();
    // How far the body travels sideways as e goes from 0 to 1; with the numbers above, 60 + 160 =
    // 220.
    const float range = (right - left) + (pointerMax - pointerMin);
    const float leftEdge = ScreenX(origin + math::Vector3(-(tipShift + pointerPos), 0.0f, 0.0f) * s);
    float t = e;
    // The left edge goes first; the right one is tested only when the left fits.
    if (leftEdge < kLeftMargin) {
        t = CorrectLeft(e, leftEdge - kLeftMargin, range);
    } else {
        const float reach = Width(cornerLeftDown) - (tipShift + pointerPos) + contentWidth + Width(cornerRightDown);
        // Negative when the right edge is too far out: on a screen 1024 wide the limit is 1014, so
        // an edge at 1030 gives -16.
        const float overshoot = (BackBufferWidth() - kRightMargin) - ScreenX(origin + math::Vector3(reach, 0, 0) * s);
        if (overshoot >= 0.0f) {
            // With both edges inside, a correction left from an earlier frame must go, as
            // DrawContent shifts the whole balloon by it.
            edgeCorrection = 0.0f;
            return;
        }
        t = CorrectRight(e, overshoot, range);
    }
    pointerPos = LerpFloat(pointerMin, pointerMax, t);
    tipShift = LerpFloat(left, right, t);
}

void SpeechBalloon::RenderStrip()
{
    if (!strip || !Render::device || !borderDown || !pointerTop)
        return;
    Render::device->BeginRenderToTarget(strip, Color::FromRGBA(0, 0, 0, 0));
    borderDown->Bind(0, 0);
    const FRect uv = WholeTextureUV(*borderDown);
    Render::DrawRectXYWH(0, 0, int(contentWidth) + 1, int(Height(borderDown)), uv.xStart, uv.xEnd, uv.yStart,
                         uv.yEnd);
    // pointerPos counts from the outer left edge but the strip begins at the body, so the corner
    // comes off, then half the pointer: 120 - 20 - 20 = 80.
    pointerTop->DrawF(FPoint(pointerPos - Width(cornerLeftDown) - Width(pointerTop) * 0.5f, 0.0f));
    Render::device->EndRenderToTarget();
}

// The body's lower left corner as seen from the tip at (0, 0). Corner 20, pointerPos 120 and
// tipShift 10 give x = -110; the height leaves room for the pointer and the lower border.
FPoint SpeechBalloon::BodyOrigin() const
{
    return FPoint(Width(cornerLeftDown) - (pointerPos + tipShift), Height(borderDown) + Height(pointerBottom));
}

void SpeechBalloon::DrawContent()
{
    if (!Render::device)
        return;
    const float width = contentWidth;
    // The body grows by up to four times shift while the hint fades in; during the wait the clamp
    // holds the extra height at 0.
    const float height = contentHeight + (nextClickActive ? math::Clamp(0.0f, 1.0f, nextClickTimer) * shift * 4.0f : 0.0f);
    Render::device->PushMatrix();
    Render::device->ScaleUniform(appearScale * perspectiveScale);
    // Applied inside the scale, so the correction is in the balloon's own units, and it moves the
    // tip as well as the body.
    Render::device->Translate(math::Vector3(edgeCorrection, 0.0f, 0.0f));
    const FPoint origin = BodyOrigin();
    // Content and hint come after the frame so that they lie on top of it.
    DrawFrame(origin, width, height);
    DrawPointer();
    DrawBody(origin, width, height);
    DrawNextClick(origin, width);
    Render::device->PopMatrix();
}

// The body, its corners and borders; the lower border is the strip.
void SpeechBalloon::DrawFrame(const FPoint& o, float w, float h)
{
    const auto stretched = [](Render::Texture* texture, const FPoint& at, float width, float height) {
        if (!texture)
            return;
        Render::device->PushMatrix();
        Translate(at);
        texture->Bind(0, 0);
        Render::DrawRectFUV(0.0f, 0.0f, width, height, WholeTextureUV(*texture));
        Render::device->PopMatrix();
    };
    // Corners keep their natural size; only the body and the borders are stretched to the content.
    const auto corner = [](Render::Texture* texture, const FPoint& at) {
        if (texture)
            texture->DrawF(at);
    };
    stretched(body, o, w, h);
    corner(cornerRightUp, o + FPoint(w, h));
    corner(cornerRightDown, o + FPoint(w, -Height(borderDown)));
    corner(cornerLeftUp, o + FPoint(-Width(cornerLeftUp), h));
    corner(cornerLeftDown, o + FPoint(-Width(cornerLeftDown), -Height(cornerLeftDown)));
    stretched(borderRight, o + FPoint(w, 0.0f), Width(borderRight), h);
    stretched(borderUp, o + FPoint(0.0f, h), w, Height(borderUp));
    stretched(borderLeft, o + FPoint(-Width(borderLeft), 0.0f), Width(borderLeft), h);
    if (strip)
        strip->Draw(o + FPoint(0.0f, -Height(borderDown)));
}

// The tip stays at the origin while the upper end follows the strip's pointer.
void SpeechBalloon::DrawPointer()
{
    if (!pointerBottom)
        return;
    const float w = Width(pointerBottom), h = Height(pointerBottom);
    Render::device->PushMatrix();
    Render::device->Translate(math::Vector3(-w * 0.5f, 0.0f, 0.0f));
    pointerBottom->Bind(0, 0);
    const FRect uv = WholeTextureUV(*pointerBottom);
    // The upper edge is moved by -tipShift, which makes the quad lean. BodyOrigin plus the
    // pointer's place in the strip also comes to -tipShift for its centre, so the two halves meet
    // for any pointerPos.
    Render::DrawQuad(math::Vector3(0.0f, 0.0f, 0.0f), math::Vector3(w, 0.0f, 0.0f), math::Vector3(-tipShift, h, 0.0f),
                     math::Vector3(w - tipShift, h, 0.0f), uv.xStart, uv.xEnd, uv.yStart, uv.yEnd);
    Render::device->PopMatrix();
}

// The animation is drawn from the body's corner (left open for it).
void SpeechBalloon::DrawBody(const FPoint& o, float w, float h)
{
    if (text) {
        // Text hangs from the middle of the upper edge and so rises when the body grows for the
        // hint; a picture stays at the lower corner.
        const FPoint at = o + FPoint(w * 0.5f, h) + contentOffset;
        text->Draw(at.x, at.y);
    } else if (picture) {
        picture->DrawF(o + contentOffset);
    } else if (contentType == "CONTENT_TYPE_PARTICLE_EFFECT" || animation) {
        Render::device->PushMatrix();
        if (animation) {
            Translate(o + contentOffset);
            animation->Draw();
        } else {
            // The effect's own position was set to zero on loading, so this translation alone puts
            // it in the middle.
            Translate(o + FPoint(w, h) * 0.5f + contentOffset);
            effect.Draw();
        }
        Render::device->PopMatrix();
    }
}

// In the screensaver the hint is never drawn: each try is logged and sent
// back to wait.
void SpeechBalloon::DrawNextClick(const FPoint& o, float w)
{
    // A timer of 0 or less is still the wait set by AcceptMessage.
    if (!nextClickActive || nextClickTimer <= 0.0f)
        return;
    if (gameInfo.IsScreensaver()) {
        Core::htmlLog.WriteTitledColored("Texture draw", "Blue", "try to draw _nextClickButton in Screensaver");
        nextClickTimer = -5.0f;
        return;
    }
    if (!nextClickMouse || !nextClickButton)
        return;
    const FPoint at = o + FPoint(w - 12.0f, -12.0f);
    // While fading in, the timer itself serves as the alpha, and the button isn't shown yet.
    if (nextClickTimer < 1.0f) {
        Render::PushAlpha(nextClickTimer);
        nextClickMouse->DrawF(at);
        Render::PopAlpha();
        return;
    }
    nextClickMouse->DrawF(at);
    // One pulse a second: alpha is 0.5 at 1.0, full at 1.25 and gone at 1.75, while the mouse
    // below it stays fully visible.
    Render::PushAlpha(0.5f + 0.5f * std::sin(2.0f * kPi * nextClickTimer));
    nextClickButton->DrawF(at);
    Render::PopAlpha();
}
