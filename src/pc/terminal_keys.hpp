// Turns the bytes a terminal sends in raw mode into PC keys: escape sequences (CSI, SS3,
// CSI n ~, with modifiers) become extended keys; unknown sequences are skipped whole.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "pc/key.hpp"

namespace pc {

struct TerminalInput {
    std::vector<Key> keys;
    bool interrupt = false;  // Ctrl+C was typed
};

class TerminalKeyParser {
public:
    // Feeds bytes; keys complete so far come out. An incomplete sequence waits for more.
    [[nodiscard]] TerminalInput feed(std::string_view bytes);
    // No more bytes came for a while: a pending lone Esc is the Esc key.
    [[nodiscard]] TerminalInput flush();
    [[nodiscard]] bool pending() const { return !pending_.empty(); }

private:
    void parse(TerminalInput& out, bool at_pause);
    std::string pending_;
    bool in_paste_ = false;
};

}  // namespace pc
