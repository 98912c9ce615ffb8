// SPDX-License-Identifier: MIT
// The page's sleeps: emscripten's libc spins for a sleep, which on the page's thread would
// freeze the page, so this nanosleep (which the linker takes before libc's) hands the
// thread back to the browser for the time asked (web_host.js). The pace and the error
// report's pause sleep through it.
#include <cerrno>
#include <ctime>

extern "C" {

void retropc_web_sleep(double milliseconds);

int nanosleep(const timespec* request, timespec* remaining) {
    if (request == nullptr || request->tv_nsec < 0 || request->tv_nsec > 999999999L || request->tv_sec < 0) {
        errno = EINVAL;
        return -1;
    }
    retropc_web_sleep(static_cast<double>(request->tv_sec) * 1000.0 + static_cast<double>(request->tv_nsec) / 1e6);
    if (remaining != nullptr) *remaining = timespec{};
    return 0;
}

}  // extern "C"
