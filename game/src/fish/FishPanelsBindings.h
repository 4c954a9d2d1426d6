#pragma once

namespace Script {
class Module;
}

// Registers the script class "FishPanelsManager" without a constructor
// (scripts reach it through the fish): Empty, ClearMouthQueue,
// AddMouthParticleEffectToQueue, AddMouthSpeechBalloonToQueue,
// AddThinkBallonToQueue, AddToQueueThinkBalloonAboutDecor, SetShiftBaloon,
// AddPauseToQueue and RemoveFishPanel.
void RegisterFishPanelsBindings(Script::Module& module);
