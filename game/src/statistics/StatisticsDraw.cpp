/*
 * Composes the whole level-complete picture from back to front. Draw nests two fades and a scale
 * about the panel's centre, lets DrawRows fill the panel, then adds the title, the total, the
 * flying coins and the buttons outside the panel's own coordinates. The pushes and pops of alpha
 * and matrix must stay paired in this order, since they decide which parts share a fade or a
 * scale.
 */
#include "statistics/Statistics.h"

#include "render/DrawHelpers.h"
#include "render/RenderDeviceInterface.h"
#include "statistics/CoinFlight.h"
#include "statistics/CoinMoneyEffect.h"
#include "statistics/LevelCompleteEffect.h"
#include "statistics/StatisticsArtefactsLine.h"
#include "statistics/StatisticsCellsLine.h"
#include "statistics/StatisticsJewelsLine.h"
#include "statistics/StatisticsLetter.h"
#include "statistics/StatisticsPanel.h"
#include "statistics/StatisticsStripe.h"
#include "statistics/StatisticsTiming.h"
#include "statistics/StatisticsTotalMoney.h"
#include "widgets/UsualButton.h"

#include <algorithm>

float Statistics::PanelScale() const
{
    // The opening and closing scales are multiplied, so a close that begins during the opening
    // carries on from the size reached.
    return totalMoneyEffect->PanelScale(progress) * closeScale.getGlobalFrame(std::clamp(closeProgress, 0.0f, 1.0f));
}

void Statistics::DrawRows()
{
    for (const auto& stripe : stripes)
        stripe->Draw();
    if (cellsLine)
        cellsLine->Draw(progress);
    // The list holds addresses, which avoids copying the shared pointers; a row that was not built
    // is null and is skipped.
    for (const auto* line : {&diamondsLine, &goldLine})
        if (*line)
            (*line)->Draw(progress);
    if (artefactsLine)
        artefactsLine->Draw(progress);
    for (const auto* bonus : {&timeBonusStripe, &silverBonusStripe, &goldBonusStripe, &levelBonusStripe})
        if (*bonus)
            (*bonus)->Draw();
    if (bonusCounter)
        bonusCounter->Draw(progress);
    const float t = StatisticsTiming::WindowShare(progress, totalStartProgress, totalEndProgress);
    for (const auto& letter : totalLetters)
        letter->Draw(false, t);
}

void Statistics::Draw()
{
    // This closing fade stays in force until the last PopAlpha and so covers the title, coins and
    // buttons too; the title's screen alpha below covers only the panel.
    Render::PushAlpha(std::clamp(1.0f - closeProgress, 0.0f, 1.0f));
    Render::PushAlpha(titleEffect->GetScreenAlpha());
    const FPoint centre = position + FPoint(panel->BackgroundWidth() / 2.0f, height / 2.0f);
    const float scale = PanelScale();
    PushStatisticsScale(centre, scale, position);
    float left = 0.0f, right = 1.0f;
    panel->Opening(StatisticsTiming::WindowShare(progress, frameStartProgress, frameEndProgress), left, right);
    panel->DrawBody(left, right, height);
    panel->DrawRowBands(left, right, height, GetRowStripes().size());
    DrawRows();
    buttonOk->SetOffset(FPoint(0.0f, position.y - 40.0f));
    buttonReplay->SetOffset(FPoint(0.0f, position.y - 40.0f));
    panel->DrawFrame(left, right, height - 30.0f, -40.0f);
    Render::device->PopMatrix();
    Render::PopAlpha();
    // The title and the total stand in screen coordinates, scaled with the panel.
    PushStatisticsScale(centre, scale, FPoint(0.0f, 0.0f));
    titleEffect->Draw();
    totalMoneyEffect->Draw(progress);
    Render::device->PopMatrix();
    // The flights are unique pointers, which cannot be copied into a list, hence the addresses.
    for (const auto* flight : {&silverCoinFlight, &goldCoinFlight})
        if (*flight)
            (*flight)->Draw();
    // The buttons reach full opacity once buttonsTime is about 0.32, and they are not scaled with
    // the panel.
    Render::PushAlpha(std::clamp(buttonsTime * 3.1415927f, 0.0f, 1.0f));
    buttonOk->Draw();
    buttonReplay->Draw();
    Render::PopAlpha();
    Render::PopAlpha();
}
