// SPDX-License-Identifier: MIT
// The Node commands' sleeps and process id: emscripten's libc spins for a sleep and
// answers 42 for getpid, so these two replace its definitions (the linker takes ours and
// never pulls libc's). Sleeping blocks in Atomics.wait, which Node allows on its main thread.
#include <sys/types.h>

#include <cerrno>
#include <ctime>

extern "C" {

void retropc_node_sleep(double milliseconds);
int retropc_node_pid();

int nanosleep(const timespec* request, timespec* remaining) {
    if (request == nullptr || request->tv_nsec < 0 || request->tv_nsec > 999999999L || request->tv_sec < 0) {
        errno = EINVAL;
        return -1;
    }
    retropc_node_sleep(static_cast<double>(request->tv_sec) * 1000.0 + static_cast<double>(request->tv_nsec) / 1e6);
    if (remaining != nullptr) *remaining = timespec{};
    return 0;
}

pid_t getpid() { return retropc_node_pid(); }

}  // extern "C"
