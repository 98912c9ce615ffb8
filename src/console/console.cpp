// SPDX-License-Identifier: MIT
// The console on the emulated PC: where text goes, how a line is read, and the keys.
#include "console/console.hpp"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <vector>

#include "console/line_editor.hpp"
#include "pc/machine/current.hpp"

namespace console {
namespace {

// Light grey on black in text mode; on a graphics screen the mode's highest colour.
std::uint8_t text_colour(const pc::Machine& machine) {
    if (!machine.in_graphics_mode()) return pc::light_grey_on_black;
    return pc::text_attribute(std::max(machine.mode().colours() - 1, 1), 0);
}

Console& current() { return pc::Current<Console>::get(); }

}  // namespace

Console::Console(pc::Machine& machine)
    : machine_(machine), input_([this] { return read_line(); }, [this] { flush(); }) {}

void Console::write(std::string_view text) { machine_.write_standard_output(text, text_colour(machine_)); }

void Console::flush() { machine_.flush_standard_output(); }

std::optional<std::string> Console::read_line() {
    // Each key says whether it came from a pipe or a file, where it is not echoed.
    LineEditor editor;
    std::string shown;
    for (;;) {
        const auto key = machine_.wait_key();
        if (!key) {
            if (editor.line().empty()) return std::nullopt;
            return editor.release();  // the last line had no Enter
        }
        shown.clear();
        const bool done = editor.take(*key, shown);
        if (!shown.empty()) machine_.echo_console_text(shown, text_colour(machine_));
        if (done) return editor.release();
    }
}

int Console::getch() {
    if (pending_scan_) {
        const int scan = *pending_scan_;
        pending_scan_.reset();
        return scan;
    }
    const auto key = machine_.wait_key();
    if (!key) return -1;
    if (key->extended()) {
        pending_scan_ = key->scan;
        return 0;
    }
    return key->code;
}

int Console::kbhit() { return pending_scan_ || machine_.key_waiting() ? 1 : 0; }

void Console::exit(int status) {
    flush();
    machine_.exit(status);
}

// ---------------------------------------------------------------- as the programs call it

OutputStream cout;
CurrentInput cin;

OutputStream& OutputStream::operator<<(std::string_view text) {
    current().write(text);
    return *this;
}

void OutputStream::flush() { current().flush(); }

CurrentInput& CurrentInput::operator>>(std::int16_t& value) {
    current().input() >> value;
    return *this;
}
bool CurrentInput::fail() const { return current().input().fail(); }
bool CurrentInput::eof() const { return current().input().eof(); }
void CurrentInput::clear() { current().input().clear(); }
std::string_view CurrentInput::unread() const { return current().input().unread(); }

int printf(const char* format, ...) {
    std::va_list arguments;
    va_start(arguments, format);
    std::va_list measuring;
    va_copy(measuring, arguments);
    const int length = std::vsnprintf(nullptr, 0, format, measuring);
    va_end(measuring);
    if (length < 0) {
        va_end(arguments);
        return length;
    }
    std::vector<char> text(static_cast<std::size_t>(length) + 1);
    std::vsnprintf(text.data(), text.size(), format, arguments);
    va_end(arguments);
    current().write({text.data(), static_cast<std::size_t>(length)});
    return length;
}

int getch() { return current().getch(); }

int kbhit() { return current().kbhit(); }

void exit(int status) { current().exit(status); }

}  // namespace console
