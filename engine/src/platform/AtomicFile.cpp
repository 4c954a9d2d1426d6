#include "platform/AtomicFile.h"

#include "platform/UserFolders.h"

#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Platform {

namespace {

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

// The temporary file gets the old file's permissions when keepMode is set
// and the file exists.
bool WriteThroughTemporary(const std::string& fileName, const std::string& contents, bool keepMode)
{
    struct stat existing;
    const bool exists = ::stat(fileName.c_str(), &existing) == 0;
    if (exists && !S_ISREG(existing.st_mode))
        return false;  // a folder or a device is never replaced by a file
    const std::string folder = FolderOf(fileName);
    if (!CreatePrivateFolder(folder))
        return false;
    std::string temporary = fileName + ".XXXXXX";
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

}  // namespace

bool WriteFileAtomically(const std::string& fileName, const std::string& contents)
{
    return WriteThroughTemporary(fileName, contents, false);
}

bool ReplaceFileKeepingMode(const std::string& fileName, const std::string& contents)
{
    return WriteThroughTemporary(fileName, contents, true);
}

std::string FolderOf(const std::string& fileName)
{
    std::string::size_type slash = fileName.rfind('/');
    return slash == std::string::npos ? "./" : fileName.substr(0, slash + 1);
}

}  // namespace Platform
