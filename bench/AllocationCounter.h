#pragma once

// Counts every heap allocation of the program by replacing the global
// operator new. Include it in the one source file of a benchmark program
// (a replacement must be defined once in a program).
//
// It also tells the program's own allocations from those of the shared
// libraries it calls (a software GL driver allocates inside its draws):
// `programCount` counts those whose first caller outside the C++ standard
// library lies in the benchmark's executable, where the engine and the game
// are linked. With QUILLAR_BENCH_ALLOCATION_TRACES set, each of those writes
// its call stack to standard error while `tracing` is set (addresses in the
// executable; addr2line -f -C -e PROGRAM names them).

#include <dlfcn.h>
#include <execinfo.h>
#include <link.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>

namespace BenchAllocations {

inline std::atomic<long> count{0};
inline std::atomic<long> programCount{0};
inline std::atomic<bool> tracing{false};

// The start of the loaded object that holds the address, and its file name
// (empty for the program). _dl_find_object, unlike dladdr, looks for no
// symbol: dladdr walks a large driver's whole symbol table, which made a
// frame of many allocations cost seconds.
inline const void* ObjectBase(const void* address, const char** fileName = nullptr)
{
    dl_find_object found{};
    if (_dl_find_object(const_cast<void*>(address), &found) != 0)
        return nullptr;
    if (fileName)
        *fileName = found.dlfo_link_map ? found.dlfo_link_map->l_name : nullptr;
    return found.dlfo_map_start;
}

inline const void* ProgramBase()
{
    static const void* const base = ObjectBase(reinterpret_cast<const void*>(&ProgramBase));
    return base;
}

inline bool InStandardLibrary(const void* address)
{
    const char* fileName = nullptr;
    return ObjectBase(address, &fileName) && fileName && std::strstr(fileName, "libstdc++");
}

inline bool TracesWanted()
{
    static const bool wanted = std::getenv("QUILLAR_BENCH_ALLOCATION_TRACES") != nullptr;
    return wanted;
}

// Whether the allocation whose operator new returns to caller was asked for
// by the program's own code; the standard library's frames are passed over.
inline bool MadeByProgram(const void* caller)
{
    constexpr int kDepth = 48;
    void* frames[kDepth];
    int depth = 0;
    const bool traced = TracesWanted() && tracing.load(std::memory_order_relaxed);
    if (InStandardLibrary(caller) || traced)
        depth = backtrace(frames, kDepth);
    int first = 0;
    while (first < depth && frames[first] != caller)
        ++first;
    const void* asker = caller;
    for (int frame = first; frame < depth && InStandardLibrary(asker); ++frame)
        asker = frames[frame];
    const bool own = ObjectBase(asker) == ProgramBase();
    if (own && traced) {
        static const char kStart[] = "allocation by the program:\n";
        [[maybe_unused]] const auto written = write(2, kStart, sizeof kStart - 1);
        backtrace_symbols_fd(frames + first, depth - first, 2);
    }
    return own;
}

// The allocation's count; the operator new that calls it passes its caller.
inline void Count(const void* caller)
{
    static thread_local bool counting = false;  // dladdr and backtrace must not count themselves
    count.fetch_add(1, std::memory_order_relaxed);
    if (counting)
        return;
    counting = true;
    if (MadeByProgram(caller))
        programCount.fetch_add(1, std::memory_order_relaxed);
    counting = false;
}

}  // namespace BenchAllocations

// The replaced operator new takes its memory from malloc, so its delete
// frees it; the compiler cannot see the pair and would warn.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

__attribute__((noinline)) void* operator new(std::size_t size)
{
    BenchAllocations::Count(__builtin_return_address(0));
    if (void* memory = std::malloc(size ? size : 1))
        return memory;
    throw std::bad_alloc();
}

__attribute__((noinline)) void* operator new[](std::size_t size)
{
    BenchAllocations::Count(__builtin_return_address(0));
    if (void* memory = std::malloc(size ? size : 1))
        return memory;
    throw std::bad_alloc();
}

// The standard library takes temporary buffers with the nothrow form and
// gives them back with the plain delete, so both forms must come from here.
__attribute__((noinline)) void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    BenchAllocations::Count(__builtin_return_address(0));
    return std::malloc(size ? size : 1);
}

__attribute__((noinline)) void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    BenchAllocations::Count(__builtin_return_address(0));
    return std::malloc(size ? size : 1);
}

void operator delete(void* memory) noexcept
{
    std::free(memory);
}

void operator delete(void* memory, std::size_t) noexcept
{
    std::free(memory);
}

void operator delete[](void* memory) noexcept
{
    std::free(memory);
}

void operator delete[](void* memory, std::size_t) noexcept
{
    std::free(memory);
}

void operator delete(void* memory, const std::nothrow_t&) noexcept
{
    std::free(memory);
}

void operator delete[](void* memory, const std::nothrow_t&) noexcept
{
    std::free(memory);
}
