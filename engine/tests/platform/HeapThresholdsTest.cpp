#include "platform/HeapThresholds.h"

#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

#if !defined(__SANITIZE_ADDRESS__)
// A frame of the software GL driver: its binned geometry in blocks of 64 KiB,
// 16 MiB in all (a frame of 30,000 particle quads takes about that much).
constexpr std::size_t kBlock = std::size_t(64) << 10;
constexpr std::size_t kBlocks = 256;

bool Resident(const void* start, std::size_t bytes)
{
    const std::size_t page = std::size_t(::sysconf(_SC_PAGESIZE));
    const std::uintptr_t first = reinterpret_cast<std::uintptr_t>(start) / page * page;
    const std::size_t length = reinterpret_cast<std::uintptr_t>(start) + bytes - first;
    std::vector<unsigned char> states((length + page - 1) / page);
    if (::mincore(reinterpret_cast<void*>(first), length, states.data()) != 0)
        return false;
    for (unsigned char state : states)
        if (!(state & 1))
            return false;
    return true;
}

std::vector<void*> AllocateFrame()
{
    std::vector<void*> blocks(kBlocks);
    for (void*& block : blocks)
        block = std::malloc(kBlock);
    return blocks;
}

void FillAndFree(const std::vector<void*>& blocks)
{
    for (void* block : blocks) {
        ASSERT_NE(block, nullptr);
        for (std::size_t offset = 0; offset < kBlock; offset += 4096)
            static_cast<volatile char*>(block)[offset] = 1;
    }
    for (auto it = blocks.rbegin(); it != blocks.rend(); ++it)
        std::free(*it);
}

// How many blocks of the second frame find their pages mapped before they
// are written.
std::size_t ResidentBlocksOfTheNextFrame()
{
    FillAndFree(AllocateFrame());
    const std::vector<void*> next = AllocateFrame();
    std::size_t resident = 0;
    for (void* block : next)
        resident += Resident(block, kBlock) ? 1 : 0;
    FillAndFree(next);
    return resident;
}
#endif

}  // namespace

// The point of the trim threshold: the memory a frame freed is still mapped
// when the next frame allocates it again, so that frame takes no page faults
// for it. The sanitizer's allocator keeps memory its own way; there the
// check does not apply.
TEST(HeapThresholds, TheNextFrameFindsTheFreedFramesPagesMapped)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer's allocator replaces the heap";
#else
    Platform::RaiseHeapTrimThreshold(std::size_t(64) << 20);
    EXPECT_EQ(ResidentBlocksOfTheNextFrame(), kBlocks);
#endif
}

// A smaller mapping threshold set afterwards (the warm heap block of the
// game's start) does not lower the trim threshold to twice its size.
TEST(HeapThresholds, ASmallerMappingThresholdKeepsTheTrimThreshold)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer's allocator replaces the heap";
#else
    Platform::RaiseHeapTrimThreshold(std::size_t(64) << 20);
    Platform::RaiseHeapMappingThreshold(std::size_t(1) << 20);
    EXPECT_EQ(ResidentBlocksOfTheNextFrame(), kBlocks);
#endif
}
