/*
 * Reads disk files through a descriptor that is checked after it is opened, so the check and the
 * reading concern the same file even if the path changes meanwhile. ReadRegularFile takes its
 * stream from OpenRegularFile and closes it on every return through CloseFile.
 */
#include "core/files/RegularFile.h"

#include "core/Log.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>

namespace Core {

namespace {

struct CloseFile {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

}  // namespace

// The open itself never waits: without O_NONBLOCK, opening a FIFO for
// reading blocks until a writer comes.
std::FILE* OpenRegularFile(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    struct stat info;
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        LogError("\"" + path + "\" is not a regular file and cannot be read");
        return nullptr;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    // On success the stream owns the descriptor and fclose closes both; on failure the descriptor
    // is still open and must be closed here.
    std::FILE* file = ::fdopen(fd, "rb");
    if (!file)
        ::close(fd);
    return file;
}

RegularFileRead ReadRegularFile(const std::string& path, std::string& bytes)
{
    bytes.clear();
    std::unique_ptr<std::FILE, CloseFile> file(OpenRegularFile(path));
    if (!file)
        return RegularFileRead::CannotOpen;
    char buffer[65536];
    std::size_t count;
    while ((count = std::fread(buffer, 1, sizeof buffer, file.get())) > 0)
        bytes.append(buffer, count);
    // fread gives 0 both at the end and on an error, so only ferror tells a whole file from a
    // partial one.
    if (std::ferror(file.get())) {
        LogError("\"" + path + "\" cannot be read: " + std::strerror(errno));
        bytes.clear();
        return RegularFileRead::CannotRead;
    }
    return RegularFileRead::Read;
}

}  // namespace Core
