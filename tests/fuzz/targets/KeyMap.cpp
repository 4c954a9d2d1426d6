// The key map "KeyMap.xml" (scripts of keys), read by an application.
#include "FuzzSupport.h"
#include "FuzzTargets.h"

#include "app/Application.h"

int FuzzKeyMap(const uint8_t* data, std::size_t size)
{
    FuzzSupport::InputScope scope;
    FuzzSupport::WriteFile("KeyMap.xml", data, size);
    Core::Application application(0, false, nullptr);
    application.saveCachesAtExit = false;
    application.LoadKeyMap();
    return 0;
}
