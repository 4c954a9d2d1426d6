#include "app/Screensaver.h"

#include "app/Application.h"
#include "core/Log.h"
#include "core/text/StringUtils.h"
#include "app/IniFile.h"
#include "platform/Registry.h"

#include <filesystem>
#include <system_error>

namespace Core {

namespace {

std::string screensaverName;

// The system keeps its screensaver switches here; the stand-ins below do the
// same in the per-user registry.
const char* const kDesktopKey = "Control Panel\\Desktop";
const char* const kBootSection = "boot";
const char* const kScreensaverEntry = "SCRNSAVE.EXE";
constexpr int kDefaultTimeoutSeconds = 60;

bool SetDesktopValue(const char* name, const std::string& data)
{
    return Platform::Registry().SetValue(kDesktopKey, name, {Platform::kRegistryString, data});
}

bool SetScreensaverActive(bool active)
{
    return SetDesktopValue("ScreenSaveActive", active ? "1" : "0");
}

bool IsScreensaverActive()
{
    std::optional<Platform::RegistryValue> value = Platform::Registry().QueryValue(kDesktopKey, "ScreenSaveActive");
    return value && value->type == Platform::kRegistryString && value->data == "1";
}

// Stands in for the short (8.3) form of a path, which exists only for files
// that exist: here the path itself when it names an existing file.
std::string ExistingFile(const std::string& path)
{
    std::error_code error;
    return std::filesystem::is_regular_file(path, error) ? path : std::string();
}

std::string ScreensaverFileName()
{
    return screensaverName + ".scr";
}

std::string GetRegistryScreensaverPath()
{
    if (!application || application->settingsRegistryKey.empty())
        return std::string();
    std::optional<Platform::RegistryValue> installPath =
        Platform::Registry().QueryValue(application->settingsRegistryKey, "InstallPath");
    if (!installPath || installPath->type != Platform::kRegistryString || installPath->data.empty())
        return std::string();
    // The install path is expected to end with a folder separator.
    std::string path = ExistingFile(installPath->data + ScreensaverFileName());
    htmlLog.WriteColored("GetRegistryScreensaverPath: answer == " + path, "Green");
    return path;
}

// The parent of the current folder: the current path is cut after its last '/'.
std::string GetScreensaverPath2()
{
    std::error_code error;
    std::string folder = NormalizePath(std::filesystem::current_path(error).string());
    std::string::size_type slash = folder.rfind('/');
    if (error || slash == std::string::npos)
        return std::string();
    std::string path = ExistingFile(folder.substr(0, slash + 1) + ScreensaverFileName());
    htmlLog.WriteColored("GetScreensaverPath2: answer == " + path, "Green");
    return path;
}

}  // namespace

void SetScreensaverName(const std::string& name)
{
    screensaverName = name;
}

std::string GetScreensaverPath()
{
    std::string path = GetRegistryScreensaverPath();
    return path.empty() ? GetScreensaverPath2() : path;
}

bool InstallScreensaver()
{
    std::string path = GetScreensaverPath();
    if (path.empty())
        return false;
    if (!Platform::IniFile().WriteString(kBootSection, kScreensaverEntry, path) || !SetScreensaverActive(true))
        return false;
    Platform::Registry registry;
    if (!registry.CreateKey(kDesktopKey))
        return false;
    if (registry.QueryValue(kDesktopKey, "ScreenSaveTimeOut"))
        return true;
    return SetDesktopValue("ScreenSaveTimeOut", std::to_string(kDefaultTimeoutSeconds));
}

bool UninstallScreensaver()
{
    Platform::IniFile().WriteString(kBootSection, kScreensaverEntry, "");
    return SetScreensaverActive(false);
}

bool IsScreensaverInstalled()
{
    if (!IsScreensaverActive())
        return false;
    std::string path = GetScreensaverPath();
    if (path.empty())
        return false;
    return Platform::IniFile().ReadString(kBootSection, kScreensaverEntry, "") == path;
}

}  // namespace Core
