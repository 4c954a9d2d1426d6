/*
 * Drives the statistics screen frame by frame and takes its input. Update advances one clock, held
 * back until the title is nearly done, and derives progress from it; the stripes and the bonus
 * counter follow that value. A press during the show calls SkipShow, which moves the clock to the
 * total's end instead of changing the stripes. Closing starts with a message and ends when Update
 * returns false.
 */
#include "statistics/Statistics.h"

#include "core/messages/Message.h"
#include "gui/InputSystemImpl.h"
#include "match3fx/Match3TimerPanel.h"
#include "state/GameInfo.h"
#include "statistics/CoinFlight.h"
#include "statistics/CoinMoneyEffect.h"
#include "statistics/LevelCompleteEffect.h"
#include "statistics/StatisticsArtefactsLine.h"
#include "statistics/StatisticsJewelsLine.h"
#include "statistics/StatisticsStripe.h"
#include "statistics/StatisticsTiming.h"
#include "widgets/UsualButton.h"

#include <algorithm>
#include <cmath>

namespace {

// Seconds of drain that empty any timer at once.
constexpr float kWholeDrain = 10000000.0f;

}  // namespace

bool Statistics::Update(float dt)
{
    // While closing, the rest of the screen stands still. From 0, closeProgress reaches 1 after 1
    // / 1.5, about 0.67 s.
    if (closing) {
        closeProgress += 1.5f * dt;
        return closeProgress < 1.0f;
    }
    if (titleEffect->IsNearlyDone()) {
        clock += clockSpeed * dt;
        if (timerPanel)
            timerPanel->DrainTime(dt);
        if (!statShown) {
            statShown = true;
            StatisticsTiming::PlaySample("StatShow");
        }
    }
    titleEffect->Update(dt);
    // Runs after the clock's own step and before progress is computed, so a scrubbed position
    // takes effect in this same frame.
    ScrubForDeveloper();
    progress = clock / kSecondsPerUnit;
    for (const auto& stripe : stripes)
        stripe->Update(progress);
    for (const auto* line : {&goldLine, &diamondsLine})
        if (*line)
            (*line)->UpdateSparkles(dt);
    // Only the first stripe that exists, in this order, is updated.
    for (const auto* bonus : {&timeBonusStripe, &silverBonusStripe, &goldBonusStripe})
        if (*bonus) {
            (*bonus)->Update(progress);
            break;
        }
    levelBonusStripe->Update(progress);
    if (bonusCounter)
        bonusCounter->Update(dt, progress);
    if (progress > totalShownProgress)
        buttonsTime += clockSpeed * dt;
    if (artefactsLine)
        artefactsLine->Update(dt);
    // Comes before the flights' update, so a flight started here gets its first step in the same
    // frame.
    TakeCoins();
    for (const auto* flight : {&silverCoinFlight, &goldCoinFlight})
        if (*flight)
            (*flight)->Update(dt);
    buttonOk->Update(dt);
    buttonReplay->Update(dt);
    return true;
}

// In developer mode the right button held down sets the clock from the
// pointer's x: the screen's width of 1000 px spans the clock from 0 to the
// total caption's end value.
void Statistics::ScrubForDeveloper()
{
    if (!Core::inputSystem.IsRightButtonDown() || !gameInfo.getGlobalBool("devMode", false))
        return;
    const float x = float(Core::inputSystem.GetMousePos().x);
    clock = std::clamp(x / 1000.0f * totalEndProgress, 0.0f, totalEndProgress);
}

void Statistics::TakeCoins()
{
    if (!timerPanel)
        return;
    // The flag makes the loss count once. After a skip there is no flight, but a coin lost later
    // is still removed with its sound.
    if (!silverCoinTaken && timerPanel->IsSilverCoinLost()) {
        silverCoinTaken = true;
        timerPanel->RemoveSilverCoin();
        StatisticsTiming::PlaySample("StatMoney");
        if (silverCoinFlight)
            silverCoinFlight->Start();
    }
    if (!goldCoinTaken && timerPanel->IsGoldCoinLost()) {
        goldCoinTaken = true;
        timerPanel->RemoveGoldCoin();
        StatisticsTiming::PlaySample("StatMoney");
        if (goldCoinFlight)
            goldCoinFlight->Start();
    }
}

void Statistics::SkipShow()
{
    // The clock keeps running at this rate after the jump, and buttonsTime grows by it too.
    clockSpeed = 2.0f;
    clock = totalEndProgress * kSecondsPerUnit;
    progress = clock / kSecondsPerUnit;
    silverCoinFlight.reset();
    goldCoinFlight.reset();
}

bool Statistics::MouseDown(const IPoint& point)
{
    if (ButtonsLive() && (buttonOk->MouseDown(point) || buttonReplay->MouseDown(point)))
        return true;
    if (!titleEffect->IsNearlyDone()) {
        titleEffect->Skip();
        SkipShow();
        if (timerPanel)
            timerPanel->DrainTime(kWholeDrain);
    } else if (progress < totalEndProgress) {
        SkipShow();
    }
    // A press that skips the show is not reported as handled.
    return false;
}

void Statistics::MouseUp(const IPoint& point)
{
    if (!ButtonsLive())
        return;
    buttonOk->MouseUp(point);
    buttonReplay->MouseUp(point);
}

void Statistics::MouseMove(const IPoint& point)
{
    if (artefactsLine)
        artefactsLine->MouseMove(point, FPoint(std::round(position.x), std::round(position.y)));
    // Buttons that are not live get (-1, -1), so the real pointer position does not reach them.
    const IPoint target = ButtonsLive() ? point : IPoint(-1, -1);
    buttonOk->MouseMove(target);
    buttonReplay->MouseMove(target);
}

int Statistics::GetButtonsState(const IPoint& point) const
{
    return std::max({0, buttonOk->GetCursorState(point), buttonReplay->GetCursorState(point)});
}

void Statistics::AcceptMessage(const Message& message)
{
    // A repeat while closing is ignored, so StatHide plays once.
    if (!message.is("CloseStat") || closing)
        return;
    closing = true;
    StatisticsTiming::PlaySample("StatHide");
}
