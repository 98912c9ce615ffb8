// Key-down and text-input events of the window as PC keys. Characters come only from
// text input, so the keyboard layout, Shift and AltGr are the system's business.
#include "pc/backends/window/window_keys.hpp"

#include <algorithm>
#include <array>

namespace pc {
namespace {

// Code page 437 from 0x80 on, as Unicode.
constexpr std::array<char16_t, 128> cp437_upper_half{
    u'\u00C7', u'\u00FC', u'\u00E9', u'\u00E2', u'\u00E4', u'\u00E0', u'\u00E5', u'\u00E7',  // 80
    u'\u00EA', u'\u00EB', u'\u00E8', u'\u00EF', u'\u00EE', u'\u00EC', u'\u00C4', u'\u00C5',  // 88
    u'\u00C9', u'\u00E6', u'\u00C6', u'\u00F4', u'\u00F6', u'\u00F2', u'\u00FB', u'\u00F9',  // 90
    u'\u00FF', u'\u00D6', u'\u00DC', u'\u00A2', u'\u00A3', u'\u00A5', u'\u20A7', u'\u0192',  // 98
    u'\u00E1', u'\u00ED', u'\u00F3', u'\u00FA', u'\u00F1', u'\u00D1', u'\u00AA', u'\u00BA',  // A0
    u'\u00BF', u'\u2310', u'\u00AC', u'\u00BD', u'\u00BC', u'\u00A1', u'\u00AB', u'\u00BB',  // A8
    u'\u2591', u'\u2592', u'\u2593', u'\u2502', u'\u2524', u'\u2561', u'\u2562', u'\u2556',  // B0
    u'\u2555', u'\u2563', u'\u2551', u'\u2557', u'\u255D', u'\u255C', u'\u255B', u'\u2510',  // B8
    u'\u2514', u'\u2534', u'\u252C', u'\u251C', u'\u2500', u'\u253C', u'\u255E', u'\u255F',  // C0
    u'\u255A', u'\u2554', u'\u2569', u'\u2566', u'\u2560', u'\u2550', u'\u256C', u'\u2567',  // C8
    u'\u2568', u'\u2564', u'\u2565', u'\u2559', u'\u2558', u'\u2552', u'\u2553', u'\u256B',  // D0
    u'\u256A', u'\u2518', u'\u250C', u'\u2588', u'\u2584', u'\u258C', u'\u2590', u'\u2580',  // D8
    u'\u03B1', u'\u00DF', u'\u0393', u'\u03C0', u'\u03A3', u'\u03C3', u'\u00B5', u'\u03C4',  // E0
    u'\u03A6', u'\u0398', u'\u03A9', u'\u03B4', u'\u221E', u'\u03C6', u'\u03B5', u'\u2229',  // E8
    u'\u2261', u'\u00B1', u'\u2265', u'\u2264', u'\u2320', u'\u2321', u'\u00F7', u'\u2248',  // F0
    u'\u00B0', u'\u2219', u'\u00B7', u'\u221A', u'\u207F', u'\u00B2', u'\u25A0', u'\u00A0',  // F8
};

// Keys that type no text and have a PC scan code.
struct ExtendedKey {
    SDL_Keycode sdl;
    std::uint8_t scan;
};

constexpr std::array<ExtendedKey, 10> navigation_keys{{
    {SDLK_UP, scan::up},
    {SDLK_DOWN, scan::down},
    {SDLK_LEFT, scan::left},
    {SDLK_RIGHT, scan::right},
    {SDLK_HOME, scan::home},
    {SDLK_END, scan::end},
    {SDLK_PAGEUP, scan::page_up},
    {SDLK_PAGEDOWN, scan::page_down},
    {SDLK_INSERT, scan::insert},
    {SDLK_DELETE, scan::del},
}};

// With Num Lock off the keypad is a second set of navigation keys; with it on, digits
// arrive as text.
constexpr std::array<ExtendedKey, 10> keypad_navigation_keys{{
    {SDLK_KP_8, scan::up},
    {SDLK_KP_2, scan::down},
    {SDLK_KP_4, scan::left},
    {SDLK_KP_6, scan::right},
    {SDLK_KP_7, scan::home},
    {SDLK_KP_1, scan::end},
    {SDLK_KP_9, scan::page_up},
    {SDLK_KP_3, scan::page_down},
    {SDLK_KP_0, scan::insert},
    {SDLK_KP_PERIOD, scan::del},
}};

constexpr std::uint8_t shift_tab_scan = 0x0F;

KeyDown pc_key(Key key) { return {KeyDownAction::key, key}; }

std::optional<std::uint8_t> find_scan(const std::array<ExtendedKey, 10>& table, SDL_Keycode key) {
    const auto* found = std::find_if(table.begin(), table.end(), [key](const ExtendedKey& e) { return e.sdl == key; });
    if (found == table.end()) return std::nullopt;
    return found->scan;
}

bool is_enter(SDL_Keycode key) { return key == SDLK_RETURN || key == SDLK_KP_ENTER; }

// One UTF-8 sequence starting at `at`; nothing (and one byte consumed) when malformed.
std::optional<char32_t> decode_utf8(std::string_view text, std::size_t& at) {
    const auto lead = static_cast<unsigned char>(text[at++]);
    if (lead < 0x80) return lead;
    // Continuation bytes, the lead byte's payload mask and the smallest value not overlong.
    struct Form {
        unsigned char tag_mask, tag;
        int length;
        char32_t minimum;
    };
    constexpr std::array<Form, 3> forms{{{0xE0, 0xC0, 1, 0x80}, {0xF0, 0xE0, 2, 0x800}, {0xF8, 0xF0, 3, 0x10000}}};
    const auto* form = std::find_if(forms.begin(), forms.end(), [lead](const Form& f) { return (lead & f.tag_mask) == f.tag; });
    if (form == forms.end()) return std::nullopt;
    const int length = form->length;
    const char32_t minimum = form->minimum;
    char32_t value = lead & static_cast<unsigned char>(~form->tag_mask);
    if (text.size() - at < static_cast<std::size_t>(length)) return std::nullopt;
    for (int i = 0; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[at + i]);
        if ((next & 0xC0) != 0x80) return std::nullopt;
        value = (value << 6) | (next & 0x3Fu);
    }
    at += static_cast<std::size_t>(length);
    if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return std::nullopt;
    return value;
}

}  // namespace

KeyDown map_key_down(SDL_Keycode key, std::uint16_t modifiers) {
    const bool alt = (modifiers & KMOD_ALT) != 0;
    const bool ctrl = (modifiers & KMOD_CTRL) != 0;
    const bool shift = (modifiers & KMOD_SHIFT) != 0;
    const bool num_lock = (modifiers & KMOD_NUM) != 0;

    if (is_enter(key)) return alt ? KeyDown{KeyDownAction::toggle_full_screen, {}} : pc_key(enter_key);
    if (key == SDLK_PRINTSCREEN) return {KeyDownAction::print_screen, {}};
    if (key == SDLK_ESCAPE) return pc_key(escape_key);
    if (key == SDLK_BACKSPACE) return pc_key(backspace_key);
    if (key == SDLK_TAB) return pc_key(shift ? extended_key(shift_tab_scan) : tab_key);
    if (key >= SDLK_F1 && key <= SDLK_F10) return pc_key(extended_key(static_cast<std::uint8_t>(scan::f1 + (key - SDLK_F1))));
    if (auto scan_code = find_scan(navigation_keys, key)) return pc_key(extended_key(*scan_code));
    if (!num_lock) {
        if (auto scan_code = find_scan(keypad_navigation_keys, key)) return pc_key(extended_key(*scan_code));
    }
    // Ctrl with AltGr (seen as Ctrl+Alt on some systems) types a character instead.
    if (ctrl && !alt) {
        if (key >= SDLK_a && key <= SDLK_z) return pc_key(Key{static_cast<std::uint8_t>(key - SDLK_a + 1), 0});
        if (key == SDLK_2) return pc_key(byte_key(0));
    }
    return {};
}

std::optional<std::uint8_t> cp437_from_unicode(char32_t character) {
    if (character >= 0x20 && character < 0x7F) return static_cast<std::uint8_t>(character);
    if (character > 0xFFFF) return std::nullopt;
    const auto* found = std::find(cp437_upper_half.begin(), cp437_upper_half.end(), static_cast<char16_t>(character));
    if (found == cp437_upper_half.end()) return std::nullopt;
    return static_cast<std::uint8_t>(0x80 + (found - cp437_upper_half.begin()));
}

std::vector<Key> map_text_input(std::string_view utf8) {
    std::vector<Key> keys;
    for (std::size_t at = 0; at < utf8.size();) {
        const auto character = decode_utf8(utf8, at);
        if (!character) continue;
        if (const auto byte = cp437_from_unicode(*character)) keys.push_back(Key{*byte, 0});
    }
    return keys;
}

}  // namespace pc
