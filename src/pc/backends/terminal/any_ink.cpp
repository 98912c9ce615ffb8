// SPDX-License-Identifier: MIT
#include "pc/backends/terminal/any_ink.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

namespace pc {
namespace {

// Each target pixel covers a range of source columns and a range of source rows. The ranges are
// worked out once per axis; reduce_any_ink then counts the lit colours in the rectangle where two
// of them meet and writes the winner. One counting table serves all target pixels, so each pixel
// has to leave it zeroed for the next.
struct Span {
    int begin, end;
};

// Source pixels [begin, end) under each target pixel; never empty, so growing repeats pixels.
std::vector<Span> spans(int source, int target) {
    std::vector<Span> result(static_cast<std::size_t>(target));
    for (int i = 0; i < target; ++i) {
        const int begin = static_cast<int>(std::int64_t(i) * source / target);
        // Shrinking 5 to 2 gives [0,2) and [2,5), with no pixel skipped. Growing 2 to 4 gives the
        // ends 0, 1, 1, 2 for the begins 0, 0, 1, 1, and the max below widens the empty ranges to
        // one pixel.
        const int end = static_cast<int>(std::int64_t(i + 1) * source / target);
        result[i] = {begin, std::max(end, begin + 1)};
    }
    return result;
}

}  // namespace

Framebuffer reduce_any_ink(const Framebuffer& screen, int width, int height) {
    Framebuffer result(width, height);
    // Without this, the ranges would point at pixel 0 of a screen that has none.
    if (screen.width() == 0 || screen.height() == 0) return result;
    const auto columns = spans(screen.width(), width);
    const auto rows = spans(screen.height(), height);
    std::array<std::uint32_t, 256> counts{};
    std::vector<std::uint8_t> seen;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            for (int sy = rows[y].begin; sy < rows[y].end; ++sy) {
                const auto row = screen.row(sy);
                for (int sx = columns[x].begin; sx < columns[x].end; ++sx) {
                    const std::uint8_t colour = row[sx];
                    if (colour == 0) continue;
                    // The first hit lists the colour once, so choosing and clearing visit only
                    // colours found here, not all 256.
                    if (counts[colour]++ == 0) seen.push_back(colour);
                }
            }
            // The colour most pixels have; a tie goes to the lower colour number.
            std::uint8_t best = 0;
            std::uint32_t best_count = 0;
            for (std::uint8_t colour : seen) {
                if (counts[colour] > best_count || (counts[colour] == best_count && colour < best)) {
                    best = colour;
                    best_count = counts[colour];
                }
                counts[colour] = 0;
            }
            seen.clear();
            result.set(x, y, best);
        }
    }
    return result;
}

}  // namespace pc
