// The console on the emulated PC: where text goes, how a line is read, and the keys.
#include "console/console.hpp"

#include <cstdarg>
#include <cstdio>
#include <vector>

#include "console/line_editor.hpp"
#include "console/screen_text.hpp"
#include "pc/machine.hpp"

namespace console {
namespace {

// What the console remembers between calls: the cursor of text on the graphics screen and
// the scan code an extended key still owes getch.
struct ConsoleState {
    ScreenText screen_text;
    std::uint64_t mode_sets_seen = 0;
    std::optional<std::uint8_t> pending_scan;
};

ConsoleState& state() {
    static ConsoleState console_state;
    return console_state;
}

void draw_on_screen(pc::Machine& machine, std::string_view text) {
    ConsoleState& console_state = state();
    if (console_state.mode_sets_seen != machine.graphics_mode_sets()) {
        console_state.mode_sets_seen = machine.graphics_mode_sets();
        console_state.screen_text.home();
    }
    console_state.screen_text.write(text, machine.screen(), machine.mode());
    machine.mark_screen_changed();
}

void write_text(std::string_view text) {
    pc::Machine& machine = pc::machine();
    if (!machine.stdout_is_terminal()) {
        std::fwrite(text.data(), 1, text.size(), stdout);  // buffered, as a redirected stream is
    } else if (machine.in_graphics_mode()) {
        draw_on_screen(machine, text);
    } else {
        machine.write_stdout(text);
    }
}

// Echo belongs to the screen the user looks at, never to a redirected standard output.
void echo(pc::Machine& machine, std::string_view text) {
    if (text.empty()) return;
    if (machine.in_graphics_mode()) {
        draw_on_screen(machine, text);
    } else if (machine.stdout_is_terminal()) {
        machine.write_stdout(text);
    }
}

std::optional<std::string> read_console_line() {
    pc::Machine& machine = pc::machine();
    const bool typed = machine.stdin_is_terminal() || machine.settings().key_script.has_value();
    LineEditor editor(typed ? KeySource::typed : KeySource::piped);
    std::string shown;
    for (;;) {
        const auto key = machine.wait_key();
        if (!key) {
            if (editor.line().empty()) return std::nullopt;
            return editor.release();  // the last line had no Enter
        }
        shown.clear();
        const bool done = editor.take(*key, shown);
        echo(machine, shown);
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

void OutputStream::flush() { std::fflush(stdout); }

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
