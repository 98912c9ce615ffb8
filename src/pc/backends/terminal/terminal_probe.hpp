// SPDX-License-Identifier: MIT
// Asks the terminal once what it can show: the kitty graphics query, DA1 (attribute 4 is
// sixel) and, when the window size gives no pixels, CSI 14 t. Replies are read here, in
// a short raw-mode window before the keyboard is read, so they never arrive as keys.
#pragma once

#include <chrono>
#include <string>
#include <string_view>

namespace pc {

struct TerminalReplies {
    bool answered = false;        // the DA1 reply came, so every earlier reply has too
    bool kitty_graphics = false;
    bool sixel = false;
    int pixel_width = 0;          // the text area, when CSI 14 t was answered
    int pixel_height = 0;
    std::string typed;            // bytes that were no reply: keys typed meanwhile
};

// The queries, DA1 last: terminals answer in order, so its reply ends the wait.
[[nodiscard]] std::string probe_queries(bool ask_pixel_size);
// Sorts replies from typed bytes.
[[nodiscard]] TerminalReplies read_replies(std::string_view bytes);
// Sends the queries to `out_fd` and reads the terminal `in_fd` without echo until the DA1
// reply or the timeout; the terminal's settings are put back as they were.
[[nodiscard]] TerminalReplies probe_terminal(int in_fd, int out_fd, bool ask_pixel_size,
                                             std::chrono::milliseconds timeout);

}  // namespace pc
