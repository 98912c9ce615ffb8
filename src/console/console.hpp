// The console streams and keyboard functions binomap calls: cout, cin, printf, getch,
// kbhit and exit, on the emulated PC. They are the process's standard streams: redirected,
// they read and write the pipe or file. What is written is shown on the PC's screen too,
// drawn in the mode's font while a graphics mode is set.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace console {

class OutputStream {
public:
    // Written through at once when standard output is a terminal, else buffered.
    OutputStream& operator<<(std::string_view text);
    OutputStream& operator<<(const char* text) { return *this << std::string_view(text); }
    OutputStream& operator<<(char c) { return *this << std::string_view(&c, 1); }
    void flush();
};

// Line-based input as under DOS: a whole line is read (with echo and editing when typed),
// numbers are taken from it, and what follows a number stays here for the next read.
class InputStream {
public:
    // One line with its '\n', a last line without one, or nothing at the end of input.
    using LineReader = std::function<std::optional<std::string>()>;

    explicit InputStream(LineReader read_line) : read_line_(std::move(read_line)) {}

    // Flushes cout, skips white space and blank lines, reads one integer. When no digit can
    // be read the stream fails and `value` keeps what it held; a failed stream reads nothing.
    InputStream& operator>>(std::int16_t& value);

    [[nodiscard]] bool fail() const { return failed_; }
    [[nodiscard]] bool eof() const { return at_end_ && buffer_.empty(); }
    explicit operator bool() const { return !failed_; }
    void clear() { failed_ = false; }
    // What was read ahead and not yet taken.
    [[nodiscard]] std::string_view unread() const { return buffer_; }

private:
    LineReader read_line_;
    std::string buffer_;
    bool at_end_ = false;
    bool failed_ = false;
};

extern OutputStream cout;
extern InputStream cin;

// Formatted output to the same place as cout; unbuffered when standard output is a terminal.
int printf(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Waits for one key and takes it, without echo. An extended key gives 0, then its scan code
// on the next call. At the end of input returns -1 at once.
int getch();
// Non-zero when a key is waiting; takes nothing. Never sees what cin has read ahead.
int kbhit();
// Flushes the streams and ends the process; a graphics mode stays as it is.
[[noreturn]] void exit(int status);

}  // namespace console
