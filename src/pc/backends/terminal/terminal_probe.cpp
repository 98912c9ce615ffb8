// SPDX-License-Identifier: MIT
#include "pc/backends/terminal/terminal_probe.hpp"

#include <termios.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <vector>

#include "pc/host/wait_readable.hpp"

namespace pc {
namespace {

// Sends the terminal a batch of queries and sorts whatever comes back into replies and typed
// bytes. probe_terminal makes the input silent and unbuffered, writes what probe_queries built,
// then runs read_replies over everything received so far after each read, until the answered flag
// is set or time runs out. read_replies walks the bytes once, handles graphics replies itself and
// passes CSI sequences to take_csi; what neither recognises goes to typed in its original order.
constexpr std::string_view kitty_query = "\x1b_Gi=31,s=1,v=1,a=q,t=d,f=24;AAAA\x1b\\";
constexpr std::string_view pixel_size_query = "\x1b[14t";
constexpr std::string_view da1_query = "\x1b[c";

// An empty field counts as 0, so "4;600;800" gives {4, 600, 800} and "" gives {0}: the result is
// never empty.
std::vector<int> numbers(std::string_view text) {
    std::vector<int> values{0};
    for (char c : text) {
        if (c == ';') {
            values.push_back(0);
        } else if (c >= '0' && c <= '9' && values.back() < 100000) {
            // Digits are dropped once a value reaches 100000, so it stays at most 999999 and
            // cannot overflow.
            values.back() = values.back() * 10 + (c - '0');
        }
    }
    return values;
}

// Length of the CSI at the start of `s` up to its final byte, or 0 when it is cut off.
std::size_t csi_length(std::string_view s) {
    // Starts past ESC and '[', because '[' itself lies in the final byte range.
    for (std::size_t j = 2; j < s.size(); ++j) {
        const auto c = static_cast<unsigned char>(s[j]);
        if (c >= 0x40 && c <= 0x7E) return j + 1;
        if (c < 0x20) return 0;
    }
    return 0;
}

// Needs a complete sequence of at least three bytes, as csi_length measures it, or the size - 3
// below would wrap.
void take_csi(TerminalReplies& replies, std::string_view sequence) {
    const char final_byte = sequence.back();
    const std::string_view parameters = sequence.substr(2, sequence.size() - 3);
    if (final_byte == 'c' && parameters.starts_with('?')) {
        replies.answered = true;
        const auto values = numbers(parameters.substr(1));
        for (std::size_t i = 1; i < values.size(); ++i) {
            if (values[i] == 4) replies.sixel = true;
        }
        return;
    }
    if (final_byte == 't') {
        const auto values = numbers(parameters);
        // Height comes before width. Any other 't' sequence falls through to typed.
        if (values.size() == 3 && values[0] == 4) {
            replies.pixel_height = values[1];
            replies.pixel_width = values[2];
            return;
        }
    }
    replies.typed += sequence;  // a key's sequence
}

}  // namespace

std::string probe_queries(bool ask_pixel_size) {
    std::string queries(kitty_query);
    if (ask_pixel_size) queries += pixel_size_query;
    queries += da1_query;
    return queries;
}

TerminalReplies read_replies(std::string_view bytes) {
    TerminalReplies replies;
    std::size_t i = 0;
    while (i < bytes.size()) {
        const std::string_view rest = bytes.substr(i);
        if (rest.starts_with("\x1b_G")) {
            const std::size_t end = rest.find("\x1b\\");
            if (end != std::string_view::npos) {
                // The search stops at this reply's terminator, so a later OK cannot count for it.
                // A refusal is consumed too.
                if (rest.substr(0, end).find(";OK") != std::string_view::npos) replies.kitty_graphics = true;
                i += end + 2;
                continue;
            }
        } else if (rest.starts_with("\x1b[")) {
            if (const std::size_t length = csi_length(rest); length > 0) {
                take_csi(replies, rest.substr(0, length));
                i += length;
                continue;
            }
        }
        replies.typed += rest.front();
        ++i;
    }
    return replies;
}

TerminalReplies probe_terminal(int in_fd, int out_fd, bool ask_pixel_size, std::chrono::milliseconds timeout) {
    termios original{};
    if (::tcgetattr(in_fd, &original) != 0) return {};
    termios quiet = original;
    // No echo, no line editing, and Ctrl+C as a byte: the caller decides what it means.
    quiet.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ISIG | IEXTEN);
    // read returns at once with whatever is there, so waiting is left to wait_readable and its
    // deadline.
    quiet.c_cc[VMIN] = 0;
    quiet.c_cc[VTIME] = 0;
    if (::tcsetattr(in_fd, TCSANOW, &quiet) != 0) return {};

    const std::string queries = probe_queries(ask_pixel_size);
    std::string received;
    if (::write(out_fd, queries.data(), queries.size()) == static_cast<ssize_t>(queries.size())) {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        while (std::chrono::steady_clock::now() < deadline) {
            if (!wait_readable({in_fd}, deadline)) continue;  // a signal, or the deadline
            std::array<char, 512> buffer{};
            const ssize_t count = ::read(in_fd, buffer.data(), buffer.size());
            if (count <= 0) break;
            received.append(buffer.data(), static_cast<std::size_t>(count));
            // Parsed again from the start, since a reply may be split between two reads.
            if (read_replies(received).answered) break;
        }
    }
    ::tcsetattr(in_fd, TCSANOW, &original);
    return read_replies(received);
}

}  // namespace pc
