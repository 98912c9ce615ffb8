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

#include "pc/key.hpp"

namespace pc {

struct TerminalInput {
    std::vector<Key> keys;
    bool interrupt = false;  // Ctrl+C was typed
    bool suspend = false;    // Ctrl+Z was typed: the job stops, as it would in cooked mode
    int recording_toggles = 0;  // F12 was typed: the viewer's key, never a PC key
    int pace_steps = 0;         // Ctrl+F12 less Ctrl+F11 typed: the viewer's pace keys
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
