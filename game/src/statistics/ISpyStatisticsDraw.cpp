/*
 * Turns the hidden-object screen's progress values into a picture. Draw fades everything by
 * closeProgress, then lays down the panel, the title with the figures, and last the click prompt.
 * PanelScale is worked out once per Draw, so the panel and the figures pulse about the same centre
 * and stay aligned. Pushed alphas and matrices have to be popped in reverse order.
 */
#include "statistics/ISpyStatistics.h"

#include "render/DrawHelpers.h"
#include "render/RenderDeviceInterface.h"
#include "statistics/StatisticsLetter.h"
#include "statistics/StatisticsPanel.h"
#include "statistics/StatisticsStripe.h"
#include "statistics/StatisticsTiming.h"
#include "statistics/StatisticsTotalMoney.h"
#include "widgets/TextPrinter.h"

#include <algorithm>
#include <cmath>

// The panel pulses once for the money and once more for the shells.
float ISpyStatistics::PanelScale() const
{
    float scale = totalMoneyEffect ? totalMoneyEffect->PanelScale(progress) : 1.0f;
    for (const auto& effect : shellEffects)
        scale *= effect->PanelScale(progress);
    return scale * closeScale.getGlobalFrame(std::clamp(closeProgress, 0.0f, 1.0f));
}

void ISpyStatistics::DrawPanel(const FPoint& centre, float scale)
{
    // The title's alpha is 0 until its clock passes 3.15 s, so the panel stays invisible while the
    // letters assemble.
    Render::PushAlpha(titleEffect->GetScreenAlpha());
    PushStatisticsScale(centre, scale, position);
    float left = 0.0f, right = 1.0f;
    panel->Opening(StatisticsTiming::WindowShare(progress, frameStartProgress, frameEndProgress), left, right);
    panel->DrawBody(left, right, height);
    panel->DrawRowBands(left, right, height, GetRowStripes().size());
    for (const auto* stripe : {&foundItemsStripe, &timeBonusStripe, &levelBonusStripe, &noHintStripe})
        if (*stripe)
            (*stripe)->Draw();
    const float t = StatisticsTiming::WindowShare(progress, totalStartProgress, totalEndProgress);
    for (const auto& letter : totalLetters)
        letter->Draw(false, t);
    panel->DrawFrame(left, right, height - 29.0f, -10.0f);
    Render::device->PopMatrix();
    Render::PopAlpha();
}

// Fades in once the show is over, then pulses every 4/3 s: dimmed to half
// in one half of the period, with an added glow in the other.
void ISpyStatistics::DrawClickText()
{
    if (!clickPrinter)
        return;
    // At 1/3 s the sine is 1: full text plus a glow of 0.3. At 1 s it is -1: the text falls to 0.5
    // and the glow clamps to 0. The fade-in reaches 1 after about 0.32 s.
    const float w = 1.5f * 3.1415927f * clickTime;
    const float fade = std::clamp(3.1415927f * clickTime, 0.0f, 1.0f);
    Render::PushAlpha(std::clamp(fade * (1.0f + std::clamp(0.5f * std::sin(w), -1.0f, 0.0f)), 0.0f, 1.0f));
    clickPrinter->Draw();
    Render::device->SetBlendMode(Render::kBlendAdd);
    Render::PushAlpha(std::clamp(0.3f * std::sin(w), 0.0f, 1.0f));
    clickPrinter->Draw();
    Render::PopAlpha();
    Render::device->SetBlendMode(Render::kBlendAlpha);
    Render::PopAlpha();
}

void ISpyStatistics::Draw()
{
    Render::PushAlpha(std::clamp(1.0f - closeProgress, 0.0f, 1.0f));
    const FPoint centre = position + FPoint(panel->BackgroundWidth() / 2.0f, height / 2.0f);
    const float scale = PanelScale();
    DrawPanel(centre, scale);
    // The title and the figures stand in screen coordinates, scaled with the panel.
    PushStatisticsScale(centre, scale, FPoint(0.0f, 0.0f));
    titleEffect->Draw();
    if (totalMoneyEffect)
        totalMoneyEffect->Draw(progress);
    for (const auto& effect : shellEffects)
        effect->Draw(progress);
    Render::device->PopMatrix();
    // Drawn after the matrix is popped, so the prompt does not pulse with the panel but still
    // fades with the closing screen.
    DrawClickText();
    Render::PopAlpha();
}
