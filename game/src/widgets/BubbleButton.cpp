/*
 * Grows bubbles inside the glass while the pointer is over the button and layers the picture from
 * background, bubbles, glass and text. Update spawns and moves the bubbles, drops those that have
 * left, and then renders the background and the bubbles into two off-screen targets, which Draw
 * adds together on screen. The bubbles live in the targets' coordinates, with y growing upwards
 * and the target's middle lying on the button's centre (x, y), so a press has to be converted
 * before it can push them. The targets are made on first need and reused until
 * FreeRenderTargets(true) or the destructor deletes them.
 */
#include "widgets/BubbleButton.h"

#include "MM/Manager.h"
#include "core/math/MathFunctions.h"
#include "core/math/Random.h"
#include "core/math/RandomChoice.h"
#include "core/math/Vector3.h"
#include "gui/ButtonFace.h"
#include "gui/WidgetTextures.h"
#include "render/DrawHelpers.h"
#include "render/RenderDeviceInterface.h"
#include "render/Target.h"
#include "render/Texture.h"
#include "state/GameInfo.h"
#include "widgets/Bubble2D.h"
#include "widgets/PeriodicEvent.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kMinBubblePeriod = 0.25f;
constexpr float kMaxBubblePeriod = 0.4f;
constexpr int kAddSecondStage = 1024;  // the colour of stage 1 added to stage 0's
const Color kPressedTint = Color::FromRGBA(220, 220, 220, 255);

}  // namespace

// The face is built from upBackground, so upBackground must stay declared before face in the
// class: members are initialised in the order of declaration, not of this list.
BubbleButton::BubbleButton(const std::string& name_, const std::string& textureBase, const IPoint& position,
                           const FPoint& textShift_, float speed_)
    : Button(name_, position.x, position.y, false, -1),
      bubbleTimer(std::make_shared<PeriodicEvent>(kMinBubblePeriod, kMaxBubblePeriod, 0.0f)), textShift(textShift_),
      textTexture(GUI::FetchTexture(textureBase + "UpText")), glassTexture(GUI::FetchTexture(textureBase + "UpGlass")),
      overBackground(GUI::FetchTexture(textureBase + "OverBackground")),
      upBackground(GUI::FetchTexture(textureBase + "UpBackground")),
      face(std::make_shared<GUI::ButtonFace>(upBackground)), speed(speed_)
{
    const IRect glass = glassTexture->GetImageRect();
    halfSize = IPoint(glass.width / 2, glass.height / 2);
    // A glass of 200 by 100 gives halfSize (100, 50) and targets of 256 by 128. A negative size is
    // raised to 0 first, since it would turn into a huge number as unsigned.
    targetSize = IPoint(int(math::NextPowerOfTwo(std::uint32_t(std::max(glass.width, 0)))),
                        int(math::NextPowerOfTwo(std::uint32_t(std::max(glass.height, 0)))));
}

BubbleButton::~BubbleButton()
{
    FreeRenderTargets(true);
}

void BubbleButton::FreeRenderTargets(bool release)
{
    Render::RenderDeviceInterface* device = Render::device;
    if (!device)
        return;
    if (release) {
        if (bubbleTarget)
            device->DeleteRenderTarget(bubbleTarget);
        if (backgroundTarget)
            device->DeleteRenderTarget(backgroundTarget);
        // Cleared so that a second release deletes nothing twice and a later call with false makes
        // the targets anew.
        bubbleTarget = nullptr;
        backgroundTarget = nullptr;
        return;
    }
    // Each target is tested on its own, so one that could not be made is tried again at the next
    // call; callers test both pointers afterwards.
    if (!bubbleTarget)
        bubbleTarget = device->CreateRenderTarget(targetSize.x, targetSize.y, true, false, false);
    if (!backgroundTarget)
        backgroundTarget = device->CreateRenderTarget(targetSize.x, targetSize.y, true, false, false);
}

bool BubbleButton::SetState(int newState)
{
    // The frame's limit is tested before the base does it, because the face and the phase change
    // ahead of the base call: a refused change would otherwise leave the wrong background showing.
    if (HasChangedThisFrame() && !(GetState() == kOver && newState == kDown))
        return false;
    // MouseMove asks for kOver at every move over the button; without this return each move would
    // restart the wobble.
    if (newState == GetState())
        return false;
    if (newState == kOver) {
        face->SetImage(overBackground);
        phase = 0.0f;
    } else {
        // Down shows this background too; the pressed look comes from kPressedTint and the smaller
        // text.
        face->SetImage(upBackground);
    }
    return Button::SetState(newState);
}

FPoint BubbleButton::BubbleStart(float k) const
{
    // With halfSize (100, 50), a target of 256 by 128 and k = 0.7 this is (128 - 70, 64 - 70) =
    // (58, -6): 20 pixels below the glass picture's lower edge, so that the bubble rises into
    // view.
    return FPoint(float(targetSize.x) * 0.5f - float(halfSize.x) * k,
                  float(targetSize.y) * 0.5f - (float(halfSize.y) + 20.0f));
}

// The random draws in order: the place, the sway, the bubble's own, the
// sample, its volume.
void BubbleButton::SpawnBubble()
{
    const float k = Core::RandUnit() * 1.4f - 0.7f;
    Bubble2D::Record record;
    record.size = 3;
    record.swayMode = WeightedRandomIndex2(0.5f, 0.5f);
    record.position = BubbleStart(k);
    record.velocity = FPoint(0.0f, 0.0f);
    record.repelStrength = 2.0f;
    record.sizeMultiplier = 1.0f;
    record.swayRampDuration = 1.0f;
    record.textureType = 0;
    record.type = 0;
    auto bubble = std::make_shared<Bubble2D>(record);
    bubbles.push_back(bubble);
    bubble->Update(0.0f);
    // Picks sample 1, 2 or 3: a draw of 0.5 gives int(1.5) + 1 = 2. The volume below starts at
    // 0.4.
    const int sample = int(Core::RandUnit() * 3.0f) + 1;
    const float volume = Core::RandUnit() * 0.6f + 0.4f;
    MM::manager.PlaySampleEx("ButtonBubble" + std::to_string(sample), false, volume, false, 1.0f);
}

bool BubbleButton::ShowsBubbles() const
{
    return !bubbles.empty() && gameInfo.getGlobalBool("UseMultitexturing", false);
}

void BubbleButton::Update(float dt)
{
    Button::Update(dt);
    phase += dt;
    // Only the spawning depends on the hover: bubbles already there go on rising after the pointer
    // has left. A new bubble is also advanced by this frame's dt in the loop below.
    if (GetState() == kOver)
        EmitBubbles(dt);
    for (const auto& bubble : bubbles)
        bubble->Update(dt);
    const float top = float(targetSize.y);
    // A bubble goes only when its lowest point is above the target's upper edge, so it does not
    // vanish while still in the picture.
    bubbles.erase(std::remove_if(bubbles.begin(), bubbles.end(),
                                 [top](const std::shared_ptr<Bubble2D>& bubble) {
                                     return bubble->GetBottomPos().y > top;
                                 }),
                  bubbles.end());
    // Comes after the removal, so the target shows just the bubbles that are left.
    if (ShowsBubbles())
        RenderTargets();
    face->Update(dt * speed);
}

void BubbleButton::EmitBubbles(float dt)
{
    const int firings = bubbleTimer->Update(dt);
    for (int i = 0; i < firings; ++i)
        SpawnBubble();
}

// The background face and the bubbles, each into its own target.
void BubbleButton::RenderTargets()
{
    FreeRenderTargets(false);
    if (!bubbleTarget || !backgroundTarget)
        return;
    Render::RenderDeviceInterface& device = *Render::device;
    // Transparent black, because Draw adds the bubbles' colour to the background's: where there is
    // no bubble, nothing is added.
    const Color clear = Color::FromRGBA(0, 0, 0, 0);
    device.BeginRenderToTarget(backgroundTarget, clear);
    const bool pressed = GetState() == kDown;
    if (pressed)
        Render::PushColor(kPressedTint);
    // Puts the face's middle on the target's middle, at (28, 14) in the example of 256 by 128.
    face->Draw(IPoint(targetSize.x / 2 - halfSize.x, targetSize.y / 2 - halfSize.y));
    if (pressed)
        Render::PopColor();
    device.EndRenderToTarget();

    device.BeginRenderToTarget(bubbleTarget, clear);
    for (const auto& bubble : bubbles)
        bubble->Draw();
    device.EndRenderToTarget();
}

float BubbleButton::GetTextScale() const
{
    // Swings between 0.97 and 1.03 about every 2.1 seconds; SetState zeroes the phase, so a hover
    // begins at exactly 1.
    if (GetState() == kOver)
        return 1.0f + 0.03f * std::sin(3.0f * phase);
    if (GetState() == kDown)
        return 0.95f;
    return 1.0f;
}

void BubbleButton::Draw()
{
    Render::RenderDeviceInterface& device = *Render::device;
    face->Draw(IPoint(x - halfSize.x, y - halfSize.y));
    if (ShowsBubbles()) {
        FreeRenderTargets(false);
        if (bubbleTarget && backgroundTarget) {
            backgroundTarget->Bind(0, 0);
            bubbleTarget->Bind(1, kAddSecondStage);
            const FPoint corners[4] = {{0.0f, 0.0f}, {1.0f, 0.0f}, {0.0f, 1.0f}, {1.0f, 1.0f}};
            // The rectangle has the target's size and centre, so the copy covers the face drawn
            // above exactly: at x = 400 it starts at 272, and the face inside it at 272 + 28 =
            // 300, which is x - halfSize.x.
            Render::DrawRectTwoTexturesCorners(float(x) - float(targetSize.x) * 0.5f,
                                               float(y) - float(targetSize.y) * 0.5f, float(targetSize.x),
                                               float(targetSize.y), corners, corners);
            // The glass and the text are drawn next and must not be combined with the bubbles
            // still bound to stage 1.
            device.UnbindTextures();
        }
    }
    glassTexture->Draw(IPoint(x - halfSize.x, y - halfSize.y));

    const int state = GetState();
    if (state == kOver || state == kDown) {
        if (state == kDown)
            Render::PushColor(kPressedTint);
        device.PushMatrix();
        // The transforms apply to the picture in reverse order: its middle is moved to the origin,
        // scaled there and then carried to the shifted centre. Scaling without the last Translate
        // would make the text grow from its corner.
        device.Translate(math::Vector3(float(x) + textShift.x, float(y) + textShift.y, 0.0f));
        device.ScaleUniform(GetTextScale());
        device.Translate(math::Vector3(float(-halfSize.x), float(-halfSize.y), 0.0f));
        textTexture->Draw(IPoint(0, 0));
        device.PopMatrix();
        if (state == kDown)
            Render::PopColor();
    } else {
        // At rest the text is drawn unscaled, its shift rounded to whole pixels.
        textTexture->Draw(IPoint(x + math::Round(textShift.x) - halfSize.x, y + math::Round(textShift.y) - halfSize.y));
    }
}

bool BubbleButton::HitTest(const IPoint& point)
{
    // From screen to picture coordinates: with x = 400 and halfSize.x = 100, a point at 450 reads
    // column 150.
    const IPoint local = point - IPoint(x, y) + halfSize;
    return !upBackground->IsPixelTransparent(local.x, local.y) ||
           !glassTexture->IsPixelTransparent(local.x, local.y);
}

bool BubbleButton::MouseDown(const IPoint& point)
{
    if (HitTest(point)) {
        // Undoes the placement of the rectangle in Draw: with x = 400 and a target 256 wide, a
        // press at 450 becomes 450 + 128 - 400 = 178 in the bubbles' space.
        const FPoint press = FPoint(point) + FPoint(targetSize) * 0.5f - FPoint(float(x), float(y));
        for (const auto& bubble : bubbles)
            bubble->RepelFrom(press);
    }
    return Button::MouseDown(point);
}

void BubbleButton::Reset()
{
    bubbles.clear();
    // The base goes through the virtual SetState, so the normal background comes back too, unless
    // this frame's change is already used up.
    Button::Reset();
}
