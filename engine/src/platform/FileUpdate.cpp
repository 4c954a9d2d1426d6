#include "platform/FileUpdate.h"

#include "platform/AtomicFile.h"
#include "platform/UserFolders.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace Platform {

namespace {

int LockWaiting(int fd)
{
    int result;
    do
        result = ::flock(fd, LOCK_EX);
    while (result != 0 && errno == EINTR);
    return result;
}

// Whether the name still leads to the locked file: the program that made it
// removes it as it lets go, and a writer that waited for it then holds a
// file that no other writer will find.
bool StillNamed(int fd, const std::string& name)
{
    struct stat held, named;
    return ::fstat(fd, &held) == 0 && ::stat(name.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
           held.st_ino == named.st_ino;
}

}  // namespace

ScopedFileLock::ScopedFileLock(const std::string& fileName) : lockName(fileName + ".lock")
{
    if (!CreatePrivateFolder(FolderOf(fileName)))
        return;
    for (;;) {
        fd = ::open(lockName.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        made = fd >= 0;
        if (!made && errno != EEXIST)
            return;
        if (!made) {
            fd = ::open(lockName.c_str(), O_RDWR | O_CLOEXEC);
            if (fd < 0 && errno == ENOENT)
                continue;  // removed between the two opens
            if (fd < 0)
                return;
        }
        if (LockWaiting(fd) != 0) {
            ::close(fd);
            fd = -1;
            return;
        }
        if (StillNamed(fd, lockName))
            break;
        ::close(fd);
    }
    held = true;
}

ScopedFileLock::~ScopedFileLock()
{
    if (fd < 0)
        return;
    // Removed while still locked, so that no writer takes the lock of a
    // file on its way out without seeing so (StillNamed).
    if (made && held)
        ::unlink(lockName.c_str());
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
