// Settings files: the game's "Settings.xml", and the per-user registry and
// "system.ini" stand-ins, each read, changed and read again.
#include "FuzzSupport.h"
#include "FuzzTargets.h"

#include "app/GameSettings.h"
#include "app/IniFile.h"
#include "platform/Registry.h"
#include "core/files/Files.h"

#include <string>

int FuzzSettings(const uint8_t* data, std::size_t size)
{
    FuzzSupport::InputScope scope;
    const std::string text(reinterpret_cast<const char*>(data), size);
    try {
        GameSettings::Parse(text, "Settings.xml");
    } catch (const GameSettings::Error&) {
        // Refused with its message; the game shows it and ends.
    }
    const std::string folder = Core::GetCurrentDirectoryPath() + "/";
    FuzzSupport::WriteFile("registry.xml", data, size);
    Platform::Registry registry(folder + "registry.xml");
    registry.QueryValue("Control Panel\\Desktop", "ScreenSaveActive");
    registry.SetValue("Control Panel\\Desktop", "ScreenSaveActive", {Platform::kRegistryString, "1"});
    registry.QueryValue("Control Panel\\Desktop", "ScreenSaveActive");
    FuzzSupport::WriteFile("system.ini", data, size);
    Platform::IniFile ini(folder + "system.ini");
    ini.ReadString("boot", "SCRNSAVE.EXE", "");
    ini.WriteString("boot", "SCRNSAVE.EXE", "quillar.scr");
    ini.ReadString("boot", "SCRNSAVE.EXE", "");
    return 0;
}
