// The tar walk over arbitrary bytes must refuse or index them without reading
// outside the image, and every entry it keeps must lie inside the image.
#include "FuzzTargets.h"

#include "core/files/PackFileSystem.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

int FuzzTarIndex(const uint8_t* data, std::size_t size)
{
    const char* image = reinterpret_cast<const char*>(data);
    std::vector<Core::PackEntry> entries;
    if (!Core::IndexTar(image, size, "fuzz.tar", entries))
        return 0;
    unsigned sum = 0;
    for (const Core::PackEntry& entry : entries) {
        if (entry.name.empty() || entry.size < 0 || entry.offset > size || size - entry.offset < std::size_t(entry.size))
            std::abort();
        for (int i = 0; i < entry.size; ++i)
            sum += static_cast<unsigned char>(image[entry.offset + std::size_t(i)]);
    }
    return sum == 0xFFFFFFFFu ? 1 : 0;
}
