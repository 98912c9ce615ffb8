// SPDX-License-Identifier: MIT
// The one teletype every library writes text through, as the PC's video BIOS writes it:
// characters at the cursor, line feed, carriage return, backspace, tabs, scrolling at the
// bottom of the text window, clearing and cursor placing. It keeps the text cells; on a
// graphics screen it also draws each cell in the mode's font. Standard output is not its
// business: the machine mirrors text-mode writes there.
#pragma once

#include <optional>
#include <string_view>

#include "pc/video/font.hpp"
#include "pc/video/framebuffer.hpp"
#include "pc/video/text_screen.hpp"

namespace pc {

// Where text on a graphics screen is drawn as pixels.
struct GlyphCanvas {
    Framebuffer* screen = nullptr;
    const Font* font = nullptr;
    int cell_width = 8;
};

// When a line that reached the last column goes on on the next row: the BIOS moves the
// cursor there at once; a BASIC-style run-time only when the next character comes, so
// that a line of exactly the screen's width leaves no empty row behind.
enum class Wrap { at_once, before_next_character };

class Teletype {
public:
    Teletype() { reset(TextScreen::standard_columns, TextScreen::standard_rows, std::nullopt); }

    // A mode was set: a blank grid of this size, the cursor at the top left, the whole
    // grid as the text window, wrapping at once.
    void reset(int columns, int rows, std::optional<GlyphCanvas> canvas);
    // The rows a line feed at the bottom scrolls, from `top` to `bottom` (0-based).
    void set_window(int top, int bottom);
    void set_wrap(Wrap wrap) { wrap_ = wrap; }

    // Characters at the cursor. '\n' is a carriage return and a line feed, '\r' goes to
    // the left end, '\b' one cell back (over a wrap too), '\t' to the next multiple of 8,
    // '\a' is silent; every other byte is a glyph.
    void write(std::string_view text, std::uint8_t attribute);
    // A carriage return and a line feed; at the bottom of the window the window scrolls.
    void line_break(std::uint8_t attribute);
    void place_cursor(TextPlace place);
    // Back `cells` cells on the same row, never past its left end.
    void cursor_back(int cells);
    // Blanks from the cursor to the end of its row.
    void erase_to_line_end(std::uint8_t attribute);
    // Every cell blank, the cursor at the top left. Pixels of a graphics screen are the
    // caller's to clear.
    void clear(std::uint8_t attribute);
    // Every cell blank and the cursor where it is: the graphics screen was cleared under the text.
    void forget_cells();

    [[nodiscard]] const TextScreen& cells() const { return cells_; }
    [[nodiscard]] TextPlace cursor() const { return cells_.cursor(); }
    // How many times the text window scrolled, so that a line being typed can follow its text up.
    [[nodiscard]] std::uint64_t scrolls() const { return scrolls_; }

private:
    void put(std::uint8_t code, std::uint8_t attribute);
    void set_cell(TextPlace place, TextCell cell);
    void back_one();
    void scroll_window(std::uint8_t attribute);

    TextScreen cells_;
    std::optional<GlyphCanvas> canvas_;
    int window_top_ = 0;
    int window_bottom_ = TextScreen::standard_rows - 1;
    Wrap wrap_ = Wrap::at_once;
    std::uint64_t scrolls_ = 0;
};

}  // namespace pc
