#pragma once

#include <cstddef>
#include <thread>

namespace Platform {

// Bytes of memory that stays mapped.
struct MemoryRegion {
    void* start = nullptr;
    std::size_t bytes = 0;
};

// A block of the heap whose pages a thread of its own faults in, handed back
// to the allocator by Release, so that the next large allocation of the
// thread that made it finds those pages mapped already.
//
// Where page faults are dear (virtual machines: about 16 us each), fresh
// memory costs more than the work that fills it: the software GL driver
// clears a texture's storage as it allocates it, and a screen-sized picture's
// 3 MiB fault in page by page on the thread that uploads (about 12 ms). Made
// before a slow step of that thread (the window's and the driver's set-up),
// the block takes those faults meanwhile on another core.
//
// The allocator's mapping threshold is raised above the block's size, as
// glibc raises it by itself once it frees a mapped block of that size: the
// block and the allocations of its size that follow come from the heap,
// whose freed memory stays mapped. Where the allocator does otherwise,
// nothing is gained and nothing breaks.
//
// The same thread can map in a region of memory that lives on and may be in
// use meanwhile (a buffer pictures are decoded into): its pages are mapped
// writable without being written, so their contents stay as they are.
class WarmHeapBlock {
public:
    // Allocates the block on the calling thread and starts faulting it and
    // the region in (without a thread to spare, the block is only allocated).
    explicit WarmHeapBlock(std::size_t bytes, MemoryRegion alsoMapped = MemoryRegion());
    ~WarmHeapBlock();
    WarmHeapBlock(const WarmHeapBlock&) = delete;
    WarmHeapBlock& operator=(const WarmHeapBlock&) = delete;

    // Waits until the memory is faulted in and frees the block; later calls
    // do nothing.
    void Release();

private:
    void* block = nullptr;
    std::thread warmer;
};

}  // namespace Platform
