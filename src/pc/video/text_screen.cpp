// SPDX-License-Identifier: MIT
#include "pc/video/text_screen.hpp"

#include <algorithm>

namespace pc {

// A loop of two-byte stores is not vectorised at -O2, and graphics programs clear the screen,
// and with it the cells, every frame: one cell, then copies of what is filled, doubling.
void TextScreen::fill(std::uint8_t attribute) {
    if (cells_.empty()) return;
    cells_.front() = {' ', attribute};
    for (std::size_t filled = 1; filled < cells_.size(); filled *= 2) {
        const std::size_t count = std::min(filled, cells_.size() - filled);
        std::copy_n(cells_.begin(), count, cells_.begin() + std::ptrdiff_t(filled));
    }
}

void TextScreen::scroll_up(int top, int bottom, std::uint8_t attribute) {
    top = std::max(top, 0);
    bottom = std::min(bottom, rows_ - 1);
    if (top > bottom) return;
    const auto row_start = [this](int row) { return cells_.begin() + std::ptrdiff_t(index({row, 0})); };
    std::copy(row_start(top + 1), row_start(bottom + 1), row_start(top));
    std::fill(row_start(bottom), row_start(bottom + 1), TextCell{' ', attribute});
}

bool TextScreen::blank() const {
    return std::all_of(cells_.begin(), cells_.end(), [](const TextCell& cell) { return cell.code == ' ' || cell.code == 0; });
}

}  // namespace pc
