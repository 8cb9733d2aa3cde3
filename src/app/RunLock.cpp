#include "app/RunLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "base/ErrorChannel.h"
#include "base/Interruption.h"

namespace {
int lockDescriptor = -1;
std::string lockPath;

// True when the open descriptor still is the file under the path: a run that
// ended between our open and our lock has removed it, and a third run may
// already hold a new file of that name.
bool stillTheLockFile(int fd, const std::string& path) {
    struct stat open {};
    struct stat named {};
    return ::fstat(fd, &open) == 0 && ::stat(path.c_str(), &named) == 0 && open.st_dev == named.st_dev &&
           open.st_ino == named.st_ino;
}
}  // namespace

std::string runLockPath(const std::string& outputDirectory, const std::string& stub) {
    return outputDirectory + "/out/" + stub + ".lock";
}

void acquireRunLock(const std::string& outputDirectory, const std::string& stub) {
    releaseRunLock();
    const std::string path = runLockPath(outputDirectory, stub);
    for (int attempt = 0; attempt < 10; ++attempt) {
        const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (fd < 0) return;
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const int reason = errno;
            ::close(fd);
            if (reason == EWOULDBLOCK) {
                setScreenStopsLogged(false);  // the log there is the other run's
                fail(Stop::StderrAtOnce,
                     "Error: Another run of scenario %s is writing into %s (it holds %s).\nWait until it has "
                     "ended, or give this run another output directory (-O) or scenario stub (-N).\n",
                     stub.c_str(), outputDirectory.c_str(), path.c_str());
            }
            return;  // locks not supported here: run without one
        }
        if (stillTheLockFile(fd, path)) {
            static const bool releaseAtExit = std::atexit(releaseRunLock) == 0;
            (void)releaseAtExit;
            lockDescriptor = fd;
            lockPath = path;
            setLockFileRemovedAtEndBySignal(lockPath);
            refreshPreparedEnd();  // the log's place is known now
            return;
        }
        ::close(fd);
    }
}

bool holdsRunLock() { return lockDescriptor >= 0; }

void releaseRunLock() {
    if (lockDescriptor < 0) return;
    // Removed while still held, so that no other run locks the old file.
    ::unlink(lockPath.c_str());
    setLockFileRemovedAtEndBySignal({});
    ::close(lockDescriptor);
    lockDescriptor = -1;
    lockPath.clear();
}
