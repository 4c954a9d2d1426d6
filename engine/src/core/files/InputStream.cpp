/*
 * Serves reads from a memory block or, when there is none, from a DiskFile. Open and OpenView
 * choose the source by setting packData or leaving it null, and the later calls branch on that
 * pointer. packPosition is the cursor for memory, while the disk file keeps its own. Close resets
 * both sources, so a stream can be opened again.
 */
#include "core/files/InputStream.h"

#include "core/files/Files.h"
#include "core/files/PackFileSystem.h"

#include <algorithm>
#include <cstring>

namespace Core {

namespace {

bool IsLineBreak(char c)
{
    return c == '\n' || c == '\r';
}

}  // namespace

InputStream::InputStream(bool readWholeDiskFile)
    : readWholeDiskFile(readWholeDiskFile)
{
}

InputStream::~InputStream()
{
    Close();
}

bool InputStream::Open(const std::string& path)
{
    Close();
    if (!readWholeDiskFile) {
        PackFileSystem::EntryView entry;
        if (PackFileSystem::Instance().Find(path, entry)) {
            packData = entry.data;
            packSize = entry.size;
        }
    } else {
        int size = 0;
        ownedData = ReadFileToMemory(path, &size, 0);
        packData = ownedData.get();
        packSize = std::size_t(size);
    }
    // Also reached when the whole-file read gave null: an empty disk file still opens here, with
    // size 0.
    if (!packData)
        disk.Open(path);
    return IsOpen();
}

bool InputStream::OpenView(const char* data, std::size_t size)
{
    Close();
    packData = data;
    packSize = data ? size : 0;
    return IsOpen();
}

void InputStream::Close()
{
    ownedData.reset();
    packData = nullptr;
    packSize = 0;
    packPosition = 0;
    disk.Close();
}

bool InputStream::IsOpen() const
{
    return packData || disk.IsOpen();
}

std::size_t InputStream::Read(void* buffer, std::size_t count)
{
    if (!packData)
        return disk.Read(buffer, count);
    // packPosition never exceeds packSize, so the subtraction cannot wrap.
    std::size_t read = std::min(count, packSize - packPosition);
    if (read > 0)
        std::memcpy(buffer, packData + packPosition, read);
    packPosition += read;
    return read;
}

bool InputStream::IsEof() const
{
    // Memory is at its end once the last byte is taken; a disk file only after a read has come up
    // short.
    return packData ? packPosition >= packSize : disk.IsEof();
}

long InputStream::GetSize() const
{
    return packData ? long(packSize) : disk.GetSize();
}

void InputStream::Rewind()
{
    if (packData)
        packPosition = 0;
    else
        disk.Rewind();
}

std::string InputStream::ReadLine()
{
    return packData ? ReadMemoryLine() : ReadDiskLine();
}

std::string InputStream::ReadMemoryLine()
{
    std::size_t start = packPosition;
    while (packPosition < packSize && !IsLineBreak(packData[packPosition]))
        ++packPosition;
    std::string line(packData + start, packPosition - start);
    // Taking the whole run of breaks makes "a\r\n\r\nb" give "a" then "b", and lets IsEof turn
    // true right after the last line.
    while (packPosition < packSize && IsLineBreak(packData[packPosition]))
        ++packPosition;
    return line;
}

std::string InputStream::ReadDiskLine()
{
    std::string line;
    char c;
    bool read = disk.Read(&c, 1) == 1;
    while (read && IsLineBreak(c))
        read = disk.Read(&c, 1) == 1;
    // The break that ends the line is consumed, but the '\n' of a "\r\n" pair stays for the next
    // call to skip.
    while (read && !IsLineBreak(c)) {
        line += c;
        read = disk.Read(&c, 1) == 1;
    }
    return line;
}

InputFile::InputFile(const std::string& path, bool readWholeDiskFile)
    : InputStream(readWholeDiskFile)
{
    // A constructor returns nothing, so callers learn of a failed open from IsOpen.
    Open(path);
}

}  // namespace Core
