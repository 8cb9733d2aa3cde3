// A library loaded into a run (LD_PRELOAD) or into a test's child process
// (dlopen) that stands for a library with threads of its own, as a threaded
// BLAS or an OpenMP runtime starts them:
// - with TEVRA_PROBE_IDLE_THREAD set, its constructor starts one thread that
//   waits for ever and blocks no signal, so that a signal sent to the process
//   may be given to it;
// - with TEVRA_PROBE_THREAD_LOG naming a file, every other thread the process
//   starts (pthread_create, which std::thread also calls) appends one line
//   to that file.
#include <dlfcn.h>
#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

namespace {
using CreateFunction = int (*)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);

CreateFunction systemCreate() {
    static const CreateFunction next = reinterpret_cast<CreateFunction>(::dlsym(RTLD_NEXT, "pthread_create"));
    return next;
}

void* waitForEver(void*) {
    for (;;) ::pause();
}

__attribute__((constructor)) void startIdleThread() {
    if (std::getenv("TEVRA_PROBE_IDLE_THREAD") == nullptr) return;
    pthread_t thread;
    if (systemCreate()(&thread, nullptr, waitForEver, nullptr) == 0) pthread_detach(thread);
}
}  // namespace

extern "C" int pthread_create(pthread_t* thread, const pthread_attr_t* attributes, void* (*start)(void*),
                              void* argument) {
    if (const char* log = std::getenv("TEVRA_PROBE_THREAD_LOG"); log != nullptr) {
        const int fd = ::open(log, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
        if (fd >= 0) {
            const char line[] = "a thread started\n";
            if (::write(fd, line, std::strlen(line)) < 0) {
            }
            ::close(fd);
        }
    }
    return systemCreate()(thread, attributes, start, argument);
}
