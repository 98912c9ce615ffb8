// The screen-and-console run-time's state and operations: one instance per program,
// over the emulated PC. The operations programs call are the free functions of
// screen.hpp, on the current instance; tests make one of their own current, over a
// machine of their own.
#pragma once

#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

#include "pc/machine/current.hpp"
#include "pc/machine/machine.hpp"
#include "screen/error_report.hpp"
#include "screen/extended.hpp"
#include "screen/key_text.hpp"
#include "screen/screen_modes.hpp"

namespace screen {

class Runtime {
public:
    explicit Runtime(pc::Machine& machine);
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    void set_screen_mode(std::int16_t mode, const Place& where);
    void clear_screen();
    void set_window(float x1, float y1, float x2, float y2, std::int16_t y_down, const Place& where);
    // Modes 2 and 3 have no colour choice; the text mode takes the 16 text colours.
    void set_color(std::int16_t colour, Place where) {
        // One unsigned compare: a negative colour wraps to a large one.
        if (static_cast<unsigned>(colour) >= static_cast<unsigned>(colour_limit_)) [[unlikely]]
            fail(illegal_function_call, where);
        foreground_ = static_cast<std::uint8_t>(colour);
    }
    void locate_cursor(std::int16_t row, std::int16_t column, const Place& where);
    void print_line(std::string_view text);
    [[nodiscard]] float input_number(std::string_view prompt);
    // Inline: trivora takes one for every point.
    [[nodiscard]] float random_unit() {
        random_state_ = (random_state_ * 16598013u + 12820163u) & 0xFFFFFFu;
        return static_cast<float>(random_state_) / 16777216.0f;
    }
    [[noreturn]] void end_program();
    // A poll that waits for a key it can never get (the input ended) ends as a line read does.
    void end_if_no_key_can_come() {
        if (machine_.input_ended()) end_of_input();
    }
    // The run-time error report, then the end as `end_program`.
    [[noreturn]] [[gnu::cold]] void fail(std::string_view message, Place where);

    // The hot path: a window mapping in extended precision, a bounds check, a byte store.
    // One form for every window: (coordinate - origin) * scale, a rounding, the clip.
    void plot_point(float x, float y, Place where) {
        const std::int64_t column = window_position(x, column_origin_, column_scale_);
        const std::int64_t row = window_position(y, row_origin_, row_scale_);
        // Compared unsigned: a negative position, and INT64_MIN for a huge or NaN value,
        // fall outside with the positions past the edge. The text mode has no pixels (width
        // and height 0), so its refusal is found on that rare path too.
        if (static_cast<std::uint64_t>(column) >= static_cast<std::uint64_t>(width_) ||
            static_cast<std::uint64_t>(row) >= static_cast<std::uint64_t>(height_)) [[unlikely]] {
            if (mode_.number == text_mode_number) fail(illegal_function_call, where);
            graphics_column_ = column;
            graphics_row_ = row;
            return;
        }
        graphics_column_ = column;
        graphics_row_ = row;
        machine_.plot_inside(static_cast<std::size_t>(column), static_cast<std::size_t>(row), foreground_);
    }

    // Never waits: with an empty queue a load and a compare.
    [[nodiscard]] KeyText read_key() {
        const auto key = machine_.take_key();
        if (!key) return {};
        return KeyText(*key);
    }

    // ---- state, for tests and for the menu
    [[nodiscard]] int mode_number() const { return mode_.number; }
    [[nodiscard]] std::uint8_t foreground() const { return foreground_; }
    [[nodiscard]] int cursor_row() const { return machine_.text_cursor().row + 1; }
    [[nodiscard]] int cursor_column() const { return machine_.text_cursor().column + 1; }
    [[nodiscard]] bool has_window() const { return has_window_; }
    [[nodiscard]] double scale_x() const { return sx_; }
    [[nodiscard]] double scale_y() const { return sy_; }
    [[nodiscard]] std::int64_t graphics_column() const { return graphics_column_; }
    [[nodiscard]] std::int64_t graphics_row() const { return graphics_row_; }
    [[nodiscard]] pc::Machine& machine() { return machine_; }

private:
    [[nodiscard]] bool graphics() const { return mode_.number != text_mode_number; }
    [[nodiscard]] int text_rows() const { return mode_.video.text_rows; }
    [[nodiscard]] int text_columns() const { return mode_.video.text_columns; }
    [[nodiscard]] int window_bottom() const { return text_rows() - 1; }

    void enter_mode(ScreenMode mode);
    void set_text_style();
    void centre_graphics_position();
    [[nodiscard]] std::uint8_t text_colour() const;
    // Text at the cursor, wrapping at the 80th column; no line break after it.
    void write_text(std::string_view text);
    void line_break();
    [[nodiscard]] std::string read_line();
    // A line being typed as it stands on the screen now.
    struct LineEcho {
        pc::TextPlace start;    // where the line began
        std::uint64_t scrolls;  // the text window's scrolls when it began
        std::size_t drawn_length = 0;
        std::size_t drawn_cursor = 0;
    };
    void show_line_edit(const std::string& shown, std::size_t shown_cursor, LineEcho& echo);
    [[noreturn]] void end_of_input();

    pc::Machine& machine_;
    std::string module_name_;
    ScreenMode mode_;
    int width_ = 0;
    int height_ = 0;
    std::uint8_t foreground_ = 7;
    int colour_limit_ = 16;  // set_color takes 0 to this - 1; 0 where it is refused

    bool has_window_ = false;
    bool y_down_ = false;
    float x1_ = 0, y1_ = 0, x2_ = 0, y2_ = 0;
    double sx_ = 0, sy_ = 0;
    // What plot_point maps with. Without a window: origin 0, scale 1, which leaves the
    // coordinate as it is. With y going up the row is (y - y2) * -sy: negating both factors
    // of (y2 - y) * sy changes no bit of the product.
    float column_origin_ = 0, row_origin_ = 0;
    double column_scale_ = 1, row_scale_ = 1;

    std::int64_t graphics_column_ = 0;
    std::int64_t graphics_row_ = 0;
    std::uint32_t random_state_ = 0x50000;
};

// The run-time the free functions of screen.hpp work on: the program's, which its entry
// makes current, or a test's own.
[[nodiscard]] inline Runtime& current_runtime() { return pc::Current<Runtime>::get(); }

}  // namespace screen
