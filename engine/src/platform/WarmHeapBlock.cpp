#include "platform/WarmHeapBlock.h"

#include "platform/ThreadStart.h"

#include <cstdlib>
#include <limits>
#include <system_error>

#include <malloc.h>
#include <unistd.h>

namespace Platform {

namespace {

// The mapping threshold lies this far above the block, so that allocations a
// little larger than it (the driver's alignment and bookkeeping) come from
// the heap too.
constexpr std::size_t kThresholdMargin = std::size_t(1) << 20;

// What glibc does by itself once it frees a mapped block of this size (its
// dynamic thresholds: trimming at twice the mapping threshold), without
// mapping and unmapping one.
void RaiseMappingThreshold(std::size_t bytes)
{
    const std::size_t threshold = bytes + kThresholdMargin;
    if (threshold > std::size_t(std::numeric_limits<int>::max() / 2))
        return;
    ::mallopt(M_MMAP_THRESHOLD, int(threshold));
    ::mallopt(M_TRIM_THRESHOLD, int(2 * threshold));
}

void FaultIn(char* block, std::size_t bytes)
{
    const long page = ::sysconf(_SC_PAGESIZE);
    const std::size_t step = page > 0 ? std::size_t(page) : 4096;
    volatile char* const touched = block;
    for (std::size_t offset = 0; offset < bytes; offset += step)
        touched[offset] = 0;
}

}  // namespace

WarmHeapBlock::WarmHeapBlock(std::size_t bytes)
{
    if (bytes == 0)
        return;
    RaiseMappingThreshold(bytes);
    block = std::malloc(bytes);
    if (!block)
        return;
    try {
        warmer = std::thread([start = static_cast<char*>(block), bytes] {
            RunThreadStartHook();
            FaultIn(start, bytes);
        });
    } catch (const std::system_error&) {
        // No thread to spare: the block only goes back to the heap.
    }
}

WarmHeapBlock::~WarmHeapBlock()
{
    Release();
}

void WarmHeapBlock::Release()
{
    if (warmer.joinable())
        warmer.join();
    std::free(block);
    block = nullptr;
}

}  // namespace Platform
