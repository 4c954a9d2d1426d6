#pragma once

// Counts every heap allocation of the program by replacing the global
// operator new. Include it in the one source file of a benchmark program
// (a replacement must be defined once in a program).

#include <atomic>
#include <cstdlib>
#include <new>

namespace BenchAllocations {

inline std::atomic<long> count{0};

}  // namespace BenchAllocations

// The replaced operator new takes its memory from malloc, so its delete
// frees it; the compiler cannot see the pair and would warn.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t size)
{
    BenchAllocations::count.fetch_add(1, std::memory_order_relaxed);
    if (void* memory = std::malloc(size ? size : 1))
        return memory;
    throw std::bad_alloc();
}

void* operator new[](std::size_t size)
{
    return operator new(size);
}

// The standard library takes temporary buffers with the nothrow form and
// gives them back with the plain delete, so both forms must come from here.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    BenchAllocations::count.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size ? size : 1);
}

void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept
{
    return operator new(size, tag);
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
