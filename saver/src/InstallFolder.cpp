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
    if (!registry.CreateKey(kGameKey))
        return std::string();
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
