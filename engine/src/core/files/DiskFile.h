#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

namespace Core {

// A regular file on disk opened for reading bytes; the packs are never
// consulted. The path goes through ResolveLocalizedPath.
class DiskFile {
public:
    DiskFile() = default;
    explicit DiskFile(const std::string& path);  // Open (path)
    ~DiskFile();
    DiskFile(const DiskFile&) = delete;
    DiskFile& operator=(const DiskFile&) = delete;

    // Closes an open file, then opens the path; false when it is missing or
    // not a regular file (a folder, a FIFO or a device: logged, never opened
    // for reading).
    bool Open(const std::string& path);
    void Close();

    bool IsOpen() const { return file != nullptr; }
    // The standard I/O stream, for decoders that read it themselves; null
    // while closed.
    std::FILE* GetFile() const { return file; }

    // Bytes read, 0 when closed; a read that fails (an I/O error) is logged
    // with the file's name and gives what was read before it.
    std::size_t Read(void* buffer, std::size_t count);
    // True when closed or after a read hit the end.
    bool IsEof() const;
    // The length in bytes, 0 when closed; the read position is kept.
    long GetSize() const;
    void Rewind();

private:
    std::FILE* file = nullptr;
    std::string openPath;  // for log lines
};

}  // namespace Core
