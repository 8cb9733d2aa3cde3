// The warning of a run whose solver library ran out of memory.
#pragma once

// Warns (screen and log), once per run, that a solve failed because the
// solver library ran out of memory; the failed solve itself is handled as
// every failed solve. The engines call it where the library's failure was a
// storage failure.
void warnSolverOutOfMemory();
