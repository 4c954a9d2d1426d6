/*
 * Turns a progress value into a share of a time window, and sends sample requests to a replaceable
 * player held in a function-local static, or to the sound manager while that player is empty.
 */
#include "statistics/StatisticsTiming.h"

#include "MM/Manager.h"

#include <algorithm>

namespace StatisticsTiming {

namespace {

std::function<void(const std::string&)>& Player()
{
    static std::function<void(const std::string&)> player;
    return player;
}

}  // namespace

float WindowShare(float progress, float start, float end)
{
    // Keeps the division below from a zero divisor.
    if (end == start)
        return progress < start ? 0.0f : 1.0f;
    return std::clamp((progress - start) / (end - start), 0.0f, 1.0f);
}

void PlaySample(const std::string& id)
{
    if (Player())
        Player()(id);
    else
        MM::manager.PlaySample(id, false);
}

void SetSamplePlayer(std::function<void(const std::string&)> player)
{
    Player() = std::move(player);
}

}  // namespace StatisticsTiming
