// SPDX-License-Identifier: MIT
#include "pc/host/standard_streams.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace pc {
namespace {

bool opened = false;
bool output_was_closed = false;

bool closed(int fd) { return ::fcntl(fd, F_GETFD) == -1 && errno == EBADF; }

}  // namespace

void open_closed_standard_streams() noexcept {
    if (opened) return;
    opened = true;
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
        if (!closed(fd)) continue;
        if (fd == STDOUT_FILENO) output_was_closed = true;
        // open takes the lowest free number, which is this one: the ones below are open.
        const int null = ::open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);
        if (null >= 0 && null != fd) {
            ::dup2(null, fd);
            ::close(null);
        }
    }
}

bool standard_output_closed_at_start() noexcept { return output_was_closed; }

}  // namespace pc
