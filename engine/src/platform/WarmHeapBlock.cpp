#include "platform/WarmHeapBlock.h"

#include "platform/HeapThresholds.h"
#include "platform/ThreadStart.h"

#include <cstdint>
#include <cstdlib>
#include <system_error>

#include <sys/mman.h>
#include <unistd.h>

namespace Platform {

namespace {

// The mapping threshold lies this far above the block, so that allocations a
// little larger than it (the driver's alignment and bookkeeping) come from
// the heap too.
constexpr std::size_t kThresholdMargin = std::size_t(1) << 20;

std::size_t PageBytes()
{
    const long page = ::sysconf(_SC_PAGESIZE);
    return page > 0 ? std::size_t(page) : 4096;
}

// The block is the warmer's alone until Release: a write faults each page in.
void FaultIn(char* block, std::size_t bytes)
{
    volatile char* const touched = block;
    for (std::size_t offset = 0; offset < bytes; offset += PageBytes())
        touched[offset] = 0;
}

// Maps the region's pages writable without writing them (Linux 5.14 on;
// elsewhere nothing happens).
void MapIn(const MemoryRegion& region)
{
    if (!region.start || region.bytes == 0)
        return;
    const std::uintptr_t first = reinterpret_cast<std::uintptr_t>(region.start) / PageBytes() * PageBytes();
    const std::uintptr_t end = reinterpret_cast<std::uintptr_t>(region.start) + region.bytes;
    ::madvise(reinterpret_cast<void*>(first), end - first, MADV_POPULATE_WRITE);
}

}  // namespace

WarmHeapBlock::WarmHeapBlock(std::size_t bytes, MemoryRegion alsoMapped)
{
    if (bytes > 0) {
        // What glibc does by itself once it frees a mapped block of this
        // size, without mapping and unmapping one.
        RaiseHeapMappingThreshold(bytes + kThresholdMargin);
        block = std::malloc(bytes);
    }
    if (!block && !alsoMapped.start)
        return;
    try {
        warmer = std::thread([start = static_cast<char*>(block), bytes, alsoMapped] {
            RunThreadStartHook();
            MapIn(alsoMapped);
            if (start)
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
