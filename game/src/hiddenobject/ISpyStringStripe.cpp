/*
 * Draws a line over a found name, growing from left to right, and scatters effects along the name.
 * SetText has to come first, since both the picture's stretch and the spread of the effects rest
 * on the length it works out. Start opens the strike and Advance moves its front, but Draw is what
 * notices the full length and turns the state to Struck, so a stripe that is not drawn stays
 * Striking.
 */
#include "hiddenobject/ISpyStringStripe.h"

#include "core/math/Vector3.h"
#include "core/text/Utf8.h"
#include "render/DrawHelpers.h"
#include "render/RenderDeviceInterface.h"
#include "render/Texture.h"
#include "resources/ResourceManager.h"
#include "scene/particles/ParticleEffect.h"

#include <algorithm>

namespace {

constexpr int kFocusEffects = 10;
constexpr float kSoftEdge = 0.01f;

}  // namespace

ISpyStringStripe::ISpyStringStripe(float perChar_, float extra1_, float extra2_, int yShift)
    : texture(Core::resourceManager.GetTexture("ISpyTextStripe")), perChar(perChar_), extra1(extra1_), extra2(extra2_)
{
    // Without a usable picture the width stays 1, so SetText has no division by zero.
    if (texture && texture->GetImageRect().width > 0) {
        width = float(texture->GetImageRect().width);
        height = float(texture->GetImageRect().height);
    }
    corner = FPoint(-width / 2.0f, height / 2.0f + float(yShift));
}

void ISpyStringStripe::SetText(const std::string& text_)
{
    text = text_;
    length = std::max(1.0f, float(int(float(Core::Utf8Length(text)) * perChar + extra1 + extra2)));
    // A picture 128 wide and a length of 64 give a scale of 0.5, and HalfWidth() is then 32.
    scaleX = length / width;
    length = width * scaleX;
}

void ISpyStringStripe::Start()
{
    if (state != Idle)
        return;
    state = Striking;
    trailEffect = AddEffect("StringStripe");
    if (trailEffect) {
        trailEffect->SetPos(FPoint(-HalfWidth(), corner.y));
        trailEffect->Reset();
    }
}

void ISpyStringStripe::Advance(float dt)
{
    if (state != Striking)
        return;
    progress += kStrikeSpeed * dt;
    if (trailEffect && IsAlive(trailEffect))
        trailEffect->SetPos(FPoint(progress - HalfWidth(), corner.y));
}

void ISpyStringStripe::Draw()
{
    Render::RenderDeviceInterface& device = *Render::device;
    if (state == Striking && texture) {
        progress = std::min(progress, length);
        device.PushMatrix();
        // corner.x is in unscaled picture pixels; this scale brings the left edge to -HalfWidth().
        device.Scale(scaleX, 1.0f, 1.0f);
        Render::DrawProgressTexture(*texture, FPoint(corner.x, corner.y), progress / length, kSoftEdge);
        device.PopMatrix();
    }
    // Runs without a picture too, so the state still moves on and the sparkle ends.
    if (state == Striking && progress >= length) {
        state = Struck;
        FinishAll();
    } else if (state == Struck && texture) {
        device.PushMatrix();
        device.Translate(math::Vector3(-HalfWidth(), corner.y, 0.0f));
        device.Scale(scaleX, 1.0f, 1.0f);
        texture->Draw(IPoint(0, 0));
        device.PopMatrix();
    }
    EffectsContainer::Draw();
}

void ISpyStringStripe::AddAlong(const char* effectName)
{
    for (int i = 0; i < kFocusEffects; ++i) {
        if (ParticleEffect* effect = AddEffect(effectName)) {
            // The middles of ten equal parts: a length of 200 gives x from -90 to 90 in steps of
            // 20.
            effect->SetPos(FPoint((float(i) + 0.5f) / float(kFocusEffects) * length - HalfWidth(),
                                  height / 2.0f + corner.y));
            effect->Reset();
        }
    }
}

void ISpyStringStripe::Focus()
{
    if (state != Idle)
        return;
    AddAlong("ItemFocus");
    FinishAll();
}

void ISpyStringStripe::TutorialFocus()
{
    if (state != Idle)
        return;
    AddAlong("ItemTutFocus");
}
