/*
 * Asks the Linux kernel for its release numbers and memory figures; a number that cannot be read
 * stays 0.
 */
#include "platform/SystemInfo.h"

#include <cstdio>
#include <fstream>
#include <string>
#include <sys/sysinfo.h>
#include <sys/utsname.h>

namespace Platform {

OsVersion GetOsVersion()
{
    OsVersion version;
    utsname name{};
    // A suffix is ignored: "6.1.0-13-amd64" gives 6, 1, 0, and "5.15" leaves build at 0.
    if (uname(&name) == 0)
        std::sscanf(name.release, "%d.%d.%d", &version.major, &version.minor, &version.build);
    return version;
}

void GetMemoryStatus(std::uint64_t& total, std::uint64_t& available)
{
    total = available = 0;
    struct sysinfo info {};
    if (sysinfo(&info) == 0) {
        // The kernel counts in units of mem_unit bytes; widening first keeps the product in 64
        // bits.
        total = std::uint64_t{info.totalram} * info.mem_unit;
        available = std::uint64_t{info.freeram} * info.mem_unit;
    }
    // The kernel's own estimate counts reclaimable caches as available.
    std::ifstream meminfo("/proc/meminfo");
    std::string key;
    std::uint64_t kilobytes = 0;
    std::string unit;
    // Without a MemAvailable line the free memory from sysinfo stands.
    while (meminfo >> key >> kilobytes >> unit) {
        if (key == "MemAvailable:") {
            available = kilobytes * 1024;
            break;
        }
    }
}

}  // namespace Platform
