/*
 * Builds the per-user paths from the XDG variables, falling back to HOME and then to the working
 * directory, and creates folders level by level.
 */
#include "platform/UserFolders.h"

#include <cstdlib>
#include <filesystem>
#include <sys/stat.h>

namespace Platform {

namespace {

std::string FromEnvironment(const char* variable, const char* fallbackUnderHome)
{
    const char* value = std::getenv(variable);
    // A variable set to nothing counts as unset.
    if (value && *value)
        return value;
    const char* home = std::getenv("HOME");
    return std::string(home && *home ? home : ".") + "/" + fallbackUnderHome;
}

}  // namespace

std::string GetUserDataHome()
{
    return FromEnvironment("XDG_DATA_HOME", ".local/share");
}

std::string GetUserDataFolder()
{
    return GetUserDataHome() + "/Tolmane/Quillar 3/";
}

std::string GetUserConfigFolder()
{
    return FromEnvironment("XDG_CONFIG_HOME", ".config") + "/Tolmane/";
}

bool CreatePrivateFolder(const std::string& path)
{
    std::filesystem::path folder(path);
    std::filesystem::path partial;
    // "/a/b/" is tried as "/", "/a" and "/a/b"; the empty part after the last slash is skipped.
    // Folders already there keep their permissions.
    for (const auto& part : folder) {
        partial /= part;
        if (part.empty() || std::filesystem::is_directory(partial))
            continue;
        // A failed mkdir is no failure if the folder exists by now, made meanwhile by another
        // process.
        if (::mkdir(partial.c_str(), 0700) != 0 && !std::filesystem::is_directory(partial))
            return false;
    }
    return std::filesystem::is_directory(folder);
}

}  // namespace Platform
