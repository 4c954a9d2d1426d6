// The libFuzzer entry of one target; the build names the target's function
// in QUILLAR_FUZZ_ENTRY.
#include "FuzzTargets.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    return QUILLAR_FUZZ_ENTRY(data, size);
}
