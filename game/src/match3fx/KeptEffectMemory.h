#pragma once

#include <cstddef>
#include <new>
#include <vector>

// The memory of an effect kind the field makes at every clear, made with
// new and deleted by the effect layers: an ended effect's memory is kept
// (up to kKeptAtMost) and the next effect of the kind is built in it, so
// that a playing field takes no new memory for them. Each effect is still
// constructed and destroyed whole; only its memory is reused. A derived
// kind of another size takes memory as usual.
template <class Effect, std::size_t kKeptAtMost = 64>
class KeptEffectMemory {
public:
    static void* operator new(std::size_t size)
    {
        std::vector<void*>& kept = Kept();
        kept.reserve(kKeptAtMost);  // delete then keeps memory without taking any
        if (size != sizeof(Effect) || kept.empty())
            return ::operator new(size);
        void* memory = kept.back();
        kept.pop_back();
        return memory;
    }

    static void operator delete(void* memory, std::size_t size) noexcept
    {
        std::vector<void*>& kept = Kept();
        if (size == sizeof(Effect) && kept.size() < kept.capacity()) {
            kept.push_back(memory);
            return;
        }
        ::operator delete(memory);
    }

private:
    static std::vector<void*>& Kept()
    {
        // Never destroyed, so that the kept memory stays reachable (and an
        // effect deleted at exit finds its list).
        static std::vector<void*>& kept = *new std::vector<void*>;
        return kept;
    }
};
