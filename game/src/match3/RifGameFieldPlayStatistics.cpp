// The field step's bookkeeping that leaves the board alone: the music dip,
// the field clock, the play-time statistics, the achievements that follow
// play, the developer's reload key and the statistics of every successful move.
#include "match3/RifGameFieldWidget.h"

#include "MM/Manager.h"
#include "core/math/MathFunctions.h"
#include "gui/InputSystemImpl.h"
#include "state/Achievement.h"
#include "state/GameInfo.h"
#include "state/PlayerInfo.h"

#include <algorithm>
#include <cmath>
#include <string>

float RifGameFieldWidget::playSeconds = 0.0f;
bool RifGameFieldWidget::reloadKeyLatch = false;

namespace {

constexpr int kReloadKey = 0x4C;  // L
constexpr float kMoveWindow = 10.0f;  // seconds of field time over which moves count together

// Raises the active player's achievement to value: it gains the difference
// when value is above its progress.
void RaiseAchievement(int number, int value)
{
    if (std::shared_ptr<Achievement> achievement = GetPlayerAchievement(number))
        if (value > achievement->GetProgress())
            achievement->AddProgress(value - achievement->GetProgress());
}

}  // namespace

void RifGameFieldWidget::UpdateFieldBookkeeping(float dt)
{
    UpdateMusicDip(dt);
    UpdateTooltip(dt);
    UpdatePlayStatistics(dt);
    UpdateReloadKey();
}

void RifGameFieldWidget::UpdateMusicDip(float dt)
{
    if (musicDuckPhase < 1.0f) {
        musicDuckPhase = std::min(musicDuckPhase + musicDuckSpeed * dt, 1.0f);
        const float volume = std::clamp(1.0f - musicDuckDepth * std::sin(math::kPi * musicDuckPhase), 0.0f, 1.0f);
        MM::manager.SetTrackVolume(volume);
    }
    fieldTime += dt;
}

void RifGameFieldWidget::UpdatePlayStatistics(float dt)
{
    if (std::shared_ptr<PlayerInfo> player = gameInfo.GetActivePlayerInfo())
        RaiseAchievement(30, static_cast<int>(player->totalPlayerTime / 3600.0f));
    playSeconds += dt;
    if (playSeconds >= 1.0f) {
        // One second per step: a long frame carries its rest over.
        gameInfo.IncreaseStat("TotalGameTime", 1);
        gameInfo.IncreaseStat("TotalMatch3Time", 1);
        playSeconds -= 1.0f;
    }
    if (settleTime > 0.1f) {
        RaiseAchievement(16, chipsDestroyed);
        chipsDestroyed = 0;
    }
    settleTime += dt;
}

void RifGameFieldWidget::UpdateReloadKey()
{
    if (!gameInfo.getGlobalBool("devMode", false))
        return;
    if (!Core::inputSystem.IsKeyDown(kReloadKey)) {
        reloadKeyLatch = false;
    } else if (!reloadKeyLatch) {
        reloadKeyLatch = true;
        StartLevel(false);
    }
}

void RifGameFieldWidget::RecordMoveStatistics()
{
    RaiseAchievement(16, chipsDestroyed);
    gameInfo.IncreaseStat("ChipsDestroyed", chipsDestroyed);
    gameInfo.IncreaseStat("Matches", 1);
    if (selectedColor >= 0 && selectedColor < static_cast<int>(chipColors.size()))
        gameInfo.IncreaseStat("ChipType" + std::to_string(chipColors[static_cast<std::size_t>(selectedColor)]), 1);
    chipsDestroyed = 0;
    matchTimes.push_back(fieldTime);
    const float now = fieldTime;
    matchTimes.erase(std::remove_if(matchTimes.begin(), matchTimes.end(),
                                    [now](float entry) { return now - entry > kMoveWindow; }),
                     matchTimes.end());
    RaiseAchievement(12, static_cast<int>(matchTimes.size()));
}
