/*
 * Runs the diver level's row of numbered bubbles. The row's Advance starts the change of the next
 * bubble and of the one before it; each bubble then shows a passing effect and settles into its
 * lasting state once that effect has died. Update moves only the pop-in, while the settling
 * happens in Draw, so a bubble that is not drawn stays in its passing state.
 */
#include "hiddenobject/ISpyDiverBubbles.h"

#include "core/math/MathFunctions.h"
#include "core/math/Random.h"
#include "core/math/Vector3.h"
#include "render/DrawHelpers.h"
#include "render/RenderDeviceInterface.h"
#include "render/text/Font.h"
#include "scene/particles/ParticleEffect.h"

namespace {

constexpr float kDiverBubbleSpacing = 40.0f;

}  // namespace

ISpyDiverBubble::ISpyDiverBubble(const FPoint& position_, const std::string& number_)
    : position(position_), number(number_)
{
    // With RandUnit between 0 and 1 the pop-in clock starts somewhere from -0.8 to -0.3, so the
    // bubbles do not all appear in step.
    popIn.t = -0.3f - 0.5f * Core::RandUnit();
    sizeFactor = 0.97f + 0.06f * Core::RandUnit();
    PlayEffect("DiverIdle");
}

void ISpyDiverBubble::PlayEffect(const std::string& name)
{
    effect = AddEffect(name);
    if (effect)
        effect->Reset();
}

void ISpyDiverBubble::Update(float dt)
{
    // From Current on, offset and scale keep the last values the pop-in gave them.
    if (state != Waiting && state != BecomingCurrent)
        return;
    if (!popIn.Step(dt))
        return;
    offset.y = popIn.offsetY;
    scale = popIn.scale * sizeFactor;
}

void ISpyDiverBubble::BecomeCurrent()
{
    if (state != Waiting)
        return;
    state = BecomingCurrent;
    KillAll();
    PlayEffect("DiverToSelect");
}

void ISpyDiverBubble::BecomeDone()
{
    // BecomingCurrent is accepted too: a set found before the selecting effect ends still moves
    // its bubble on.
    if (state != BecomingCurrent && state != Current)
        return;
    state = BecomingDone;
    KillAll();
    PlayEffect("DiverToFound");
}

void ISpyDiverBubble::Draw()
{
    if (state == BecomingCurrent && !IsAlive(effect)) {
        state = Current;
        PlayEffect("DiverSelected");
    } else if (state == BecomingDone && !IsAlive(effect)) {
        state = Done;
        PlayEffect("DiverFound");
    }
    Render::device->PushMatrix();
    Render::device->Translate(math::Vector3(position.x + offset.x, position.y + offset.y, 0.0f));
    Render::device->Scale(scale, scale, 1.0f);
    Render::PushAlpha(popIn.alpha);
    EffectsContainer::Draw();
    Render::BindFont(state == Waiting ? "a_RoundSans14_digits_trans" : "a_RoundSans14_digits_yellow");
    Render::PrintString(0, -10, number, 1.0f, Render::AlignCenter, false);
    Render::PopAlpha();
    Render::device->PopMatrix();
}

ISpyDiverBubbles::ISpyDiverBubbles(int count, const FPoint& centre)
{
    // Labels count from 1 and indices from 0, so bubble "1" is at index 0.
    for (int c = 1; c <= count; ++c) {
        // Symmetric about the centre: with 10 bubbles from -180 to +180.
        const float x = centre.x + float(math::Round((float(c) - float(count + 1) / 2.0f) * kDiverBubbleSpacing));
        // The cast drops the fraction: a RandUnit of 0.5 gives 3 - 3 = 0, one of 0.1 gives 0 - 3 =
        // -3.
        const float y = centre.y + float(int(6.0f * Core::RandUnit()) - 3);
        bubbles.push_back(std::make_shared<ISpyDiverBubble>(FPoint(x, y), std::to_string(c)));
    }
}

void ISpyDiverBubbles::Advance()
{
    ++current;
    // The two range checks are separate because the ends of the row have only one neighbour. With
    // 10 bubbles the first call only selects index 0, and the eleventh sets current to 10 and only
    // finishes index 9.
    if (current >= 0 && current < int(bubbles.size()))
        bubbles[std::size_t(current)]->BecomeCurrent();
    if (current - 1 >= 0 && current - 1 < int(bubbles.size()))
        bubbles[std::size_t(current - 1)]->BecomeDone();
}

void ISpyDiverBubbles::Update(float dt)
{
    for (const auto& bubble : bubbles)
        bubble->Update(dt);
}

void ISpyDiverBubbles::Draw()
{
    for (const auto& bubble : bubbles)
        bubble->Draw();
}
