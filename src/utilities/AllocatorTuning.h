// The C library's allocator settings for a run of many small solves.
//
// Around every solve the solver libraries allocate and free a few megabytes
// of arrays. With the GNU C library's defaults the freed top of the heap
// goes back to the system after each solve (trim threshold 128 KiB) and
// blocks from 128 KiB up come from mmap, so the next solve faults the same
// pages in again: a quarter of the CPU time of a run went to page faults.
// Raising both thresholds keeps that memory in the process between solves.
// No result, output or step of the run changes: only where freed memory
// goes.
#pragma once
#include <cstddef>

struct AllocatorTuning {
    bool trimThresholdSet = false;  // false: not the GNU C library, or the user's GLIBC_TUNABLES names it
    bool mmapThresholdSet = false;
};

// Bytes of free memory at the top of the heap kept by the process instead of
// being returned to the system, and the size from which a block comes from
// mmap (see the .cpp file for the measurement that chose them).
inline constexpr std::size_t kKeptHeapTop = std::size_t{64} << 20;
inline constexpr std::size_t kMmapFrom = std::size_t{32} << 20;

// Sets the two thresholds of the GNU C library's allocator (elsewhere it does
// nothing). A threshold that the user's own GLIBC_TUNABLES names
// (glibc.malloc.trim_threshold, glibc.malloc.mmap_threshold) is left as the
// user set it. Called once at the start of the program, before the run
// allocates.
AllocatorTuning tuneAllocatorForRepeatedSolves();
