// SPDX-License-Identifier: MIT
#include "pc/machine/text_mirror.hpp"

#include <cerrno>
#include <string>

namespace pc {

void TextMirror::write(std::string_view bytes, bool shown) {
    // Returning before put() leaves mid_line_ as it was, so it follows only bytes handed to the
    // stream.
    if (!shown || bytes.empty()) return;
    put(bytes);
    flush();
}

void TextMirror::put(std::string_view bytes) {
    if (!bytes.empty()) mid_line_ = bytes.back() != '\n';
    // Cleared so that note_error() cannot take an older failure's errno for this one's reason.
    errno = 0;
    if (std::fwrite(bytes.data(), 1, bytes.size(), stream_) != bytes.size()) note_error();
}

void TextMirror::flush() {
    errno = 0;
    if (std::fflush(stream_) != 0) note_error();
}

void TextMirror::note_error() {
    // Later failures do not replace the first reason, which is usually the one that explains the
    // rest.
    if (first_error_ == 0 && std::ferror(stream_)) first_error_ = errno != 0 ? errno : EIO;
}

int TextMirror::first_error() const {
    if (first_error_ != 0) return first_error_;
    // A failure on the stream outside put() and flush() leaves first_error_ at 0, so the stream's
    // own flag is asked too.
    return std::ferror(stream_) ? EIO : 0;
}

void TextMirror::cursor_to(TextPlace place, bool shown) {
    // ANSI positions count from 1, so row 0, column 0 is sent as 1;1.
    write_to_terminal("\x1b[" + std::to_string(place.row + 1) + ";" + std::to_string(place.column + 1) + "H", shown);
}

void TextMirror::cursor_back(int cells, bool shown) {
    write_to_terminal("\x1b[" + std::to_string(cells) + "D", shown);
}

void TextMirror::standard_output(std::string_view bytes, bool shown) {
    if (output_ == Output::terminal) {
        write(bytes, shown);
    } else {
        put(bytes);  // buffered, as a redirected stream is
    }
}

}  // namespace pc
