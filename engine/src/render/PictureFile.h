#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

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
    std::FILE* GetFile() const { return file; }

    // Sequential read from either source: bytes read, fewer at the end.
    std::size_t Read(void* buffer, std::size_t count);

private:
    const uint8_t* data = nullptr;
    std::size_t size = 0;
    std::size_t position = 0;
    std::FILE* file = nullptr;
};

// The file exists in the mounted packs or on disk.
bool PictureFileExists(const std::string& path);

// The whole disk file (language folder first, packs not consulted); false
// when it is missing or empty.
bool ReadDiskFile(const std::string& path, std::vector<uint8_t>& bytes);

}  // namespace Render
