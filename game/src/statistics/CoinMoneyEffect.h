#pragma once

#include "core/math/FPoint.h"

#include <memory>

class Match3TimerPanel;

// The time bonus counted up on the bonus row over 1.7 progress units, with
// the sample "StatCounter" started once.
class CoinMoneyEffect {
public:
    // offset: the row's progress; counting starts 0.8 units after it.
    CoinMoneyEffect(std::shared_ptr<Match3TimerPanel> timerPanel, int amount, const FPoint& position, float offset);
    void Update(float dt, float progress);
    void Draw(float progress);
    // The figure shown at the progress; -1 before counting starts.
    int ValueAt(float progress) const;

    static constexpr float kCountUnits = 1.7f;

private:
    int sampleHandle = -2;
    std::shared_ptr<Match3TimerPanel> timerPanel;
    FPoint position;
    float startProgress = 0.0f;
    int amount = 0;
};
