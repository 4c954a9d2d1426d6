#include "platform/ThreadStart.h"
#include "platform/WarmHeapBlock.h"

#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

constexpr std::size_t kScreenPicture = std::size_t(1024) * 768 * 4;

std::atomic<int> hookRuns{0};

void CountHookRun()
{
    ++hookRuns;
}

// How many of the pages that hold [start, start + bytes) are mapped in.
std::size_t ResidentPages(const void* start, std::size_t bytes)
{
    const std::size_t page = std::size_t(::sysconf(_SC_PAGESIZE));
    const std::uintptr_t first = reinterpret_cast<std::uintptr_t>(start) / page * page;
    const std::size_t length = reinterpret_cast<std::uintptr_t>(start) + bytes - first;
    std::vector<unsigned char> states((length + page - 1) / page);
    if (::mincore(reinterpret_cast<void*>(first), length, states.data()) != 0)
        return 0;
    std::size_t resident = 0;
    for (unsigned char state : states)
        resident += state & 1;
    return resident;
}

}  // namespace

// The point of the block: a screen-sized allocation made after Release (as
// the GL driver makes a texture's storage) finds its pages mapped, so that
// clearing it takes no page faults on the allocating thread. The sanitizer's
// allocator keeps memory its own way; there the check does not apply.
TEST(WarmHeapBlock, TheNextScreenSizedAllocationFindsItsPagesMapped)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer's allocator replaces the heap";
#else
    Platform::WarmHeapBlock warm(kScreenPicture + (std::size_t(64) << 10));
    warm.Release();
    void* storage = std::malloc(kScreenPicture);
    ASSERT_NE(storage, nullptr);
    const std::size_t pages = kScreenPicture / std::size_t(::sysconf(_SC_PAGESIZE));
    EXPECT_GE(ResidentPages(storage, kScreenPicture), pages);
    std::free(storage);
#endif
}

// A buffer in use (pictures decoded into it meanwhile) is mapped in as it
// is: the bytes written before stay, and every page is there afterwards.
TEST(WarmHeapBlock, MapsInARegionWithoutChangingItsBytes)
{
    const std::size_t page = std::size_t(::sysconf(_SC_PAGESIZE));
    const std::size_t bytes = 64 * page;
    void* mapped = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(mapped, MAP_FAILED);
    auto* region = static_cast<unsigned char*>(mapped);
    region[0] = 0x5A;
    region[3 * page + 7] = 0xA5;
    {
        Platform::WarmHeapBlock warm(0, Platform::MemoryRegion{region + 1, bytes - 1});
        warm.Release();
    }
    EXPECT_EQ(ResidentPages(region, bytes), bytes / page);  // before the reads below map any page
    EXPECT_EQ(region[0], 0x5A);
    EXPECT_EQ(region[3 * page + 7], 0xA5);
    EXPECT_EQ(region[5 * page], 0);
    ::munmap(mapped, bytes);
}

// The warmer is one of the engine's threads: the start hook (the crash
// handler's signal stack) runs on it first. Release waits for it and frees
// the block once, however often it is called (the leak check sees the rest).
TEST(WarmHeapBlock, RunsTheThreadStartHookAndReleasesOnce)
{
    hookRuns = 0;
    Platform::SetThreadStartHook(&CountHookRun);
    {
        Platform::WarmHeapBlock warm(std::size_t(1) << 20);
        warm.Release();
        EXPECT_EQ(hookRuns.load(), 1);
        warm.Release();
    }
    {
        Platform::WarmHeapBlock unreleased(std::size_t(1) << 20);  // the destructor releases it
    }
    Platform::SetThreadStartHook(nullptr);
    EXPECT_EQ(hookRuns.load(), 2);
}

// Nothing to warm: no block and no thread.
TEST(WarmHeapBlock, AnEmptyBlockStartsNoThread)
{
    hookRuns = 0;
    Platform::SetThreadStartHook(&CountHookRun);
    Platform::WarmHeapBlock nothing(0);
    nothing.Release();
    Platform::SetThreadStartHook(nullptr);
    EXPECT_EQ(hookRuns.load(), 0);
}
