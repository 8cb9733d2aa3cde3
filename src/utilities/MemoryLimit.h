// How much memory the process can still obtain, so that a size read from a
// file is refused before it is allocated instead of getting the process
// killed once the pages are touched.
#pragma once
#include <cstddef>
#include <limits>

// Bytes the process can still allocate: the memory the system reports as
// available, lowered by a finite address-space limit and by the memory limit
// of the process's control group. Reads /proc, so callers ask only for sizes
// that matter (see fitsInAvailableMemory).
// This function is alone in its source file on purpose: a test harness can
// supply its own definition to run under a smaller ceiling.
std::size_t availableMemoryBytes();

// True when count items of itemBytes bytes each can be allocated. Sizes up to
// 64 MB are always granted without asking the system, so that ordinary
// allocations cost nothing extra.
inline bool fitsInAvailableMemory(std::size_t count, std::size_t itemBytes) {
    constexpr std::size_t kAlwaysGranted = std::size_t{64} << 20;
    if (itemBytes != 0 && count > std::numeric_limits<std::size_t>::max() / itemBytes) return false;
    const std::size_t bytes = count * itemBytes;
    return bytes <= kAlwaysGranted || bytes <= availableMemoryBytes();
}
