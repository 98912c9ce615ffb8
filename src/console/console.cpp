// The console on the emulated PC: where text goes, how a line is read, and the keys.
#include "console/console.hpp"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <vector>

#include "console/line_editor.hpp"
#include "pc/backends/boot.hpp"

namespace console {
namespace {

// What the console remembers between calls: the scan code an extended key still owes getch.
struct ConsoleState {
    std::optional<std::uint8_t> pending_scan;
};

ConsoleState& state() {
    static ConsoleState console_state;
    return console_state;
}

// Light grey on black in text mode; on a graphics screen the mode's highest colour.
std::uint8_t text_colour(const pc::Machine& machine) {
    if (!machine.in_graphics_mode()) return pc::light_grey_on_black;
    return pc::text_attribute(std::max(machine.mode().colours() - 1, 1), 0);
}

void write_text(std::string_view text) {
    pc::Machine& machine = pc::machine();
    machine.write_standard_output(text, text_colour(machine));
}

std::optional<std::string> read_console_line() {
    pc::Machine& machine = pc::machine();
    // Each key says whether it came from a pipe or a file, where it is not echoed.
    LineEditor editor;
    std::string shown;
    for (;;) {
        const auto key = machine.wait_key();
        if (!key) {
            if (editor.line().empty()) return std::nullopt;
            return editor.release();  // the last line had no Enter
        }
        shown.clear();
        const bool done = editor.take(*key, shown);
        if (!shown.empty()) machine.echo_console_text(shown, text_colour(machine));
        if (done) return editor.release();
    }
}

}  // namespace

OutputStream cout;
InputStream cin{read_console_line};

OutputStream& OutputStream::operator<<(std::string_view text) {
    write_text(text);
    return *this;
}

void OutputStream::flush() { pc::machine().flush_standard_output(); }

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
    write_text({text.data(), static_cast<std::size_t>(length)});
    return length;
}

int getch() {
    ConsoleState& console_state = state();
    if (console_state.pending_scan) {
        const int scan = *console_state.pending_scan;
        console_state.pending_scan.reset();
        return scan;
    }
    const auto key = pc::machine().wait_key();
    if (!key) return -1;
    if (key->extended()) {
        console_state.pending_scan = key->scan;
        return 0;
    }
    return key->code;
}

int kbhit() { return state().pending_scan || pc::machine().key_waiting() ? 1 : 0; }

void exit(int status) {
    cout.flush();
    pc::machine().exit(status);
}

}  // namespace console
