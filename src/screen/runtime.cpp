// SPDX-License-Identifier: MIT
// Screen modes, the world window, text on the terminal or drawn in the mode's font,
// number input, the random sequence, the end of the program and its error report.
#include "screen/runtime.hpp"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "pc/input/echo.hpp"
#include "screen/number_input.hpp"

namespace screen {
namespace {

Mode start_up_text_mode() {
    Mode mode;
    mode.number = text_mode_number;
    mode.video.text_rows = 25;
    mode.video.text_columns = 80;
    mode.default_foreground = 7;
    return mode;
}

constexpr auto report_pause = std::chrono::milliseconds(500);

}  // namespace

Runtime::Runtime(pc::Machine& machine)
    : machine_(machine), module_name_(module_name(machine.program_name())), mode_(start_up_text_mode()) {
    set_text_style();
}

// ---------------------------------------------------------------- modes and the window

void Runtime::set_screen_mode(std::int16_t mode, const Place& where) {
    if (mode == mode_.number) return;
    if (mode == text_mode_number) {
        machine_.set_text_mode();
        enter_mode(start_up_text_mode());
        return;
    }
    auto chosen = mode >= 0 && mode <= 255 ? graphics_mode_for(mode, machine_.adapter()) : std::nullopt;
    if (!chosen) fail(illegal_function_call, where);
    machine_.set_graphics_mode(chosen->video);
    enter_mode(std::move(*chosen));
}

void Runtime::enter_mode(Mode mode) {
    mode_ = std::move(mode);
    points_.width = mode_.video.width;
    points_.height = mode_.video.height;
    points_.foreground = mode_.default_foreground;
    points_.colour_limit = mode_.number == 2 || mode_.number == 3 ? 0 : graphics() ? mode_.video.colours() : 16;
    has_window_ = false;
    points_.column_origin = 0;
    points_.row_origin = 0;
    points_.column_scale = 1;
    points_.row_scale = 1;
    set_text_style();  // the mode change put the cursor home
    centre_graphics_position();
}

// Text scrolls in the window of rows 1 to rows - 1 and a full row wraps only when the
// next character comes; the mode change before put the teletype back to its own way.
void Runtime::set_text_style() {
    machine_.set_text_window(0, window_bottom() - 1);
    machine_.set_text_wrap(pc::Wrap::before_next_character);
}

void Runtime::centre_graphics_position() {
    points_.place_graphics_position(points_.width / 2, points_.height / 2);
}

void Runtime::clear_screen() {
    if (graphics()) {
        machine_.clear_graphics(0);
        machine_.place_cursor({0, 0});
    } else {
        machine_.clear_text(text_colour());
    }
    centre_graphics_position();
}

void Runtime::set_window(float x1, float y1, float x2, float y2, std::int16_t y_down, const Place& where) {
    if (!graphics() || x1 == x2 || y1 == y2) fail(illegal_function_call, where);
    x1_ = std::min(x1, x2);
    x2_ = std::max(x1, x2);
    y1_ = std::min(y1, y2);
    y2_ = std::max(y1, y2);
    y_down_ = y_down != 0;
    points_.settle_graphics_position();
    // Formed in extended precision, kept as the nearest double.
    sx_ = static_cast<double>(static_cast<Extended>(points_.width - 1) / (Extended{x2_} - x1_));
    sy_ = static_cast<double>(static_cast<Extended>(points_.height - 1) / (Extended{y2_} - y1_));
    has_window_ = true;
    points_.column_origin = x1_;
    points_.column_scale = sx_;
    points_.row_origin = y_down_ ? y1_ : y2_;
    points_.row_scale = y_down_ ? sy_ : -sy_;
}

void Runtime::locate_cursor(std::int16_t row, std::int16_t column, const Place& where) {
    if (row < 1 || row > window_bottom() || column < 1 || column > text_columns()) fail(illegal_function_call, where);
    machine_.place_cursor({row - 1, column - 1});
}

// ---------------------------------------------------------------- text

std::uint8_t Runtime::text_colour() const { return pc::text_attribute(points_.foreground, 0); }

void Runtime::print_line(std::string_view text) {
    write_text(text);
    line_break();
}

void Runtime::write_text(std::string_view text) { machine_.write_text(text, text_colour()); }

void Runtime::line_break() { machine_.line_break(text_colour()); }

// ---------------------------------------------------------------- number input

float Runtime::input_number(std::string_view prompt) {
    for (;;) {
        write_text(prompt);
        write_text("? ");
        const NumberAnswer answer = read_number_line(read_line());
        if (answer.verdict == NumberVerdict::number) return answer.value;
        line_break();
        if (answer.verdict == NumberVerdict::overflow) print_line(overflow_message);
        print_line("Redo from start");
    }
}

std::string Runtime::read_line() {
    LineEditor editor;
    LineEcho echo{machine_.text_cursor(), machine_.text_scrolls()};
    for (;;) {
        const auto key = machine_.wait_key();
        if (!key) end_of_input();
        if (editor.apply(*key) == LineEditor::Outcome::entered) break;
        const std::string shown = pc::echo_form(editor.text());
        const std::size_t shown_cursor = pc::echo_form(std::string_view(editor.text()).substr(0, editor.cursor())).size();
        show_line_edit(shown, shown_cursor, echo);
    }
    const std::string shown = pc::echo_form(editor.text());
    if (graphics()) {
        show_line_edit(shown, shown.size(), echo);
    } else {
        // A terminal has the line already and gets the cursor past its end; a pipe or a
        // file gets the finished line once, not the editing.
        machine_.cursor_back(static_cast<int>(echo.drawn_cursor));
        machine_.write_text(shown, text_colour());
        machine_.erase_to_line_end(text_colour());
    }
    line_break();
    return editor.text();
}

// Brings the echoed line up to date. On a graphics screen its cells are drawn again from
// where the line started (which scrolling may have moved up), blanks over what a shorter
// line left behind; in text mode the cursor moves back, the line is written again and the
// rest of the row erased, as a terminal does it.
void Runtime::show_line_edit(const std::string& shown, std::size_t shown_cursor, LineEcho& echo) {
    if (graphics()) {
        const int scrolled = static_cast<int>(machine_.text_scrolls() - echo.scrolls);
        machine_.place_cursor({echo.start.row - scrolled, echo.start.column});
        machine_.echo_text(shown, text_colour());
        const pc::TextPlace after = machine_.text_cursor();
        if (echo.drawn_length > shown.size()) {
            machine_.echo_text(std::string(echo.drawn_length - shown.size(), ' '), text_colour());
        }
        machine_.place_cursor(after);
    } else {
        machine_.cursor_back(static_cast<int>(echo.drawn_cursor));
        machine_.echo_text(shown, text_colour());
        machine_.erase_to_line_end(text_colour());
        machine_.cursor_back(static_cast<int>(shown.size() - shown_cursor));
    }
    echo.drawn_length = shown.size();
    echo.drawn_cursor = shown_cursor;
}

void Runtime::end_of_input() {
    // The message comes after the display and the terminal are handed back.
    if (graphics()) machine_.set_text_mode();
    const int status = machine_.finish(1);
    machine_.write_stderr(machine_.program_name() + ": input ended\n");
    std::exit(status == 0 ? 1 : status);
}

// ---------------------------------------------------------------- the end

void Runtime::fail_holding(PointState points, std::string_view message, Place where) {
    give_back_points(points);
    fail(message, where);
}

void Runtime::end_program() { machine_.end_in_text_mode(0); }

void Runtime::fail(std::string_view message, Place where) {
    line_break();
    print_line(error_line(message, module_name_, where));
    if (!machine_.input_or_output_redirected()) {
        line_break();
        write_text(hit_any_key);
        std::this_thread::sleep_for(report_pause);
        machine_.discard_keys();
        (void)machine_.wait_key();
        line_break();
    }
    // Status 1, not 0: a run that failed must not tell a calling script it succeeded.
    machine_.end_in_text_mode(1);
}

}  // namespace screen
