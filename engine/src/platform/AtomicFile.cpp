#include "platform/AtomicFile.h"

#include "platform/ErrorLog.h"
#include "platform/UserFolders.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Platform {

namespace {

// Between a file's name and the six letters or digits of its temporary: a
// mark no person would choose, so that the clean-up at start recognises the
// writer's own leftovers by their names alone and never takes a player's own
// copy ("GameInfo.xml.backup").
const char* const kTemporaryMark = ".~being-written~";

bool WriteAll(int fd, const std::string& contents)
{
    const char* data = contents.data();
    std::size_t left = contents.size();
    while (left > 0) {
        ssize_t written = ::write(fd, data, left);
        if (written < 0)
            return false;
        data += written;
        left -= static_cast<std::size_t>(written);
    }
    return true;
}

// Makes the rename itself durable.
void SyncFolder(const std::string& folder)
{
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// The file that stands behind the name: the name itself, or for a symbolic
// link the file it leads to, so that a write replaces the target and the
// link stays. False, logged, for a link whose target is missing (a disk not
// mounted): such a link is left as it is.
bool FileBehind(const std::string& name, std::string& file)
{
    struct stat status;
    file = name;
    if (::lstat(name.c_str(), &status) != 0 || !S_ISLNK(status.st_mode))
        return true;
    char* target = ::realpath(name.c_str(), nullptr);
    if (!target) {
        LogError("\"" + name + "\" is a symbolic link whose target is missing; it is left as it is");
        return false;
    }
    file = target;
    std::free(target);
    return true;
}

// The temporary file gets the old file's permissions when keepMode is set
// and the file exists.
bool WriteThroughTemporary(const std::string& name, const std::string& contents, bool keepMode)
{
    std::string fileName;
    if (!FileBehind(name, fileName))
        return false;
    struct stat existing;
    const bool exists = ::stat(fileName.c_str(), &existing) == 0;
    if (exists && !S_ISREG(existing.st_mode))
        return false;  // a folder or a device is never replaced by a file
    const std::string folder = FolderOf(fileName);
    if (!CreatePrivateFolder(folder))
        return false;
    std::string temporary = fileName + kTemporaryMark + "XXXXXX";
    int fd = ::mkstemp(temporary.data());
    if (fd < 0)
        return false;
    bool written = (!keepMode || !exists || ::fchmod(fd, existing.st_mode & 07777) == 0) && WriteAll(fd, contents) &&
                   ::fsync(fd) == 0;
    written = ::close(fd) == 0 && written;
    if (written && std::rename(temporary.c_str(), fileName.c_str()) == 0) {
        SyncFolder(folder);
        return true;
    }
    ::unlink(temporary.c_str());
    return false;
}

// The name of a temporary of the file as mkstemp completes it: the file's
// name, the mark and six letters or digits.
bool IsTemporaryOf(const std::string& entry, const std::string& fileName)
{
    const std::string start = fileName + kTemporaryMark;
    const std::size_t prefix = start.size();
    if (entry.size() != prefix + 6 || entry.compare(0, prefix, start) != 0)
        return false;
    for (std::size_t i = prefix; i < entry.size(); ++i)
        if (!std::isalnum(static_cast<unsigned char>(entry[i])))
            return false;
    return true;
}

}  // namespace

bool WriteFileAtomically(const std::string& fileName, const std::string& contents)
{
    return WriteThroughTemporary(fileName, contents, false);
}

bool ReplaceFileKeepingMode(const std::string& fileName, const std::string& contents)
{
    return WriteThroughTemporary(fileName, contents, true);
}

int RemoveStaleTemporaries(const std::string& givenName)
{
    std::string fileName;
    if (!FileBehind(givenName, fileName))
        return 0;
    const std::string folder = FolderOf(fileName);
    const std::string name = fileName.substr(fileName.find_last_of('/') + 1);
    DIR* listing = ::opendir(folder.c_str());
    if (!listing)
        return 0;
    int removed = 0;
    while (const dirent* entry = ::readdir(listing)) {
        const std::string path = folder + entry->d_name;
        struct stat status;
        if (IsTemporaryOf(entry->d_name, name) && ::lstat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
            ::unlink(path.c_str()) == 0)
            ++removed;
    }
    ::closedir(listing);
    return removed;
}

std::string FolderOf(const std::string& fileName)
{
    std::string::size_type slash = fileName.rfind('/');
    return slash == std::string::npos ? "./" : fileName.substr(0, slash + 1);
}

}  // namespace Platform
