// SPDX-License-Identifier: MIT
// The console streams and keyboard functions binomap calls: cout, cin, printf, getch,
// kbhit and exit, on the emulated PC. They are the process's standard streams: redirected,
// they read and write the pipe or file. What is written is shown on the PC's screen too,
// drawn in the mode's font while a graphics mode is set. Each call works on the current
// Console, which the program's entry or a test makes current (pc::Current<Console>).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "pc/machine/machine.hpp"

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
    // What is written before each read, flushed first: cout.
    using OutputFlush = std::function<void()>;

    explicit InputStream(LineReader read_line, OutputFlush flush_output = {})
        : read_line_(std::move(read_line)), flush_output_(std::move(flush_output)) {}

    // Flushes the output, skips white space and blank lines, reads one integer. When no digit can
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
    OutputFlush flush_output_;
    std::string buffer_;
    bool at_end_ = false;
    bool failed_ = false;
};

// The console's state over a machine: the scan code an extended key still owes getch and
// what cin has read ahead.
class Console {
public:
    explicit Console(pc::Machine& machine);
    Console(const Console&) = delete;
    Console& operator=(const Console&) = delete;

    void write(std::string_view text);
    void flush();
    [[nodiscard]] InputStream& input() { return input_; }
    [[nodiscard]] int getch();
    [[nodiscard]] int kbhit();
    [[noreturn]] void exit(int status);

    [[nodiscard]] pc::Machine& machine() { return machine_; }

private:
    [[nodiscard]] std::optional<std::string> read_line();

    pc::Machine& machine_;
    std::optional<std::uint8_t> pending_scan_;
    InputStream input_;
};

// cin as the programs use it: the current console's input stream.
class CurrentInput {
public:
    CurrentInput& operator>>(std::int16_t& value);
    [[nodiscard]] bool fail() const;
    [[nodiscard]] bool eof() const;
    explicit operator bool() const { return !fail(); }
    void clear();
    [[nodiscard]] std::string_view unread() const;
};

extern OutputStream cout;
extern CurrentInput cin;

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
