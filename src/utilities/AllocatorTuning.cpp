#include "utilities/AllocatorTuning.h"

#include <cstdlib>
#include <cstring>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

// The thresholds were chosen on the synthetic region benchmark
// (bench/RegionPeriodBench.cpp, three periods, Cbc), with GLIBC_TUNABLES
// tried over trim thresholds of 128 KiB to 256 MiB and mmap thresholds of
// 128 KiB to 32 MiB at 100 households: minor page faults fell from 82,000 to
// about 1,040 (about 230 to 3 per solve) only with a trim threshold of 4 MiB
// or more together with an mmap threshold of 1 MiB or more (the solves free
// between 1 and 4 MiB at the top of the heap); every such pair gave the same
// time per household-period (5.0 to 5.8 ms against 8.1 to 9.3 ms with the
// defaults) and the same peak memory (15 to 16 MB). The values taken leave
// room for MILPs many times the example's (blocks up to 32 MiB stay on the
// heap, 64 MiB of free heap top are kept) and at most 64 MiB kept per
// process; bench/README.md gives the figures at 1,000 and 10,000 households.
AllocatorTuning tuneAllocatorForRepeatedSolves() {
    AllocatorTuning done;
#if defined(__GLIBC__)
    const char* tunables = std::getenv("GLIBC_TUNABLES");
    const auto userSets = [tunables](const char* name) {
        return tunables != nullptr && std::strstr(tunables, name) != nullptr;
    };
    if (!userSets("glibc.malloc.trim_threshold"))
        done.trimThresholdSet = mallopt(M_TRIM_THRESHOLD, static_cast<int>(kKeptHeapTop)) == 1;
    if (!userSets("glibc.malloc.mmap_threshold"))
        done.mmapThresholdSet = mallopt(M_MMAP_THRESHOLD, static_cast<int>(kMmapFrom)) == 1;
#endif
    return done;
}
