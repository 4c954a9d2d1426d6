/*
 * Makes the sound manager's playback, volume, pause and fade methods callable from scripts under
 * the class name SoundSystem.
 */
#include "MM/SoundBindings.h"

#include "MM/Manager.h"
#include "core/script/LuaBinding.h"

namespace MM {

void RegisterSoundBindings(Script::Module& module)
{
    // The strings are the names scripts use, so renaming a C++ method need not change them. Each
    // method pointer must name one function; an overload in Manager would make it ambiguous here.
    module.Class<Manager>("SoundSystem")
        .Method("PlaySample", &Manager::PlaySample)
        .Method("PlayTrack", &Manager::PlayTrack)
        .Method("SetSoundVolume", &Manager::SetSoundVolume)
        .Method("SetMusicVolume", &Manager::SetMusicVolume)
        .Method("SetAmbienceVolume", &Manager::SetAmbienceVolume)
        .Method("Stop", &Manager::Stop)
        .Method("StopSample", &Manager::StopSample)
        .Method("SetPause", &Manager::SetPause)
        .Method("SetPauseSample", &Manager::SetPauseSample)
        .Method("Fade", &Manager::Fade)
        .Method("FadeSample", &Manager::FadeSample)
        .Method("FadeOutTrack", &Manager::FadeOutTrack)
        .Method("FadeInTrack", &Manager::FadeInTrack)
        .Method("StopTrack", &Manager::StopTrack)
        .Method("FadeOutAllSample", &Manager::FadeOutAllSample)
        .Method("ChangeTrack", &Manager::ChangeTrack);
}

}  // namespace MM
