/*
 * Opens a picture from disk and reads it in sequence, the destructor closing the handle. Two free
 * functions stand apart from the class: one tests for a file, the other loads a whole one.
 */
#include "render/PictureFile.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <sys/stat.h>

namespace Render {

PictureFile::~PictureFile()
{
    if (file)
        std::fclose(file);
}

bool PictureFile::Open(const std::string& path)
{
    file = std::fopen(path.c_str(), "rb");
    return file != nullptr;
}

std::size_t PictureFile::Read(void* buffer, std::size_t count)
{
    if (file)
        return std::fread(buffer, 1, count, file);
    std::size_t available = size - position;
    // Cut to what is left, so a read at the end returns 0.
    if (count > available)
        count = available;
    if (count > 0)
        std::memcpy(buffer, data + position, count);
    position += count;
    return count;
}

bool PictureFileExists(const std::string& path)
{
    struct stat info;
    // A directory also passes stat, so the mode is tested too.
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool ReadDiskFile(const std::string& path, std::vector<uint8_t>& bytes)
{
    std::ifstream in(path, std::ios::binary);
    // Replaces earlier contents; a file that fails to open yields no characters and leaves the
    // vector empty.
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !bytes.empty();
}

}  // namespace Render
