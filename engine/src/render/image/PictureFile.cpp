/*
 * Serves a picture's bytes from a mounted pack entry or, failing that, the disk; Open picks the
 * source that Read then follows.
 */
#include "render/image/PictureFile.h"

#include "core/files/PackFileSystem.h"

#include <cstring>

namespace Render {

PictureFile::~PictureFile()
{
    // Set only when a pack entry was opened, so a disk file releases nothing.
    if (!entryPath.empty())
        Core::PackFileSystem::Instance().Release(entryPath);
}

bool PictureFile::Open(const std::string& path)
{
    Core::PackFileSystem& packs = Core::PackFileSystem::Instance();
    if (packs.IsLoaded() && packs.Open(path)) {
        entryPath = path;
        data = reinterpret_cast<const uint8_t*>(packs.GetEntryData());
        size = std::size_t(packs.GetEntrySize());
        return true;
    }
    return disk.Open(path);
}

std::size_t PictureFile::Read(void* buffer, std::size_t count)
{
    if (disk.IsOpen())
        return disk.Read(buffer, count);
    std::size_t available = size - position;
    // With 10 bytes left, a request for 16 copies 10 and the next returns 0.
    if (count > available)
        count = available;
    if (count > 0)
        std::memcpy(buffer, data + position, count);
    position += count;
    return count;
}

}  // namespace Render
