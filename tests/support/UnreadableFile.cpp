/*
 * Takes away read access through the file's mode and, for root, through the thread's file system
 * user as well, since root passes mode checks. The mode is changed only under the original user,
 * so each switch of user has to stay on its side of the chmod calls.
 */
#include "support/UnreadableFile.h"

#include "support/TempDir.h"

#include <sys/fsuid.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

namespace TestSupport {

namespace {

constexpr uid_t kNobody = 65534;

// Every folder from the file's own up to the root of the temporary folder
// becomes searchable (and the file's own writable) by everyone.
void OpenFolders(const std::string& fileName)
{
    std::filesystem::path folder = std::filesystem::path(fileName).parent_path();
    ::chmod(folder.c_str(), 0777);
    const std::filesystem::path temporary = std::filesystem::temp_directory_path();
    // Stops below the temporary folder, or at the root for a file that lies elsewhere.
    for (std::filesystem::path up = folder.parent_path(); up.has_relative_path() && up != temporary;
         up = up.parent_path())
        ::chmod(up.c_str(), 0755);
}

}  // namespace

UnreadableFile::UnreadableFile(const std::string& name) : fileName(name)
{
    OpenFolders(fileName);
    ::chmod(fileName.c_str(), 0);
    if (::geteuid() == 0)
        previousAccessUser = ::setfsuid(kNobody);
}

UnreadableFile::~UnreadableFile()
{
    if (previousAccessUser >= 0)
        ::setfsuid(static_cast<uid_t>(previousAccessUser));
    ::chmod(fileName.c_str(), 0600);
}

std::string UnreadableFile::Contents() const
{
    int current = -1;
    // Here setfsuid returns the restricted user, which is put back after the read; -1 means that
    // no switch was made.
    if (previousAccessUser >= 0)
        current = ::setfsuid(static_cast<uid_t>(previousAccessUser));
    ::chmod(fileName.c_str(), 0600);
    std::string contents = ReadWholeFile(fileName);
    ::chmod(fileName.c_str(), 0);
    if (current >= 0)
        ::setfsuid(static_cast<uid_t>(current));
    return contents;
}

}  // namespace TestSupport
