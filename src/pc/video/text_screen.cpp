// SPDX-License-Identifier: MIT
#include "pc/video/text_screen.hpp"

#include <algorithm>

namespace pc {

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
