// Resource description files, read into a resource manager of their own
// (over a sound manager that plays nothing), through the engine's factory.
#include "FuzzSupport.h"
#include "FuzzTargets.h"

#include "MM/Manager.h"
#include "resources/ResourceManager.h"

int FuzzResourceDescription(const uint8_t* data, std::size_t size)
{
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
