// One run per scenario stub and output directory: two runs of one stub
// writing into one directory would mix their files. The run holds an
// exclusive lock on "<output directory>/out/<stub>.lock" while it lives; the
// system releases it when the process ends in any way (also a crash), and a
// regular or fatal end removes the file, as does an end at once by a second
// stop signal.
#pragma once
#include <string>

// The lock file of a stub's runs into an output directory.
std::string runLockPath(const std::string& outputDirectory, const std::string& stub);

// Takes the lock or ends the run (standard error, status 1; the other run's
// error log is left alone) when another process holds it. A lock file that
// cannot be created (a directory without write permission) leaves the run
// without a lock: its first output file reports the directory.
void acquireRunLock(const std::string& outputDirectory, const std::string& stub);

// True while the run holds its lock.
bool holdsRunLock();

// Removes the lock file and releases the lock (nothing when none is held).
void releaseRunLock();
