#include "InstallFolder.h"

#include "platform/Registry.h"

#include <climits>
#include <optional>

namespace Saver {

namespace {

// The folder before the last '/' of the program's path; empty without one.
std::string FolderOfProgram(const char* programPath)
{
    const std::string path = programPath ? programPath : "";
    const std::string::size_type slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

}  // namespace

std::string FindInstallFolder(Platform::Registry& registry, const char* programPath)
{
    // A registry that cannot be read or written (it says why) still lets
    // the launcher find the game: the value is queried, read only, and
    // without it the program's own folder counts.
    registry.CreateKey(kGameKey);
    std::optional<Platform::RegistryValue> value = registry.QueryValue(kGameKey, kInstallPathValue);
    if (!value || value->data.size() >= PATH_MAX)
        return FolderOfProgram(programPath);
    // The value's bytes count as text up to the first NUL.
    std::string folder = value->data.substr(0, value->data.find('\0'));
    if (!folder.empty() && folder.back() == '/')
        folder.pop_back();
    return folder;
}

}  // namespace Saver
