// SPDX-License-Identifier: MIT
// The text mode's copy on standard output: what a program writes on the text screen goes
// there too, as it goes; cursor moves, clearing and the echo of typed input as ANSI
// sequences, only when standard output is a terminal. Redirected, DOS's standard output
// receives its own bytes in every mode, buffered as such a stream is.
#pragma once

#include <cstdio>
#include <string_view>

#include "pc/video/text_screen.hpp"

namespace pc {

class TextMirror {
public:
    enum class Output { terminal, redirected };

    explicit TextMirror(Output output, std::FILE* stream = stdout) : output_(output), stream_(stream) {}

    // All of these write only while the text mode is shown (`shown` false: nothing).
    void text(std::string_view bytes, bool shown) { write(bytes, shown); }
    void echo(std::string_view bytes, bool shown) { write_to_terminal(bytes, shown); }
    void cursor_to(TextPlace place, bool shown);
    void cursor_back(int cells, bool shown);
    void erase_to_line_end(bool shown) { write_to_terminal("\x1b[K", shown); }
    void clear(bool shown) { write_to_terminal("\x1b[H\x1b[2J", shown); }
    // DOS's standard output: on a terminal as text (`shown`: where a person sees it there,
    // the text mode, or a graphics screen no display shows); redirected, its bytes in
    // every mode.
    void standard_output(std::string_view bytes, bool shown);
    // The last byte written was no line end: a shell's prompt would follow it on its line.
    [[nodiscard]] bool mid_line() const { return mid_line_; }
    void end_line() { write("\n", true); }
    void flush();
    // The reason the first write or flush that failed gave (EIO when the stream kept
    // none), or 0: the stream itself keeps only that one failed.
    [[nodiscard]] int first_error() const;

private:
    void write(std::string_view bytes, bool shown);
    void put(std::string_view bytes);
    void note_error();
    void write_to_terminal(std::string_view bytes, bool shown) {
        if (output_ == Output::terminal) write(bytes, shown);
    }

    Output output_;
    std::FILE* stream_;
    int first_error_ = 0;
    bool mid_line_ = false;
};

}  // namespace pc
