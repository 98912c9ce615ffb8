/*
 * Decodes a terminal's byte stream into keys. New bytes are added to pending_, and parse() works
 * from its front, removes what it has used and leaves an unfinished sequence for the next call.
 * feed() lets such a tail wait, while flush() has it settled at once, so a lone Esc comes out as a
 * key only there. Whether a paste is open is remembered between calls, as its start and end may
 * arrive far apart.
 */
#include "pc/terminal_keys.hpp"

#include <array>
#include <optional>

namespace pc {
namespace {

// Counted from the Esc. Without a limit, a sequence that never ends would hold back the keys typed
// after it.
constexpr std::size_t max_sequence_length = 32;

struct FinalKey {
    char final_byte;
    std::uint8_t scan;
};

// CSI <mods> A and SS3 A alike.
constexpr std::array<FinalKey, 10> letter_keys{{
    {'A', scan::up}, {'B', scan::down}, {'C', scan::right}, {'D', scan::left}, {'H', scan::home},
    {'F', scan::end}, {'P', scan::f1}, {'Q', scan::f1 + 1}, {'R', scan::f1 + 2}, {'S', scan::f1 + 3},
}};

struct TildeKey {
    int number;
    std::uint8_t scan;
};

// CSI n ~ as xterm, the Linux console and rxvt send them.
constexpr std::array<TildeKey, 18> tilde_keys{{
    {1, scan::home},       {2, scan::insert},     {3, scan::del},        {4, scan::end},
    {5, scan::page_up},    {6, scan::page_down},  {7, scan::home},       {8, scan::end},
    {11, scan::f1},        {12, scan::f1 + 1},    {13, scan::f1 + 2},    {14, scan::f1 + 3},
    {15, scan::f1 + 4},    {17, scan::f1 + 5},    {18, scan::f1 + 6},    {19, scan::f1 + 7},
    {20, scan::f1 + 8},    {21, scan::f1 + 9},
}};

std::optional<std::uint8_t> letter_scan(char final_byte) {
    for (const auto& entry : letter_keys) {
        if (entry.final_byte == final_byte) return entry.scan;
    }
    return std::nullopt;
}

std::optional<std::uint8_t> tilde_scan(int number) {
    for (const auto& entry : tilde_keys) {
        if (entry.number == number) return entry.scan;
    }
    return std::nullopt;
}

// The Linux console's F1-F5: CSI [ A .. CSI [ E.
std::optional<std::uint8_t> linux_function_scan(char final_byte) {
    // F1 to F10 have consecutive scan codes, so 'C' gives f1 + 2, which is F3.
    if (final_byte >= 'A' && final_byte <= 'E') return static_cast<std::uint8_t>(scan::f1 + (final_byte - 'A'));
    return std::nullopt;
}

Key plain_byte_key(unsigned char byte) {
    if (byte == '\r' || byte == '\n') return enter_key;
    // Many terminals send 0x7F for the Backspace key.
    if (byte == 0x7F) return backspace_key;
    return byte_key(byte);
}

int first_parameter(std::string_view parameters) {
    int value = 0;
    for (char c : parameters) {
        // Stops at the semicolon before a modifier: "3;5" gives 3, so Ctrl+Delete is read as
        // Delete. No digits give 0, which is in no table.
        if (c < '0' || c > '9') break;
        value = value * 10 + (c - '0');
        // Ends long before an int could overflow, and a value this large matches no entry.
        if (value > 9999) break;
    }
    return value;
}

}  // namespace

TerminalInput TerminalKeyParser::feed(std::string_view bytes) {
    // Joined to the bytes left over, so that a sequence split between two reads is seen whole.
    pending_.append(bytes);
    TerminalInput out;
    parse(out, false);
    return out;
}

TerminalInput TerminalKeyParser::flush() {
    TerminalInput out;
    parse(out, true);
    return out;
}

void TerminalKeyParser::parse(TerminalInput& out, bool at_pause) {
    std::size_t i = 0;
    const auto emit = [&out](Key key) { out.keys.push_back(key); };
    while (i < pending_.size()) {
        const auto byte = static_cast<unsigned char>(pending_[i]);
        if (in_paste_) {
            // Bracketed paste is typed text until ESC [ 201 ~.
            constexpr std::string_view paste_end = "\x1b[201~";
            if (pending_.compare(i, paste_end.size(), paste_end) == 0) {
                in_paste_ = false;
                i += paste_end.size();
                continue;
            }
            // Fewer than six bytes are left, so this Esc may begin the end marker. It waits for
            // the rest, unless the caller says that no more is coming.
            if (byte == 0x1B && pending_.size() - i < paste_end.size() && !at_pause) break;
            emit(plain_byte_key(byte));
            ++i;
            continue;
        }
        // Comes after the paste branch, so a 0x03 inside a paste is passed on as a key and
        // interrupts nothing.
        if (byte == 0x03) {
            out.interrupt = true;
            ++i;
            continue;
        }
        if (byte != 0x1B) {
            emit(plain_byte_key(byte));
            ++i;
            continue;
        }
        // An escape sequence, or a lone Esc.
        if (i + 1 >= pending_.size()) {
            // An Esc at the very end may be a key or the start of a sequence; only a pause decides
            // for the key.
            if (at_pause) {
                emit(escape_key);
                ++i;
            }
            break;
        }
        const char introducer = pending_[i + 1];
        if (introducer == 'O') {
            if (i + 2 >= pending_.size()) {
                if (!at_pause) break;
                // Only the Esc is used up here, so the O is read as a typed letter on the next
                // turn.
                emit(escape_key);
                ++i;
                continue;
            }
            // An unknown letter gives no key, but its three bytes are still skipped.
            if (auto code = letter_scan(pending_[i + 2])) emit(extended_key(*code));
            i += 3;
            continue;
        }
        if (introducer != '[') {
            // Alt+key arrives as ESC key: the PC had no such key, so the Esc stands alone.
            emit(escape_key);
            ++i;
            continue;
        }
        // CSI: parameter bytes 0x30-0x3F, intermediates 0x20-0x2F, one final byte 0x40-0x7E.
        std::size_t j = i + 2;
        bool linux_function = false;
        // The second bracket must be stepped over here: it lies in the range of final bytes and
        // would end the sequence before its letter.
        if (j < pending_.size() && pending_[j] == '[') {
            linux_function = true;
            ++j;
        }
        // Stops at a final byte, at a byte that cannot belong to a sequence, at the length limit
        // or at the end of the input; the tests below tell these apart.
        while (j < pending_.size() && j - i < max_sequence_length) {
            const auto c = static_cast<unsigned char>(pending_[j]);
            if (c >= 0x40 && c <= 0x7E) break;
            if (c < 0x20 || c > 0x7E) break;
            ++j;
        }
        if (j >= pending_.size()) {
            if (!at_pause && j - i < max_sequence_length) break;  // wait for the rest
            i = j;  // too long or cut off: dropped
            continue;
        }
        const auto final_byte = static_cast<unsigned char>(pending_[j]);
        // Also true when the length limit stopped the scan on a parameter byte.
        if (final_byte < 0x40 || final_byte > 0x7E) {
            // The stray byte may be a new Esc: in ESC [ 1 ESC [ A the first part is dropped and
            // the second still gives the up key.
            i = j;  // broken sequence: skip what was read, keep the stray byte
            continue;
        }
        // For ESC [ 3 ; 5 ~ at i = 0, j is 5 and this is the three characters "3;5". The view
        // stays valid because pending_ is not changed until the loop is over.
        const std::string_view parameters(pending_.data() + i + 2 + (linux_function ? 1 : 0),
                                          j - (i + 2 + (linux_function ? 1 : 0)));
        const char final_char = static_cast<char>(final_byte);
        std::optional<std::uint8_t> code;
        if (linux_function) {
            code = linux_function_scan(final_char);
        } else if (final_char == '~') {
            const int number = first_parameter(parameters);
            if (number == 200) {
                // The marker itself gives no key; the bytes after it go through the paste branch,
                // also in later calls.
                in_paste_ = true;
            } else {
                code = tilde_scan(number);
            }
        } else {
            code = letter_scan(final_char);
        }
        // Without a code the sequence is unknown, and it is passed over whole rather than typed as
        // letters.
        if (code) emit(extended_key(*code));
        i = j + 1;
    }
    // A break above left i at the Esc of the unfinished sequence, so that sequence stays for the
    // next call.
    pending_.erase(0, i);
}

}  // namespace pc
