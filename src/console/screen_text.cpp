// Teletype output on the framebuffer; scrolling moves the text rows up by one font height.
#include "console/screen_text.hpp"

#include <algorithm>

namespace console {
namespace {

constexpr std::uint8_t background = 0;
constexpr int tab_width = 8;

std::uint8_t foreground(const pc::VideoMode& mode) { return static_cast<std::uint8_t>(std::max(mode.colours() - 1, 1)); }

// Moves the text area up by one row of characters and blanks the row freed at its bottom.
void scroll_up(pc::Framebuffer& screen, const pc::VideoMode& mode) {
    const int cell_height = font_of(mode).height;
    const int area_height = std::min(mode.text_rows * cell_height, screen.height());
    for (int y = 0; y + cell_height < area_height; ++y) {
        const auto from = screen.row(y + cell_height);
        std::copy(from.begin(), from.end(), screen.row(y).begin());
    }
    for (int y = std::max(area_height - cell_height, 0); y < area_height; ++y) {
        std::fill(screen.row(y).begin(), screen.row(y).end(), background);
    }
}

}  // namespace

const pc::Font& font_of(const pc::VideoMode& mode) { return mode.font != nullptr ? *mode.font : pc::font_8x8(); }

void ScreenText::write(std::string_view text, pc::Framebuffer& screen, const pc::VideoMode& mode) {
    for (const char c : text) {
        switch (c) {
        case '\n': column_ = 0; new_line(screen, mode); break;
        case '\r': column_ = 0; break;
        case '\b': back(mode); break;
        case '\a': break;
        case '\t':
            do put(' ', screen, mode);
            while (column_ % tab_width != 0);
            break;
        default: put(static_cast<unsigned char>(c), screen, mode); break;
        }
    }
}

void ScreenText::put(unsigned char code, pc::Framebuffer& screen, const pc::VideoMode& mode) {
    const pc::Font& font = font_of(mode);
    pc::draw_glyph(screen, font, mode.cell_width, column_ * mode.cell_width, row_ * font.height, code,
                   foreground(mode), background);
    if (++column_ >= mode.text_columns) {
        column_ = 0;
        new_line(screen, mode);
    }
}

void ScreenText::new_line(pc::Framebuffer& screen, const pc::VideoMode& mode) {
    if (row_ + 1 < mode.text_rows) {
        ++row_;
    } else {
        scroll_up(screen, mode);
    }
}

// Erasing typed input may step back over a line that wrapped.
void ScreenText::back(const pc::VideoMode& mode) {
    if (column_ > 0) {
        --column_;
    } else if (row_ > 0) {
        --row_;
        column_ = mode.text_columns - 1;
    }
}

}  // namespace console
