/*
 * Runs a tutorial panel with an optional arrow, pausing the field while it is up. The state lies
 * in text and timer: null text means nothing to draw, a positive timer is the opening, zero is the
 * panel at rest, and a negative timer is the closing. Show starts the opening and sends "Pause";
 * Close starts the closing and sends "Continue". Update moves the timer towards zero and derives
 * the scale and alpha that Draw uses, so it must run each frame for the panel to appear or go
 * away.
 */
#include "match3/Match3Tutorial.h"

#include "core/Log.h"
#include "core/math/Color.h"
#include "core/math/MathFunctions.h"
#include "core/math/Vector3.h"
#include "core/messages/Message.h"
#include "render/DrawHelpers.h"
#include "render/RenderDeviceInterface.h"
#include "render/Texture.h"
#include "render/text/TText.h"
#include "resources/ResourceManager.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

constexpr int kScreenWidth = 1024, kScreenHeight = 768;
// The frame around the text is this much wider and higher than the text.
constexpr int kFrameExtraWidth = 64, kFrameExtraHeight = 72;

// A picture of the resources; null, logged, when they lack it.
Render::Texture* FindPicture(const std::string& id)
{
    if (Core::resourceManager.HasTexture(id))
        return Core::resourceManager.GetTexture(id);
    Core::LogError("Match3: no texture \"" + id + "\" for the tutorial panel; it is not drawn");
    return nullptr;
}

int Width(const Render::Texture* picture)
{
    return picture ? picture->imageWidth : 0;
}

int Height(const Render::Texture* picture)
{
    return picture ? picture->imageHeight : 0;
}

void Translate(float x, float y)
{
    Render::device->Translate(math::Vector3(x, y, 0.0f));
}

}  // namespace

Match3Tutorial::Match3Tutorial(std::function<void(const Message&)> toField,
                               std::function<void(const std::string&)> sample)
    : sendToField(std::move(toField)), playSample(std::move(sample))
{
    // Opens from half size, overshoots by one percent and settles at full size; closing runs the
    // same curve backwards.
    scaleCurve.addKey(0.5f);
    scaleCurve.addKey(1.01f);
    scaleCurve.addKey(1.0f);
    scaleCurve.CalculateGradient(false);
    SetPictures(FindPicture("TutorialPanel"),
                {FindPicture("Match3TutorialArrowLeft"), FindPicture("Match3TutorialArrowUp"),
                 FindPicture("Match3TutorialArrowRight"), FindPicture("Match3TutorialArrowDown")});
}

Match3Tutorial::~Match3Tutorial() = default;

void Match3Tutorial::SetPictures(Render::Texture* panel, const std::array<Render::Texture*, 4>& arrows)
{
    panelPicture = panel;
    // A null panel gives size 0 x 0, on which DrawFrame draws nothing; the text and arrow are
    // still drawn.
    panelSize = IPoint(Width(panel), Height(panel));
    arrowPictures = arrows;
}

void Match3Tutorial::Show(const std::string& id, const IPoint& point, float angle, bool arrowShown)
{
    // A further text is dropped, not queued, and no second "Pause" is sent.
    if (IsShowing())
        return;
    if (sendToField)
        sendToField(Message("Pause"));
    if (playSample)
        playSample("hint_show");
    withArrow = arrowShown;
    text = Core::resourceManager.GetText(id);
    textId = id;
    timer = duration;
    textPosition = IPoint(0, 0);

    // An arrow whose far end would leave the screen points the other way.
    const float w = float(Width(arrowPictures[kArrowLeft]));
    const float radians = angle * math::kPi / 180.0f;
    const float probeX = float(point.x) + w * std::cos(radians);
    const float probeY = float(point.y) + w * std::sin(radians);
    // For a point at (1000, 300), angle 0 and an arrow 100 wide, the probe is at x = 1100, past
    // 1024. The angle becomes 180, which selects the right arrow with a drawing angle of 360.
    if (probeX < 0.0f || probeX > float(kScreenWidth) || probeY < 0.0f || probeY > float(kScreenHeight))
        angle += 180.0f;
    target = point;
    ChooseArrow(angle);
    PlaceText();
    elapsed = 0.0f;
}

// The angle is in degrees and is not wrapped: -60 and 300 both reach the last branch. Lower bounds
// are exclusive and upper ones inclusive, so 45 still takes the left arrow.
void Match3Tutorial::ChooseArrow(float angle)
{
    if (angle > -45.0f && angle <= 45.0f) {
        arrow = arrowPictures[kArrowLeft];
        arrowAngle = angle + 180.0f;
    } else if (angle > 45.0f && angle <= 135.0f) {
        arrow = arrowPictures[kArrowUp];
        arrowAngle = angle;
    } else if (angle > 135.0f && angle <= 225.0f) {
        arrow = arrowPictures[kArrowRight];
        arrowAngle = angle + 180.0f;
    } else {
        arrow = arrowPictures[kArrowDown];
        arrowAngle = angle;
    }
}

// Prefers the left of the target and falls back to its right. For a target at (300, 400) and a 240
// x 80 text, x is 300 - 240 - 200 = -140, so it becomes 400; y is 400 - 40 - 36 = 324, which
// centres the 152 high frame on the target.
void Match3Tutorial::PlaceText()
{
    const IPoint size = text ? text->GetSize() : IPoint(0, 0);
    int x = target.x - size.x - 200;
    if (x < 0)
        x = target.x + 100;
    int y = target.y - size.y / 2 - 36;
    if (y < 0)
        y = 10;
    else if (y > kScreenHeight)
        y = 686 - size.y;
    textPosition = IPoint(x, y);
}

void Match3Tutorial::Update(float dt)
{
    elapsed += dt;
    if (!text)
        return;
    float c = 0.0f;
    // Covers opening and rest: c rises from 0 to 1 and stays there, as the timer stops at exactly
    // zero. MouseDown relies on that exact zero.
    if (timer >= 0.0f) {
        timer = std::max(timer - dt, 0.0f);
        c = 1.0f - timer / duration;
    } else {
        timer += dt;
        // The text is kept until the closing has run out, since Draw needs it for the shrinking
        // panel.
        if (timer >= 0.0f) {
            timer = 0.0f;
            text = nullptr;
            textId.clear();
        }
        c = -timer / duration;
    }
    scale = scaleCurve.getGlobalFrame(c);
    // The factor 4 makes the fade much shorter than the scaling: alpha is about 0.63 at c = 0.1
    // and full from about c = 0.16.
    alpha = std::clamp(4.0f * std::sin(c * math::kPi / 2.0f), 0.0f, 1.0f);
}

bool Match3Tutorial::MouseDown()
{
    if (!text)
        return false;
    // Presses are taken only while the panel is still fading in. Once it is at rest a press closes
    // it, yet returns false like a press during the closing.
    if (alpha < 1.0f && timer > 0.0f)
        return true;
    if (timer == 0.0f)
        Close();
    return false;
}

void Match3Tutorial::Close()
{
    if (!IsShowing())
        return;
    // The negative timer makes Update count upwards and run c from 1 back to 0. "Continue" goes
    // out now, before the closing animation has played.
    timer = -duration;
    if (sendToField)
        sendToField(Message("Continue"));
}

void Match3Tutorial::Draw()
{
    if (!text || !Render::device)
        return;
    Render::PushAlpha(alpha);
    const IPoint size = text->GetSize();
    const int w = size.x + kFrameExtraWidth, h = size.y + kFrameExtraHeight;
    Render::device->PushMatrix();
    // Moves the origin to the frame's centre and back around the scaling, so the panel grows from
    // its middle and not from its lower left corner.
    Translate(float(textPosition.x + w / 2), float(textPosition.y + h / 2));
    Render::device->ScaleUniform(scale);
    Translate(float(-(w / 2)), float(-(h / 2)));
    DrawFrame(size.x, size.y);
    text->Draw(32.0f, float(size.y + 36));
    Render::device->PopMatrix();

    if (withArrow && arrow) {
        // One cycle a second. As wave goes from -1 to 1, pulse goes from 0.9 to 1.0, bob from 0 to
        // -20 and glow from 0.4 to 0, so the arrow is brightest at the forward end of its swing.
        const float wave = std::sin(2.0f * math::kPi * elapsed);
        const float pulse = 0.95f + 0.05f * wave;
        const float bob = -10.0f * (wave + 1.0f);
        const float glow = 0.2f - 0.2f * wave;
        // A darkened copy, 4 right and 4 down, is drawn first as the arrow's shadow.
        Render::PushColor(Color::FromRGBA(0, 0, 0, 150));
        Render::device->PushMatrix();
        DrawArrow(IPoint(target.x + 4, target.y - 4), pulse, bob);
        Render::device->PopMatrix();
        Render::PopColor();

        Render::device->PushMatrix();
        DrawArrow(target, pulse, bob);
        Render::device->SetBlendMode(2);
        // The glow is the same picture again, drawn in the matrix DrawArrow left behind, so it
        // lies exactly on the arrow.
        Render::PushAlpha(glow);
        arrow->Draw(IPoint(-Width(arrow), -(Height(arrow) / 2)));
        Render::PopAlpha();
        Render::device->SetBlendMode(0);
        Render::device->PopMatrix();
    }
    Render::PopAlpha();
}

// Changes the current matrix and leaves it changed; callers must wrap it in PushMatrix and
// PopMatrix. With the offset of 10 and the bob, the tip swings between 10 and -10 along the
// arrow's axis.
void Match3Tutorial::DrawArrow(const IPoint& at, float pulse, float bob)
{
    Translate(float(at.x), float(at.y));
    Render::device->Rotate(math::Vector3(0.0f, 0.0f, 1.0f), arrowAngle);
    Translate(10.0f, 0.0f);
    Render::device->Scale(pulse, 2.0f - pulse, 1.0f);
    Translate(bob, 0.0f);
    // The arrow's point, its right-hand end, lies on the origin.
    arrow->Draw(IPoint(-Width(arrow), -(Height(arrow) / 2)));
}

// Draws the panel as nine slices around a tw x th centre: corners keep their size, edges stretch
// one way and the centre both ways.
void Match3Tutorial::DrawFrame(int tw, int th)
{
    if (!panelPicture || panelSize.x <= 0 || panelSize.y <= 0)
        return;
    const float k = sliceScale;
    const int left = int(float(sliceInsets[0]) * k), right = int(float(sliceInsets[1]) * k);
    const int top = int(float(sliceInsets[2]) * k), bottom = int(float(sliceInsets[3]) * k);
    const float pw = float(panelSize.x), ph = float(panelSize.y);
    // Texture coordinates use the unscaled insets, while the drawn sizes use the scaled ones. A
    // left and right inset of 50 in a 200 wide picture gives u1 = 0.25 and u2 = 0.75. v grows
    // upwards, so v1 comes from the bottom inset.
    const float u1 = float(sliceInsets[0]) / pw, u2 = 1.0f - float(sliceInsets[1]) / pw;
    const float v1 = float(sliceInsets[3]) / ph, v2 = 1.0f - float(sliceInsets[2]) / ph;
    struct Slice {
        int x, y, width, height;
        float uStart, uEnd, vStart, vEnd;
    };
    const Slice slices[] = {
        {0, 0, left, bottom, 0.0f, u1, 0.0f, v1},                   // bottom-left
        {left + tw, 0, right, bottom, u2, 1.0f, 0.0f, v1},          // bottom-right
        {0, bottom + th, left, top, 0.0f, u1, v2, 1.0f},            // top-left
        {left + tw, bottom + th, right, top, u2, 1.0f, v2, 1.0f},   // top-right
        {left, 0, tw, bottom, u1, u2, 0.0f, v1},                    // bottom edge
        {0, bottom, left, th, 0.0f, u1, v1, v2},                    // left edge
        {left, bottom + th, tw, top, u1, u2, v2, 1.0f},             // top edge
        {left + tw, bottom, right, th, u2, 1.0f, v1, v2},           // right edge
        {left, bottom, tw, th, u1, u2, v1, v2},                     // centre
    };
    panelPicture->Bind(0, 0);
    for (const Slice& s : slices)
        Render::DrawRectXYWH(s.x, s.y, s.width, s.height, s.uStart, s.uEnd, s.vStart, s.vEnd);
}
