/*
 * Hands two heap settings to mallopt and remembers the last value of each, so that an equal or
 * smaller request does nothing.
 */
#include "platform/HeapThresholds.h"

#include <limits>

#include <malloc.h>

namespace Platform {

namespace {

constexpr std::size_t kLargestSetting = std::size_t(std::numeric_limits<int>::max());

std::size_t mappingThreshold = 0;
std::size_t trimThreshold = 0;

}  // namespace

void RaiseHeapMappingThreshold(std::size_t bytes)
{
    // Half the limit, so that 2 * bytes below still fits mallopt's int.
    if (bytes <= mappingThreshold || bytes > kLargestSetting / 2)
        return;
    mappingThreshold = bytes;
    ::mallopt(M_MMAP_THRESHOLD, int(bytes));
    RaiseHeapTrimThreshold(2 * bytes);
}

void RaiseHeapTrimThreshold(std::size_t bytes)
{
    if (bytes <= trimThreshold || bytes > kLargestSetting)
        return;
    trimThreshold = bytes;
    ::mallopt(M_TRIM_THRESHOLD, int(bytes));
}

}  // namespace Platform
