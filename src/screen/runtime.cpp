// Screen modes, the world window, text on the terminal or drawn in the mode's font,
// number input, the random sequence, the end of the program and its error report.
#include "screen/runtime.hpp"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "pc/echo.hpp"
#include "pc/font.hpp"
#include "screen/number_input.hpp"

namespace screen {
namespace {

ScreenMode start_up_text_mode() {
    ScreenMode mode;
    mode.number = text_mode_number;
    mode.video.text_rows = 25;
    mode.video.text_columns = 80;
    mode.default_foreground = 7;
    return mode;
}

constexpr auto report_pause = std::chrono::milliseconds(500);

}  // namespace

Runtime::Runtime(pc::Machine& machine)
    : machine_(machine), module_name_(module_name(machine.program_name())), mode_(start_up_text_mode()) {}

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

void Runtime::enter_mode(ScreenMode mode) {
    mode_ = std::move(mode);
    width_ = mode_.video.width;
    height_ = mode_.video.height;
    foreground_ = mode_.default_foreground;
    colour_limit_ = mode_.number == 2 || mode_.number == 3 ? 0 : graphics() ? mode_.video.colours() : 16;
    has_window_ = false;
    column_origin_ = 0;
    row_origin_ = 0;
    column_scale_ = 1;
    row_scale_ = 1;
    home_cursor_and_centre();
}

void Runtime::home_cursor_and_centre() {
    cursor_row_ = 1;
    cursor_column_ = 1;
    graphics_column_ = width_ / 2;
    graphics_row_ = height_ / 2;
}

void Runtime::clear_screen() {
    if (graphics()) {
        machine_.screen().fill(0);
        machine_.count_pixel_write();
        machine_.mark_screen_changed();
    } else {
        write_terminal("\x1b[H\x1b[2J");
    }
    home_cursor_and_centre();
}

void Runtime::set_window(float x1, float y1, float x2, float y2, std::int16_t y_down, const Place& where) {
    if (!graphics() || x1 == x2 || y1 == y2) fail(illegal_function_call, where);
    x1_ = std::min(x1, x2);
    x2_ = std::max(x1, x2);
    y1_ = std::min(y1, y2);
    y2_ = std::max(y1, y2);
    y_down_ = y_down != 0;
    // Formed in extended precision, kept as the nearest double.
    sx_ = static_cast<double>(static_cast<Extended>(width_ - 1) / (Extended{x2_} - x1_));
    sy_ = static_cast<double>(static_cast<Extended>(height_ - 1) / (Extended{y2_} - y1_));
    has_window_ = true;
    column_origin_ = x1_;
    column_scale_ = sx_;
    row_origin_ = y_down_ ? y1_ : y2_;
    row_scale_ = y_down_ ? sy_ : -sy_;
}

void Runtime::locate_cursor(std::int16_t row, std::int16_t column, const Place& where) {
    if (row < 1 || row > window_bottom() || column < 1 || column > text_columns()) fail(illegal_function_call, where);
    cursor_row_ = row;
    cursor_column_ = column;
    write_terminal("\x1b[" + std::to_string(row) + ";" + std::to_string(column) + "H");
}

// ---------------------------------------------------------------- text

void Runtime::write_terminal(std::string_view text) {
    if (!graphics() && machine_.stdout_is_terminal()) machine_.write_stdout(text);
}

void Runtime::print_line(std::string_view text) {
    write_text(text);
    line_break();
}

void Runtime::write_text(std::string_view text) {
    if (!graphics()) {
        machine_.write_stdout(text);
        cursor_column_ = static_cast<int>((cursor_column_ - 1 + text.size()) % 80) + 1;
        return;
    }
    for (const char c : text) {
        if (cursor_column_ > text_columns()) line_break();
        draw_cell(cursor_row_, cursor_column_, static_cast<unsigned char>(c));
        ++cursor_column_;
    }
    machine_.mark_screen_changed();
}

void Runtime::line_break() {
    if (!graphics()) machine_.write_stdout("\n");
    cursor_column_ = 1;
    if (cursor_row_ < window_bottom()) {
        ++cursor_row_;
    } else {
        if (graphics()) scroll_text_window();
        cursor_row_ = window_bottom();
    }
}

void Runtime::draw_cell(int row, int column, unsigned char code) {
    const pc::Font& font = *mode_.video.font;
    const int cell = mode_.video.cell_width;
    pc::draw_glyph(machine_.screen(), font, cell, (column - 1) * cell, (row - 1) * font.height, code, foreground_, 0);
}

// Rows 1 to rows - 1 move up one text row; the freed bottom row is cleared to 0.
void Runtime::scroll_text_window() {
    auto& screen = machine_.screen();
    const int cell_height = mode_.video.font->height;
    const int bottom_line = std::min(window_bottom() * cell_height, screen.height());
    for (int y = 0; y + cell_height < bottom_line; ++y) {
        const auto from = screen.row(y + cell_height);
        std::copy(from.begin(), from.end(), screen.row(y).begin());
    }
    for (int y = std::max(0, bottom_line - cell_height); y < bottom_line; ++y) {
        const auto line = screen.row(y);
        std::fill(line.begin(), line.end(), std::uint8_t{0});
    }
    ++scroll_count_;
    machine_.mark_screen_changed();
}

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
    const int start_row = cursor_row_;
    const int start_column = cursor_column_;
    const std::uint64_t scrolls = scroll_count_;
    std::size_t drawn_length = 0;
    std::size_t drawn_cursor = 0;
    for (;;) {
        const auto key = machine_.wait_key();
        if (!key) end_of_input();
        if (editor.apply(*key) == LineEditor::Outcome::entered) break;
        const std::string shown = pc::echo_form(editor.text());
        const std::size_t shown_cursor = pc::echo_form(std::string_view(editor.text()).substr(0, editor.cursor())).size();
        show_line_edit(shown, shown_cursor, drawn_length, drawn_cursor, start_row - scrolled_since(scrolls), start_column);
    }
    const std::string shown = pc::echo_form(editor.text());
    if (graphics() || machine_.stdout_is_terminal()) {
        // Already on the screen: the cursor goes past its end.
        show_line_edit(shown, shown.size(), drawn_length, drawn_cursor, start_row - scrolled_since(scrolls), start_column);
    } else {
        // A pipe or a file gets the finished line once, not the editing.
        machine_.write_stdout(shown);
    }
    line_break();
    return editor.text();
}

// Brings the echoed line up to date: on the graphics screen by redrawing its cells, on a
// terminal by moving back, rewriting and erasing the rest.
void Runtime::show_line_edit(const std::string& shown, std::size_t shown_cursor, std::size_t& drawn_length,
                             std::size_t& drawn_cursor, int start_row, int start_column) {
    if (graphics()) {
        cursor_row_ = start_row;
        cursor_column_ = start_column;
        write_text(shown);
        // Blanks over what a shorter line left behind.
        const int row_after = cursor_row_;
        const int column_after = cursor_column_;
        if (drawn_length > shown.size()) write_text(std::string(drawn_length - shown.size(), ' '));
        cursor_row_ = row_after;
        cursor_column_ = column_after;
    } else if (machine_.stdout_is_terminal()) {
        std::string out;
        if (drawn_cursor > 0) out += "\x1b[" + std::to_string(drawn_cursor) + "D";
        out += shown;
        out += "\x1b[K";
        if (shown.size() > shown_cursor) out += "\x1b[" + std::to_string(shown.size() - shown_cursor) + "D";
        machine_.write_stdout(out);
    }
    drawn_length = shown.size();
    drawn_cursor = shown_cursor;
}

void Runtime::end_of_input() {
    // The message comes after the display and the terminal are handed back.
    if (graphics()) machine_.set_text_mode();
    const int status = machine_.finish(1);
    machine_.write_stderr(machine_.program_name() + ": input ended\n");
    std::exit(status == 0 ? 1 : status);
}

// ---------------------------------------------------------------- the end

void Runtime::end_program() {
    machine_.set_text_mode();
    machine_.exit(0);
}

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
    end_program();
}

}  // namespace screen
