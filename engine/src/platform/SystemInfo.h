#pragma once

#include <cstdint>
#include <string>

namespace Platform {

struct OsVersion {
    int major = 0, minor = 0, build = 0;
};

// The kernel's release numbers ("6.1.0" gives 6, 1, 0).
OsVersion GetOsVersion();

// Physical memory in bytes: total and available.
void GetMemoryStatus(std::uint64_t& total, std::uint64_t& available);

}  // namespace Platform
