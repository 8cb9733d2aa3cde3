#include "utilities/MemoryLimit.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <string>

namespace {

constexpr std::size_t kUnknown = std::numeric_limits<std::size_t>::max();

// "MemAvailable" of /proc/meminfo in bytes; the free physical pages when the
// kernel does not report it.
std::size_t systemAvailable() {
    std::ifstream meminfo("/proc/meminfo");
    std::string key;
    unsigned long long kilobytes = 0;
    std::string unit;
    while (meminfo >> key >> kilobytes) {
        std::getline(meminfo, unit);
        if (key == "MemAvailable:") return static_cast<std::size_t>(kilobytes) * 1024;
    }
    const long pages = sysconf(_SC_AVPHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    if (pages > 0 && pageSize > 0) return static_cast<std::size_t>(pages) * static_cast<std::size_t>(pageSize);
    return kUnknown;
}

// What the process's control group (version 2) still grants: memory.max less
// memory.current; unknown without a limit.
std::size_t controlGroupAvailable() {
    std::ifstream self("/proc/self/cgroup");
    std::string line;
    std::string path;
    while (std::getline(self, line))
        if (line.rfind("0::", 0) == 0) path = line.substr(3);
    if (path.empty() && !self.is_open()) return kUnknown;
    const std::string dir = "/sys/fs/cgroup" + path;
    std::ifstream maxFile(dir + "/memory.max");
    std::ifstream currentFile(dir + "/memory.current");
    unsigned long long limit = 0;
    unsigned long long current = 0;
    if (!(maxFile >> limit) || !(currentFile >> current)) return kUnknown;  // "max" or no files
    return limit > current ? static_cast<std::size_t>(limit - current) : 0;
}

// What a finite address-space limit leaves beside the process's present
// virtual size (the first field of /proc/self/statm, in pages).
std::size_t addressSpaceLeft() {
    rlimit limit{};
    if (getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return kUnknown;
    std::ifstream statm("/proc/self/statm");
    unsigned long long pages = 0;
    const long pageSize = sysconf(_SC_PAGESIZE);
    const unsigned long long used =
        (statm >> pages) && pageSize > 0 ? pages * static_cast<unsigned long long>(pageSize) : 0;
    return limit.rlim_cur > used ? static_cast<std::size_t>(limit.rlim_cur - used) : 0;
}

}  // namespace

std::size_t availableMemoryBytes() {
    return std::min({systemAvailable(), controlGroupAvailable(), addressSpaceLeft()});
}
