// SPDX-License-Identifier: MIT
// Turns the bytes a terminal sends in raw mode into PC keys: escape sequences (CSI, SS3,
// CSI n ~, with xterm and rxvt modifiers) become extended keys through tables; a bracketed
// paste is typed text; replies and unknown sequences are skipped whole. No I/O here.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pc/input/key.hpp"
#include "pc/input/viewer_commands.hpp"

namespace pc {

struct TerminalInput {
    std::vector<Key> keys;
    ViewerCommands commands;  // Ctrl+C (an interrupt), F12 and Ctrl+F11/F12: the viewer's keys, never a PC's
    bool suspend = false;     // Ctrl+Z was typed: the job stops, as it would in cooked mode
};

class TerminalKeyParser {
public:
    using Clock = std::chrono::steady_clock;
    // An Esc followed by this much silence was the Esc key, not the start of a sequence.
    static constexpr auto escape_pause = std::chrono::milliseconds(40);

    // Feeds bytes that arrived at `now`; keys complete so far come out. An incomplete
    // sequence waits for more.
    [[nodiscard]] TerminalInput feed(std::string_view bytes, Clock::time_point now);
    // Nothing arrived at `now`: bytes that have waited `escape_pause` for the rest of a
    // sequence are taken as typed (a lone Esc is the Esc key).
    [[nodiscard]] TerminalInput idle(Clock::time_point now);
    // The same at once, whatever the time (the input ended).
    [[nodiscard]] TerminalInput flush();
    [[nodiscard]] bool pending() const { return !pending_.empty(); }
    // When idle() will take the waiting bytes as typed, if any wait.
    [[nodiscard]] std::optional<Clock::time_point> pause_deadline() const;

private:
    void parse(TerminalInput& out, bool at_pause);
    bool parse_paste(TerminalInput& out, std::size_t& i, bool at_pause);

    std::string pending_;
    Clock::time_point last_arrival_{};
    bool in_paste_ = false;
    bool paste_after_cr_ = false;
};

}  // namespace pc
