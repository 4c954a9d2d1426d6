#include "app/GameMain.h"

#include "app/GameApplication.h"
#include "core/text/Locale.h"
#include "core/Log.h"
#include "app/Screensaver.h"
#include "app/SingleInstance.h"
#include "platform/UserFolders.h"

#include <memory>

namespace {

// SW_SHOWNORMAL: the show command the program's window is created with.
constexpr int kShowNormal = 1;

void OpenLog()
{
    std::string folder = Platform::GetUserDataFolder();
    Platform::CreatePrivateFolder(folder);
    Core::htmlLog.Open(folder + "log.htm", true);
}

}  // namespace

int GameMain(int, char**)
{
    Core::SingleInstance instance("Quillar3-46E135D2-D384-4435-97E9-863F8C54FE8D", "Quillar3WindowClass", "Quillar 3");
    if (instance.IsAnotherRunning())
        return 0;

    OpenLog();
    Core::locale.ChooseLanguageFolder("");
    Core::SetScreensaverName("Quillar 3 Screensaver");
    auto application = std::make_unique<GameApplication>(kShowNormal, false);
    application->settingsRegistryKey = "Software\\Tolmane\\Quillar 3";
    application->applicationName = "Quillar 3";
    application->windowClassName = "Quillar3WindowClass";
    application->width = 1024;
    application->height = 768;
    application->Start(false);
    application->MainLoop();
    application->Shutdown();
    return 0;
}
