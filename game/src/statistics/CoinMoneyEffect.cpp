/*
 * Shows an amount counting up from 0, driven by the caller's progress rather than by its own
 * clock.
 */
#include "statistics/CoinMoneyEffect.h"

#include "core/math/Interpolation.h"
#include "match3fx/Match3TimerPanel.h"
#include "render/text/Font.h"
#include "statistics/StatisticsTiming.h"

#include <algorithm>
#include <string>

CoinMoneyEffect::CoinMoneyEffect(std::shared_ptr<Match3TimerPanel> timerPanel_, int amount_, const FPoint& position_,
                                 float offset)
    : timerPanel(std::move(timerPanel_)), position(position_), startProgress(offset + 0.8f), amount(amount_)
{
}

void CoinMoneyEffect::Update(float, float progress)
{
    // The handle doubles as a latch: leaving -2 at the first pass keeps the sample from starting
    // again.
    if (progress > startProgress && sampleHandle == -2) {
        sampleHandle = 0;
        StatisticsTiming::PlaySample("StatCounter");
    }
}

int CoinMoneyEffect::ValueAt(float progress) const
{
    if (progress <= startProgress)
        return -1;
    // With offset 1 counting starts at 1.8, and at 2.65 it is half way, so an amount of 200 shows
    // about 100. Past 3.5 the clamp holds the full amount.
    return math::LerpInt(0, amount, std::clamp((progress - startProgress) / kCountUnits, 0.0f, 1.0f));
}

void CoinMoneyEffect::Draw(float progress)
{
    const int value = ValueAt(progress);
    if (value < 0)
        return;
    Render::BindFont("Floraless24_white");
    Render::PrintStringAt(position, std::to_string(value), 1.0f, Render::AlignRight, true);
}
