// SPDX-License-Identifier: MIT
#include "pc/host/terminal_mode.hpp"

#include <termios.h>
#include <unistd.h>

#include <array>
#include <cstring>

#include "pc/host/signals.hpp"

namespace pc {
namespace {

// Plain data only: signal handlers read these.
struct SavedTerminal {
    int fd = -1;
    bool saved = false;
    // True while the terminal may hold the raw settings; restore_terminal puts the old ones back
    // only then.
    bool raw = false;
    termios original{};
    termios raw_settings{};
    std::array<char, 256> restore_bytes{};
    std::size_t restore_length = 0;
};

SavedTerminal saved_terminal;

// Repeats after a partial write: if 4 of 10 bytes go out, the next turn sends 6 from data + 4. It
// gives up on an error or an empty write, so it cannot loop forever.
void write_all(int fd, const char* data, std::size_t length) noexcept {
    while (length > 0) {
        const ssize_t written = ::write(fd, data, length);
        if (written <= 0) return;
        data += written;
        length -= static_cast<std::size_t>(written);
    }
}

}  // namespace

void enter_raw_mode(int fd) {
    termios settings{};
    // When fd is no terminal this leaves before saving anything, and with nothing saved
    // reenter_raw_mode and restore_terminal do not touch the settings.
    if (::tcgetattr(fd, &settings) != 0) return;
    saved_terminal.fd = fd;
    saved_terminal.original = settings;
    saved_terminal.saved = true;
    cfmakeraw(&settings);
    settings.c_oflag |= OPOST | ONLCR;  // text output keeps its line breaks
    settings.c_cc[VMIN] = 1;
    settings.c_cc[VTIME] = 0;
    saved_terminal.raw_settings = settings;
    // Comes after both sets of settings are stored, since the handlers read them.
    install_terminal_signal_handlers();
    // Marked raw first: a signal that lands while the terminal changes still restores it.
    saved_terminal.raw = true;
    // TCSANOW, never TCSAFLUSH: keys typed before the program read them are kept.
    if (::tcsetattr(fd, TCSANOW, &settings) != 0) saved_terminal.raw = false;
}

void reenter_raw_mode() noexcept {
    if (!saved_terminal.saved) return;
    if (::tcsetattr(saved_terminal.fd, TCSANOW, &saved_terminal.raw_settings) == 0) saved_terminal.raw = true;
}

void set_restore_sequence(std::string_view bytes) noexcept {
    const std::size_t length = bytes.size() < saved_terminal.restore_bytes.size() ? bytes.size()
                                                                                    : saved_terminal.restore_bytes.size();
    // Zero while the bytes change, so a signal handler that lands during the copy does not write a
    // half-replaced sequence.
    saved_terminal.restore_length = 0;
    std::memcpy(saved_terminal.restore_bytes.data(), bytes.data(), length);
    saved_terminal.restore_length = length;
}

void restore_terminal() noexcept {
    if (saved_terminal.restore_length > 0) {
        write_all(STDOUT_FILENO, saved_terminal.restore_bytes.data(), saved_terminal.restore_length);
    }
    if (saved_terminal.saved && saved_terminal.raw) {
        ::tcsetattr(saved_terminal.fd, TCSANOW, &saved_terminal.original);
        // Only raw is cleared: saved stays true, so reenter_raw_mode can still put raw mode back
        // after a stop.
        saved_terminal.raw = false;
    }
}

}  // namespace pc
