/*
 * Wraps a C stdio stream, with a null pointer standing for closed; the reading calls test for it
 * and then give 0 or end of file.
 */
#include "core/files/DiskFile.h"

#include "core/files/Files.h"
#include "core/files/RegularFile.h"
#include "core/Log.h"

#include <cerrno>
#include <cstring>

namespace Core {

DiskFile::DiskFile(const std::string& path)
{
    Open(path);
}

DiskFile::~DiskFile()
{
    Close();
}

bool DiskFile::Open(const std::string& path)
{
    Close();
    openPath = ResolveLocalizedPath(path);
    file = OpenRegularFile(openPath);
    return IsOpen();
}

void DiskFile::Close()
{
    if (file) {
        std::fclose(file);
        file = nullptr;
    }
}

std::size_t DiskFile::Read(void* buffer, std::size_t count)
{
    if (!file)
        return 0;
    const std::size_t got = std::fread(buffer, 1, count, file);
    // A short count may just be the end of the file; ferror tells a real failure apart.
    if (got < count && std::ferror(file)) {
        LogError("\"" + openPath + "\" cannot be read: " + std::strerror(errno));
        std::clearerr(file);
    }
    return got;
}

bool DiskFile::IsEof() const
{
    return !file || std::feof(file);
}

long DiskFile::GetSize() const
{
    if (!file)
        return 0;
    std::fpos_t position;
    std::fgetpos(file, &position);
    // Seeking clears the end-of-file mark, so IsEof turns false after this call until a read hits
    // the end again.
    std::fseek(file, 0, SEEK_END);
    long length = std::ftell(file);
    std::fsetpos(file, &position);
    return length < 0 ? 0 : length;
}

void DiskFile::Rewind()
{
    if (file)
        std::fseek(file, 0, SEEK_SET);
}

}  // namespace Core
