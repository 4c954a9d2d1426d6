/*
 * Makes the panel queue of a fish callable from scripts by tying each script name to a
 * FishPanelsManager method.
 */
#include "fish/FishPanelsBindings.h"

#include "core/script/LuaBinding.h"
#include "fish/FishPanelsManager.h"

void RegisterFishPanelsBindings(Script::Module& module)
{
    // The quoted names are what scripts call, so spellings such as "AddThinkBallonToQueue" and
    // "SetShiftBaloon" can change only together with the scripts that use them.
    module.Class<FishPanelsManager>("FishPanelsManager")
        .Method("Empty", &FishPanelsManager::Empty)
        .Method("ClearMouthQueue", &FishPanelsManager::ClearMouthQueue)
        .Method("AddMouthParticleEffectToQueue", &FishPanelsManager::AddMouthParticleEffectToQueue)
        .Method("AddMouthSpeechBalloonToQueue", &FishPanelsManager::AddMouthSpeechBalloonToQueue)
        .Method("AddThinkBallonToQueue", &FishPanelsManager::AddThinkBallonToQueue)
        .Method("AddToQueueThinkBalloonAboutDecor", &FishPanelsManager::AddToQueueThinkBalloonAboutDecor)
        .Method("SetShiftBaloon", &FishPanelsManager::SetShiftBaloon)
        .Method("AddPauseToQueue", &FishPanelsManager::AddPauseToQueue)
        .Method("RemoveFishPanel", &FishPanelsManager::RemoveFishPanel);
}
