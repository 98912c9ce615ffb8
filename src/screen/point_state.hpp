// SPDX-License-Identifier: MIT
// What the run-time works on at every point: the random sequence's state, the window's
// mapping, the colour and the last point referenced, with the steps that read them. The
// run-time holds one; a drawing loop holds a copy of it for its length (PointDrawing).
#pragma once

#include <cstddef>
#include <cstdint>

#include "pc/machine/machine.hpp"
#include "screen/extended.hpp"

namespace screen {

struct PointState {
    std::uint32_t random_state = 0x50000;
    std::uint8_t foreground = 7;
    int colour_limit = 16;  // set_color takes 0 to this - 1; 0 where it is refused
    // The screen in pixels; 0 by 0 in the text mode, which has none.
    int width = 0;
    int height = 0;
    // The mapping: (coordinate - origin) * scale. Without a window origin 0 and scale 1,
    // which leave the coordinate as it is. With y going up the row is (y - y2) * -sy:
    // negating both factors of (y2 - y) * sy changes no bit of the product.
    float column_origin = 0, row_origin = 0;
    double column_scale = 1, row_scale = 1;
    // The last point referenced. After a point, the point itself: its pixel position is
    // worked out when asked, the same rounding as when it was drawn, so a drawing loop
    // keeps two singles and no positions. Otherwise (and before the mapping changes) the
    // position in pixels.
    bool last_is_point = false;
    float last_x = 0, last_y = 0;
    std::int64_t position_column = 0;
    std::int64_t position_row = 0;

    [[nodiscard]] float random_unit() {
        random_state = (random_state * 16598013u + 12820163u) & 0xFFFFFFu;
        return static_cast<float>(random_state) / 16777216.0f;
    }

    // False when the mode refuses the colour.
    [[nodiscard]] bool take_colour(std::int16_t colour) {
        // One unsigned compare: a negative colour wraps to a large one.
        if (static_cast<unsigned>(colour) >= static_cast<unsigned>(colour_limit)) return false;
        foreground = static_cast<std::uint8_t>(colour);
        return true;
    }

    [[nodiscard]] std::int64_t graphics_column() const {
        return last_is_point ? window_position(last_x, column_origin, column_scale) : position_column;
    }
    [[nodiscard]] std::int64_t graphics_row() const {
        return last_is_point ? window_position(last_y, row_origin, row_scale) : position_row;
    }
    void place_graphics_position(std::int64_t column, std::int64_t row) {
        last_is_point = false;
        position_column = column;
        position_row = row;
    }
    // Before the mapping changes: the last point's position as it was drawn.
    void settle_graphics_position() { place_graphics_position(graphics_column(), graphics_row()); }

    // The mapping, a bounds check, a byte store. False when the screen has no pixels.
    // `writes`: the machine's, or a drawing loop's hold on them (pc::Machine::HeldWrites).
    template <typename PixelWrites>
    [[nodiscard]] bool plot(PixelWrites& writes, float x, float y) {
        const std::int64_t column = window_position(x, column_origin, column_scale);
        const std::int64_t row = window_position(y, row_origin, row_scale);
        last_is_point = true;
        last_x = x;
        last_y = y;
        // Compared unsigned: a negative position, and INT64_MIN for a huge or NaN value,
        // fall outside with the positions past the edge. The text mode (0 by 0) is found
        // on that rare path too.
        if (static_cast<std::uint64_t>(column) >= static_cast<std::uint64_t>(width) ||
            static_cast<std::uint64_t>(row) >= static_cast<std::uint64_t>(height)) [[unlikely]] {
            return width != 0;
        }
        writes.plot_inside(static_cast<std::size_t>(column), static_cast<std::size_t>(row), foreground);
        return true;
    }
};

}  // namespace screen
