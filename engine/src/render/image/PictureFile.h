#pragma once

#include "core/files/DiskFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

namespace Render {

// The bytes of a picture file: an entry of the mounted packs, read in place,
// or else the file on disk.
class PictureFile {
public:
    PictureFile() = default;
    ~PictureFile();
    PictureFile(const PictureFile&) = delete;
    PictureFile& operator=(const PictureFile&) = delete;

    // False when neither the packs nor the disk hold the path.
    bool Open(const std::string& path);

    // The pack entry's bytes; null for a disk file.
    const uint8_t* GetData() const { return data; }
    std::size_t GetSize() const { return size; }
    // The open disk file; null for a pack entry.
    std::FILE* GetFile() const { return disk.GetFile(); }

    // Sequential read from either source: bytes read, fewer at the end.
    std::size_t Read(void* buffer, std::size_t count);

private:
    std::string entryPath;  // the pack entry in use, released when done
    const uint8_t* data = nullptr;
    std::size_t size = 0;
    std::size_t position = 0;
    Core::DiskFile disk;
};

}  // namespace Render
