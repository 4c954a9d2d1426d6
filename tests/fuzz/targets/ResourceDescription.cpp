// Resource description files, read into a resource manager of their own
// (over a sound manager that plays nothing), through the engine's factory.
// One silent voice is held for the whole process, so that the sound device
// stays open between inputs as it does for a whole run of the game: closing
// and opening it again for every input made the target slow (a few inputs a
// second on OpenAL Soft's null device).
#include "FuzzSupport.h"
#include "FuzzTargets.h"

#include "MM/AudioDeviceOpenAL.h"
#include "MM/Manager.h"
#include "resources/ResourceManager.h"

#include <memory>

int FuzzResourceDescription(const uint8_t* data, std::size_t size)
{
    static const std::unique_ptr<AudioDeviceOpenAL::Voice> deviceKeeper =
        AudioDeviceOpenAL::CreateStreamVoice(1, 22050, 16, nullptr, 0, false);
    (void)deviceKeeper;
    FuzzSupport::InputScope scope;
    FuzzSupport::WriteFile("Resources.xml", data, size);
    MM::Manager sounds;
    Core::ResourceManager manager(sounds);
    manager.LoadResourceFile("Resources.xml");
    manager.UploadGroup("Common");
    manager.ReleaseGroup("Common");
    manager.ReleaseAllTextures();
    return 0;
}
