// SPDX-License-Identifier: MIT
#include "pc/input/terminal_keys.hpp"

#include <array>

namespace pc {
namespace {

// A sequence longer than this without its final byte is dropped, so a stray Esc cannot
// swallow what is typed after it.
constexpr std::size_t max_sequence_length = 32;
// Operating-system strings (a kitty graphics reply, an OSC reply) may run longer.
constexpr std::size_t max_string_length = 512;

// Modifier bits as xterm counts them in "CSI 1 ; 1+bits X": the PC's own (key.hpp).
constexpr std::uint8_t none = 0;
constexpr std::uint8_t shift = modifier::shift;
constexpr std::uint8_t alt = modifier::alt;
constexpr std::uint8_t ctrl = modifier::ctrl;

struct FinalKey {
    char final_byte;
    Key key;
    std::uint8_t implied = none;  // rxvt says the modifier in the final byte
};

constexpr Key ext(std::uint8_t code) { return extended_key(code); }
constexpr Key ext_offset(std::uint8_t code, int offset) { return extended_key(static_cast<std::uint8_t>(code + offset)); }

// CSI [1 ; mods] X: xterm, VT220, tmux, rxvt's shifted arrows.
constexpr std::array<FinalKey, 16> csi_letter_keys{{
    {'A', ext(scan::up)},       {'B', ext(scan::down)},     {'C', ext(scan::right)},
    {'D', ext(scan::left)},     {'H', ext(scan::home)},     {'F', ext(scan::end)},
    {'P', ext(scan::f1)},       {'Q', ext_offset(scan::f1, 1)}, {'R', ext_offset(scan::f1, 2)},
    {'S', ext_offset(scan::f1, 3)}, {'Z', ext(scan::shift_tab)},
    {'a', ext(scan::up), shift}, {'b', ext(scan::down), shift}, {'c', ext(scan::right), shift},
    {'d', ext(scan::left), shift}, {'G', Key{'5', 0}},  // the keypad's middle key (Linux console)
}};

// SS3 [mods] X: application cursor keys, VT100 F1-F4, the application keypad, rxvt's
// Ctrl+arrows.
constexpr std::array<FinalKey, 31> ss3_keys{{
    {'A', ext(scan::up)},   {'B', ext(scan::down)}, {'C', ext(scan::right)}, {'D', ext(scan::left)},
    {'H', ext(scan::home)}, {'F', ext(scan::end)},  {'P', ext(scan::f1)},    {'Q', ext_offset(scan::f1, 1)},
    {'R', ext_offset(scan::f1, 2)}, {'S', ext_offset(scan::f1, 3)}, {'M', enter_key},
    {'a', ext(scan::up), ctrl}, {'b', ext(scan::down), ctrl}, {'c', ext(scan::right), ctrl},
    {'d', ext(scan::left), ctrl},
    {'j', Key{'*', 0}}, {'k', Key{'+', 0}}, {'l', Key{',', 0}}, {'m', Key{'-', 0}}, {'n', Key{'.', 0}},
    {'o', Key{'/', 0}}, {'p', Key{'0', 0}}, {'q', Key{'1', 0}}, {'r', Key{'2', 0}}, {'s', Key{'3', 0}},
    {'t', Key{'4', 0}}, {'u', Key{'5', 0}}, {'v', Key{'6', 0}}, {'w', Key{'7', 0}}, {'x', Key{'8', 0}},
    {'y', Key{'9', 0}},
}};

// The Linux console's F1-F5: CSI [ A .. CSI [ E.
constexpr std::array<FinalKey, 5> linux_function_keys{{
    {'A', ext(scan::f1)}, {'B', ext_offset(scan::f1, 1)}, {'C', ext_offset(scan::f1, 2)},
    {'D', ext_offset(scan::f1, 3)}, {'E', ext_offset(scan::f1, 4)},
}};

struct NumberKey {
    int number;
    Key key;
    std::uint8_t implied = none;
};

// CSI n ~ as xterm, VT220, the Linux console and rxvt send them. rxvt sends Shift+F3..F10
// as the VT220's F13..F20; 23 and 24 (F11, F12) have no key on the PC these programs knew
// (F12 is the viewer's, below).
constexpr std::array<NumberKey, 26> numbered_keys{{
    {1, ext(scan::home)},  {2, ext(scan::insert)}, {3, ext(scan::del)},      {4, ext(scan::end)},
    {5, ext(scan::page_up)}, {6, ext(scan::page_down)}, {7, ext(scan::home)}, {8, ext(scan::end)},
    {11, ext(scan::f1)},   {12, ext_offset(scan::f1, 1)}, {13, ext_offset(scan::f1, 2)},
    {14, ext_offset(scan::f1, 3)}, {15, ext_offset(scan::f1, 4)}, {17, ext_offset(scan::f1, 5)},
    {18, ext_offset(scan::f1, 6)}, {19, ext_offset(scan::f1, 7)}, {20, ext_offset(scan::f1, 8)},
    {21, ext_offset(scan::f1, 9)},
    {25, ext_offset(scan::f1, 2), shift}, {26, ext_offset(scan::f1, 3), shift},
    {28, ext_offset(scan::f1, 4), shift}, {29, ext_offset(scan::f1, 5), shift},
    {31, ext_offset(scan::f1, 6), shift}, {32, ext_offset(scan::f1, 7), shift},
    {33, ext_offset(scan::f1, 8), shift}, {34, ext_offset(scan::f1, 9), shift},
}};

// rxvt's final bytes after a number: the modifier they stand for.
struct NumberFinal {
    char final_byte;
    std::uint8_t implied;
};
constexpr std::array<NumberFinal, 4> number_finals{{{'~', none}, {'$', shift}, {'^', ctrl}, {'@', ctrl | shift}}};

// Sequence introducers after Esc that open a string ended by ST or BEL.
constexpr std::array<char, 2> string_introducers{{'_', ']'}};

constexpr std::string_view paste_end = "\x1b[201~";

template <std::size_t N>
const FinalKey* find_final(const std::array<FinalKey, N>& table, char final_byte) {
    for (const auto& entry : table) {
        if (entry.final_byte == final_byte) return &entry;
    }
    return nullptr;
}

// The numbers of "n ; m": absent ones are 0; digits beyond four are ignored.
struct Parameters {
    std::array<int, 2> values{};
    int count = 0;
    bool private_marker = false;  // '<' '=' '>' '?': replies and mouse reports, never keys
};

Parameters read_parameters(std::string_view text) {
    Parameters parameters;
    if (!text.empty() && text.front() >= '<' && text.front() <= '?') parameters.private_marker = true;
    std::size_t index = 0;
    bool seen = false;
    for (char c : text) {
        if (c == ';') {
            ++index;
            continue;
        }
        if (c < '0' || c > '9' || index >= parameters.values.size()) continue;
        int& value = parameters.values[index];
        if (value < 10000) value = value * 10 + (c - '0');
        seen = true;
        parameters.count = static_cast<int>(index) + 1;
    }
    if (!seen) parameters.count = 0;
    return parameters;
}

// xterm's modifier parameter is 1 + the bits.
std::uint8_t modifier_bits(int parameter) {
    return parameter > 1 ? static_cast<std::uint8_t>((parameter - 1) & (shift | alt | ctrl)) : std::uint8_t{none};
}

enum class Match { complete, incomplete, not_a_sequence };

struct Sequence {
    Match match = Match::not_a_sequence;
    std::size_t length = 0;
    std::optional<Key> key;
    bool starts_paste = false;
    bool toggles_recording = false;
    int pace_step = 0;  // Ctrl+F11 (-1) or Ctrl+F12 (+1): the viewer's pace keys
};

Sequence complete(std::size_t length, std::optional<Key> key = std::nullopt) {
    return Sequence{Match::complete, length, key, false, false};
}

Sequence incomplete() { return Sequence{Match::incomplete, 0, std::nullopt, false, false}; }
Sequence not_a_sequence() { return Sequence{Match::not_a_sequence, 0, std::nullopt, false, false}; }
Sequence starts_paste(std::size_t length) { return Sequence{Match::complete, length, std::nullopt, true, false}; }
Sequence toggles_recording(std::size_t length) { return Sequence{Match::complete, length, std::nullopt, false, true}; }
Sequence steps_pace(std::size_t length, int step) {
    return Sequence{Match::complete, length, std::nullopt, false, false, step};
}

// F12 is CSI 24 ~ on xterm, VTE, the Linux console and rxvt (24 $ and 24 ^ with Shift or
// Ctrl there): the viewer's recording key, in its forms without Ctrl. With Ctrl, F11 (23)
// and F12 step the pace down and up.
constexpr int f11_number = 23;
constexpr int f12_number = 24;

bool is_final(unsigned char c) { return c >= 0x40 && c <= 0x7E; }

std::optional<Key> numbered_key(const Parameters& parameters, std::uint8_t implied) {
    for (const auto& entry : numbered_keys) {
        if (entry.number != parameters.values[0]) continue;
        return with_modifiers(entry.key, static_cast<std::uint8_t>(entry.implied | implied | modifier_bits(parameters.values[1])));
    }
    return std::nullopt;
}

Sequence match_csi(std::string_view s) {
    if (s.size() < 3) return incomplete();
    if (s[2] == '[') {
        if (s.size() < 4) return incomplete();
        const FinalKey* entry = find_final(linux_function_keys, s[3]);
        return complete(4, entry ? std::optional<Key>(entry->key) : std::nullopt);
    }
    std::size_t j = 2;
    for (; j < s.size() && j < max_sequence_length; ++j) {
        const auto c = static_cast<unsigned char>(s[j]);
        if (is_final(c)) break;
        // rxvt's Shift form "CSI n $" ends where a standard intermediate would not.
        if (c == '$' && j > 2 && s[2] >= '0' && s[2] <= '9') break;
        if (c < 0x20 || c > 0x3F) return complete(j);  // broken off by a stray byte, which is kept
    }
    if (j >= max_sequence_length) return complete(j);
    if (j >= s.size()) return incomplete();
    const char final_byte = s[j];
    const Parameters parameters = read_parameters(s.substr(2, j - 2));
    if (parameters.private_marker) return complete(j + 1);
    for (const auto& [number_final, implied] : number_finals) {
        if (final_byte != number_final) continue;
        if (final_byte == '~' && parameters.values[0] == 200) return starts_paste(j + 1);
        const bool ctrl_held = ((implied | modifier_bits(parameters.values[1])) & ctrl) != 0;
        if (ctrl_held && parameters.values[0] == f11_number) return steps_pace(j + 1, -1);
        if (ctrl_held && parameters.values[0] == f12_number) return steps_pace(j + 1, 1);
        if (parameters.values[0] == f12_number) return toggles_recording(j + 1);
        return complete(j + 1, numbered_key(parameters, implied));
    }
    const FinalKey* entry = find_final(csi_letter_keys, final_byte);
    if (entry == nullptr) return complete(j + 1);
    return complete(j + 1, with_modifiers(entry->key, static_cast<std::uint8_t>(entry->implied | modifier_bits(parameters.values[1]))));
}

Sequence match_ss3(std::string_view s) {
    std::size_t j = 2;
    while (j < s.size() && j < max_sequence_length && ((s[j] >= '0' && s[j] <= '9') || s[j] == ';')) ++j;
    if (j >= max_sequence_length) return complete(j);
    if (j >= s.size()) return incomplete();
    if (!is_final(static_cast<unsigned char>(s[j]))) return not_a_sequence();
    const FinalKey* entry = find_final(ss3_keys, s[j]);
    if (entry == nullptr) return complete(j + 1);
    // Some terminals put the modifier straight after SS3 ("ESC O 5 A"): the last number.
    const Parameters parameters = read_parameters(s.substr(2, j - 2));
    const int modifier = parameters.count > 0 ? parameters.values[parameters.count - 1] : 0;
    return complete(j + 1, with_modifiers(entry->key, static_cast<std::uint8_t>(entry->implied | modifier_bits(modifier))));
}

// ESC _ ... ST and ESC ] ... ST or BEL: replies to queries, never keys.
Sequence match_string(std::string_view s) {
    for (std::size_t j = 2; j < s.size() && j < max_string_length; ++j) {
        if (s[j] == '\a') return complete(j + 1);
        if (s[j] == '\x1b') {
            if (j + 1 >= s.size()) return incomplete();
            return complete(s[j + 1] == '\\' ? j + 2 : j);
        }
    }
    if (s.size() >= max_string_length) return complete(max_string_length);
    return incomplete();
}

// `s` starts with Esc.
Sequence match_sequence(std::string_view s) {
    if (s.size() < 2) return incomplete();
    if (s[1] == '[') return match_csi(s);
    if (s[1] == 'O') return match_ss3(s);
    for (char introducer : string_introducers) {
        if (s[1] == introducer) return match_string(s);
    }
    // Alt+key arrives as Esc then the key: the PC had no such key, so the Esc stands alone.
    return not_a_sequence();
}

Key plain_byte_key(unsigned char byte) {
    if (byte == '\r' || byte == '\n') return enter_key;
    if (byte == 0x7F) return backspace_key;
    return byte_key(byte);
}

}  // namespace

TerminalInput TerminalKeyParser::feed(std::string_view bytes, Clock::time_point now) {
    pending_.append(bytes);
    last_arrival_ = now;
    TerminalInput out;
    parse(out, false);
    return out;
}

TerminalInput TerminalKeyParser::idle(Clock::time_point now) {
    TerminalInput out;
    if (!pending_.empty() && now - last_arrival_ >= escape_pause) parse(out, true);
    return out;
}

TerminalInput TerminalKeyParser::flush() {
    TerminalInput out;
    parse(out, true);
    return out;
}

std::optional<TerminalKeyParser::Clock::time_point> TerminalKeyParser::pause_deadline() const {
    if (pending_.empty()) return std::nullopt;
    return last_arrival_ + escape_pause;
}

// Pasted text is typed as it stands until the end marker; CR LF is one Enter and Ctrl+C
// is a character, not an interrupt. Returns false to wait for more bytes.
bool TerminalKeyParser::parse_paste(TerminalInput& out, std::size_t& i, bool at_pause) {
    const std::string_view rest = std::string_view(pending_).substr(i);
    if (rest.starts_with(paste_end)) {
        in_paste_ = false;
        i += paste_end.size();
        return true;
    }
    if (!at_pause && rest.size() < paste_end.size() && paste_end.starts_with(rest)) return false;
    const auto byte = static_cast<unsigned char>(rest.front());
    const bool after_cr = paste_after_cr_;
    paste_after_cr_ = byte == '\r';
    if (!(byte == '\n' && after_cr)) out.keys.push_back(plain_byte_key(byte));
    ++i;
    return true;
}

void TerminalKeyParser::parse(TerminalInput& out, bool at_pause) {
    std::size_t i = 0;
    while (i < pending_.size()) {
        if (in_paste_) {
            if (!parse_paste(out, i, at_pause)) break;
            continue;
        }
        const auto byte = static_cast<unsigned char>(pending_[i]);
        if (byte == 0x03 || byte == 0x1A) {
            if (byte == 0x03) {
                ++out.commands.interrupts;
            } else {
                out.suspend = true;
            }
            ++i;
            continue;
        }
        if (byte != 0x1B) {
            out.keys.push_back(plain_byte_key(byte));
            ++i;
            continue;
        }
        const Sequence sequence = match_sequence(std::string_view(pending_).substr(i));
        if (sequence.match == Match::incomplete && !at_pause) break;
        if (sequence.match != Match::complete) {
            // A lone Esc, or Esc and bytes that did not become a sequence: typed as they stand.
            out.keys.push_back(escape_key);
            ++i;
            continue;
        }
        if (sequence.key) out.keys.push_back(*sequence.key);
        if (sequence.toggles_recording) ++out.commands.recording_toggles;
        out.commands.pace_steps += sequence.pace_step;
        if (sequence.starts_paste) {
            in_paste_ = true;
            paste_after_cr_ = false;
        }
        i += sequence.length;
    }
    pending_.erase(0, i);
}

}  // namespace pc
