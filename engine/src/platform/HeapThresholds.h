#pragma once

#include <cstddef>

namespace Platform {

// glibc's allocator maps an allocation above its mapping threshold as a block
// of its own (its pages fault in afresh every time), and hands the free top
// of the heap back to the system once it grows past its trim threshold (the
// next allocation there faults its pages in again). Both thresholds follow
// the program's frees until the program sets one; from then on they stay
// where they were set. These raise them for the whole process and never
// lower them (main thread). Where the allocator is another, nothing changes.

// Allocations up to `bytes` come from the heap; the trim threshold becomes
// at least twice that, as glibc's own adjustment would make it.
void RaiseHeapMappingThreshold(std::size_t bytes);

// Up to `bytes` of free memory at the top of the heap stays mapped.
void RaiseHeapTrimThreshold(std::size_t bytes);

}  // namespace Platform
