// The cup award's drawing: the darkened screen, the panel, the cup with its
// glow and small form, the fireworks last.
#include "popups/CupWidget.h"

#include "core/math/Color.h"
#include "render/DrawHelpers.h"
#include "render/RenderDeviceInterface.h"
#include "render/Texture.h"
#include "render/text/Font.h"
#include "render/text/TText.h"

#include <algorithm>
#include <cmath>

namespace {

// The black overlay's alpha out of 255 at full darkness, so the scene behind stays visible; a
// darkness of 0.5 gives 75.
constexpr int kCupDarknessAlpha = 150;
const char* const kCupFishLineFont = "a_RoundSans15_blue";

void DrawCupText(const CupTextItem& item)
{
    if (item.text)
        item.text->Draw(float(item.position.x), float(item.position.y));
}

// The picture with its pivot at the current origin.
void DrawCupPicture(const CupPictureItem& item)
{
    if (!item.texture)
        return;
    item.texture->Bind(0, 0);
    item.texture->DrawF(FPoint(-item.pivot.x, -item.pivot.y));
}

float CupDrawClamp(float value)
{
    return std::clamp(value, 0.0f, 1.0f);
}

}  // namespace

void CupWidget::Draw()
{
    if (!hasLayout)
        return;
    const Look look = CurrentLook();
    Render::RenderDeviceInterface& device = *Render::device;
    // The overlay is a plain colour, so texturing is off for it and must be on again before the
    // panel's pictures are drawn.
    device.SetTexturing(false);
    Render::PushColor(Color::FromRGBA(0, 0, 0, std::uint8_t(int(look.darkness * float(kCupDarknessAlpha)))));
    Render::DrawRect(IRect(0, 0, 1024, 768));
    Render::PopColor();
    device.SetTexturing(true);
    DrawPanel(look);
    DrawCup(look);
    fireworkEffects.Draw();
}

// The innermost translation brings the point (512, 386) to the origin, so the panel scales about
// it and that point lands on panelPosition. At scale 0.5 and the default position, x = 612 is
// drawn at 562.
void CupWidget::DrawPanel(const Look& look)
{
    Render::RenderDeviceInterface& device = *Render::device;
    Render::PushAlpha(look.panelAlpha);
    device.PushMatrix();
    device.Translate(look.panelPosition);
    device.ScaleUniform(look.panelScale);
    device.Translate(math::Vector3(-512.0f, -386.0f, 0.0f));
    if (back.texture) {
        back.texture->Bind(0, 0);
        back.texture->DrawF(back.position);
    }
    // cupIndex must be 0..2: it picks one text from slots 0..2 and its partner from 3..5, so cup 1
    // draws 1 and 4.
    DrawCupText(texts[std::size_t(cupIndex)]);
    DrawCupText(texts[std::size_t(cupIndex) + 3]);
    Render::BindFont(kCupFishLineFont);
    Render::PrintStringIPoint(fishTextPos, fishInfoText, 1.0f, Render::AlignLeft, true);
    if (fishTexture) {
        fishTexture->Bind(0, 0);
        fishTexture->Draw(fishPicturePos);
    }
    // Slot 6 serves every cup. It fades in while shownTime goes from 0 to 1 and pulses between 0.4
    // and 1; at 0.5 the alpha is 0.5 * 0.97, about 0.49.
    if (shownTime > 0.0f) {
        Render::PushAlpha(CupDrawClamp(shownTime) * CupDrawClamp(0.3f * std::sin(4.0f * shownTime) + 0.7f));
        DrawCupText(texts[6]);
        Render::PopAlpha();
    }
    device.PopMatrix();
    Render::PopAlpha();
}

// The outer matrix puts the effects and both cup forms at cupPosition; each form scales in a
// matrix of its own, so neither scale reaches the other form or the effects.
void CupWidget::DrawCup(const Look& look)
{
    Render::RenderDeviceInterface& device = *Render::device;
    const std::size_t i = std::size_t(cupIndex);
    device.PushMatrix();
    device.Translate(look.cupPosition);
    Render::PushAlpha(look.effectAlpha);
    appearEffects.Draw();
    Render::PopAlpha();
    device.PushMatrix();
    device.ScaleUniform(look.cupScale);
    Render::PushAlpha(look.bigCupAlpha);
    DrawCupPicture(bigCups[i]);
    // Adding the same picture over itself brightens the cup. The blend mode must return to alpha,
    // or the small cup below would be added too.
    if (look.glow > 0.0f) {
        device.SetBlendMode(Render::kBlendAdd);
        Render::PushAlpha(CupDrawClamp(look.glow));
        DrawCupPicture(bigCups[i]);
        Render::PopAlpha();
        device.SetBlendMode(Render::kBlendAlpha);
    }
    Render::PopAlpha();
    device.PopMatrix();
    if (look.smallCupAlpha > 0.0f) {
        Render::PushAlpha(look.smallCupAlpha);
        device.PushMatrix();
        device.ScaleUniform(look.smallCupScale);
        DrawCupPicture(smallCups[i]);
        device.PopMatrix();
        Render::PopAlpha();
    }
    device.PopMatrix();
}
