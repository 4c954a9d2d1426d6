/*
 * Compares the saved option with the system's state and acts only where they differ, so a repeated
 * call with nothing changed does nothing.
 */
#include "app/ScreensaverOption.h"

#include "app/Screensaver.h"
#include "core/Log.h"
#include "state/Achievement.h"
#include "state/GameInfo.h"

namespace {

constexpr int kScreensaverAchievement = 51;

}  // namespace

void ApplyScreensaverOption()
{
    const bool enabled = gameInfo.getGlobalBool("OptionsEnableScreensaver", false);
    const bool installed = Core::IsScreensaverInstalled();
    if (enabled && !installed) {
        const bool ok = Core::InstallScreensaver();
        // A failed install switches the option off, so the next call doesn't try again.
        gameInfo.setGlobalBool("OptionsEnableScreensaver", ok);
        // Adds just the rest up to 1.
        if (std::shared_ptr<Achievement> achievement = GetPlayerAchievement(kScreensaverAchievement))
            achievement->AddProgress(1 - achievement->GetProgress());
        if (!ok)
            Core::LogError("Install screensaver failed!");
    } else if (!enabled && installed) {
        Core::UninstallScreensaver();
    }
}
