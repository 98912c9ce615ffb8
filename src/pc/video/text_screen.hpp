// SPDX-License-Identifier: MIT
// The text screen as a PC's video memory holds it: a grid of cells, each a code page 437
// character and an attribute (foreground in the low four bits, background in the high
// four), and the cursor. Data only: writing text is the teletype's, drawing it the monitor's.
#pragma once

#include <cassert>
#include <cstdint>
#include <vector>

namespace pc {

inline constexpr std::uint8_t light_grey_on_black = 0x07;

[[nodiscard]] constexpr std::uint8_t text_attribute(int foreground, int background) {
    return static_cast<std::uint8_t>(((background & 0x0F) << 4) | (foreground & 0x0F));
}
[[nodiscard]] constexpr int foreground_of(std::uint8_t attribute) { return attribute & 0x0F; }
[[nodiscard]] constexpr int background_of(std::uint8_t attribute) { return attribute >> 4; }

struct TextCell {
    std::uint8_t code = ' ';
    std::uint8_t attribute = light_grey_on_black;
    friend bool operator==(const TextCell&, const TextCell&) = default;
};

// Rows and columns count from 0 here; the screen run-time's 1-based places are its own.
struct TextPlace {
    int row = 0;
    int column = 0;
    friend bool operator==(const TextPlace&, const TextPlace&) = default;
};

class TextScreen {
public:
    static constexpr int standard_columns = 80;
    static constexpr int standard_rows = 25;

    TextScreen() : TextScreen(standard_columns, standard_rows) {}
    TextScreen(int columns, int rows) : columns_(columns), rows_(rows), cells_(std::size_t(columns) * rows) {}

    [[nodiscard]] int columns() const { return columns_; }
    [[nodiscard]] int rows() const { return rows_; }
    [[nodiscard]] bool contains(TextPlace place) const {
        return static_cast<unsigned>(place.row) < static_cast<unsigned>(rows_) &&
               static_cast<unsigned>(place.column) < static_cast<unsigned>(columns_);
    }
    [[nodiscard]] const TextCell& at(TextPlace place) const {
        assert(contains(place) && "text cell outside the screen");
        return cells_[index(place)];
    }
    void set(TextPlace place, TextCell cell) {
        assert(contains(place) && "text cell outside the screen");
        cells_[index(place)] = cell;
    }

    [[nodiscard]] TextPlace cursor() const { return cursor_; }
    void set_cursor(TextPlace place) { cursor_ = place; }

    // Every cell blank in `attribute`.
    void fill(std::uint8_t attribute);
    // Rows top+1 to bottom move up one; row `bottom` becomes blank in `attribute`.
    void scroll_up(int top, int bottom, std::uint8_t attribute);

    // True when no cell holds anything but a blank.
    [[nodiscard]] bool blank() const;

    friend bool operator==(const TextScreen&, const TextScreen&) = default;

private:
    [[nodiscard]] std::size_t index(TextPlace place) const {
        return std::size_t(place.row) * std::size_t(columns_) + std::size_t(place.column);
    }

    int columns_;
    int rows_;
    std::vector<TextCell> cells_;
    TextPlace cursor_;
};

}  // namespace pc
