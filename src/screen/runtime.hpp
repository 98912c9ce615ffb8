// SPDX-License-Identifier: MIT
// The screen-and-console run-time's state and operations: one instance per program,
// over the emulated PC. The operations programs call are the free functions of
// screen.hpp, on the current instance; tests make one of their own current, over a
// machine of their own.
#pragma once

#include <cassert>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

#include "pc/machine/current.hpp"
#include "pc/machine/machine.hpp"
#include "screen/error_report.hpp"
#include "screen/extended.hpp"
#include "screen/key_text.hpp"
#include "screen/point_state.hpp"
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
        assert_points_here();
        if (!points_.take_colour(colour)) [[unlikely]]
            fail(illegal_function_call, where);
    }
    void locate_cursor(std::int16_t row, std::int16_t column, const Place& where);
    void print_line(std::string_view text);
    [[nodiscard]] float input_number(std::string_view prompt);
    // Inline: trivora takes one for every point.
    [[nodiscard]] float random_unit() {
        assert_points_here();
        return points_.random_unit();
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
        assert_points_here();
        if (!points_.plot(machine_, x, y)) [[unlikely]]
            fail(illegal_function_call, where);
    }

    // ---- the state a drawing loop holds (PointDrawing), taken and given back whole
    [[nodiscard]] PointState take_points() {
        assert_points_here();
        points_held_ = true;
        return points_;
    }
    void give_back_points(const PointState& points) {
        points_ = points;
        points_held_ = false;
    }
    // The run-time error report of a drawing loop that holds the state: the report is
    // drawn in the loop's colour.
    [[noreturn]] [[gnu::cold]] void fail_holding(PointState points, std::string_view message, Place where);

    // Never waits: with an empty queue a load and a compare.
    [[nodiscard]] KeyText read_key() {
        const auto key = machine_.take_key();
        if (!key) return {};
        return KeyText(*key);
    }

    // ---- state, for tests and for the menu
    [[nodiscard]] int mode_number() const { return mode_.number; }
    [[nodiscard]] std::uint8_t foreground() const { return points_.foreground; }
    [[nodiscard]] int cursor_row() const { return machine_.text_cursor().row + 1; }
    [[nodiscard]] int cursor_column() const { return machine_.text_cursor().column + 1; }
    [[nodiscard]] bool has_window() const { return has_window_; }
    [[nodiscard]] double scale_x() const { return sx_; }
    [[nodiscard]] double scale_y() const { return sy_; }
    [[nodiscard]] std::int64_t graphics_column() const { return points_.graphics_column(); }
    [[nodiscard]] std::int64_t graphics_row() const { return points_.graphics_row(); }
    [[nodiscard]] pc::Machine& machine() { return machine_; }

private:
    [[nodiscard]] bool graphics() const { return mode_.number != text_mode_number; }
    [[nodiscard]] int text_rows() const { return mode_.video.text_rows; }
    [[nodiscard]] int text_columns() const { return mode_.video.text_columns; }
    [[nodiscard]] int window_bottom() const { return text_rows() - 1; }

    void enter_mode(Mode mode);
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
    // Misuse: the run-time's point calls while a drawing loop holds their state.
    void assert_points_here() const {
        assert(!points_held_ && "draw through the PointDrawing that holds the points until it ends");
    }

    pc::Machine& machine_;
    std::string module_name_;
    Mode mode_;
    PointState points_;
    bool points_held_ = false;

    bool has_window_ = false;
    bool y_down_ = false;
    float x1_ = 0, y1_ = 0, x2_ = 0, y2_ = 0;
    double sx_ = 0, sy_ = 0;
};

// A drawing loop's hold on the run-time's point state and the machine's pixel writes:
// taken when it starts, given back with give_back() when it ends. The copies are the
// loop's own, so the compiler keeps them in registers across the loop's calls. Its calls
// are the run-time's own. While it holds them the loop draws and checks keys through it
// alone; another run-time call that reports an error meanwhile shows it in the colour the
// loop started with. No destructor gives them back: a cleanup would put every call in the
// loop under an exception handler, which the WebAssembly build makes a call through
// JavaScript at every step. A hold never given back trips the run-time's or the machine's
// assertion at the next point call or key check in a Debug build.
class PointDrawing {
public:
    explicit PointDrawing(Runtime& runtime)
        : runtime_(runtime), points_(runtime.take_points()), writes_(runtime.machine().hold_writes()) {}
    PointDrawing(const PointDrawing&) = delete;
    PointDrawing& operator=(const PointDrawing&) = delete;
    // The end of the loop: the run-time draws with the loop's state from here on.
    void give_back() {
        runtime_.machine().give_back_writes(writes_);
        runtime_.give_back_points(points_);
    }

    [[nodiscard]] float random_unit() { return points_.random_unit(); }
    void set_color(std::int16_t colour, Place where = Place::current()) {
        if (!points_.take_colour(colour)) [[unlikely]]
            fail(runtime_, points_, writes_, where);
    }
    void plot_point(float x, float y, Place where = Place::current()) {
        if (!points_.plot(writes_, x, y)) [[unlikely]]
            fail(runtime_, points_, writes_, where);
    }
    // As read_key. A check that finds nothing needs no count of the points drawn; any
    // other is made with the writes given back, so that a key taken is known to come
    // after every point drawn before it.
    [[nodiscard]] KeyText read_key() {
        pc::Machine& machine = runtime_.machine();
        if (machine.quick_key_check_finds_nothing()) return {};
        machine.give_back_writes(writes_);
        KeyText key = runtime_.read_key();
        writes_ = machine.hold_writes();
        return key;
    }

private:
    // The state goes by value: a hold whose address escapes can no longer live in registers.
    [[noreturn]] [[gnu::cold]] static void fail(Runtime& runtime, PointState points, pc::Machine::HeldWrites writes,
                                                Place where) {
        runtime.machine().give_back_writes(writes);
        runtime.fail_holding(points, illegal_function_call, where);
    }

    Runtime& runtime_;
    PointState points_;
    pc::Machine::HeldWrites writes_;
};

// The run-time the free functions of screen.hpp work on: the program's, which its entry
// makes current, or a test's own.
[[nodiscard]] inline Runtime& current_runtime() { return pc::Current<Runtime>::get(); }

}  // namespace screen
