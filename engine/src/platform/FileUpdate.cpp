#include "platform/FileUpdate.h"

#include "platform/AtomicFile.h"
#include "platform/UserFolders.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace Platform {

ScopedFileLock::ScopedFileLock(const std::string& fileName)
{
    if (!CreatePrivateFolder(FolderOf(fileName)))
        return;
    fd = ::open((fileName + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return;
    int result;
    do
        result = ::flock(fd, LOCK_EX);
    while (result != 0 && errno == EINTR);
    held = result == 0;
}

ScopedFileLock::~ScopedFileLock()
{
    if (fd >= 0)
        ::close(fd);  // releases the lock
}

FileRead ReadWholeFile(const std::string& fileName, std::string& contents)
{
    contents.clear();
    int fd = ::open(fileName.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        struct stat info;
        return errno == ENOENT && ::lstat(fileName.c_str(), &info) != 0 ? FileRead::Missing : FileRead::Unreadable;
    }
    char buffer[4096];
    ssize_t count;
    while ((count = ::read(fd, buffer, sizeof buffer)) != 0) {
        if (count < 0) {
            if (errno == EINTR)
                continue;
            ::close(fd);
            contents.clear();
            return FileRead::Unreadable;
        }
        contents.append(buffer, static_cast<std::size_t>(count));
    }
    ::close(fd);
    return FileRead::Read;
}

}  // namespace Platform
