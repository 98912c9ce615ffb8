#include "pc/machine/text_mirror.hpp"

#include <string>

namespace pc {

void TextMirror::write(std::string_view bytes, bool shown) {
    if (!shown || bytes.empty()) return;
    std::fwrite(bytes.data(), 1, bytes.size(), stream_);
    std::fflush(stream_);
}

void TextMirror::cursor_to(TextPlace place, bool shown) {
    write_to_terminal("\x1b[" + std::to_string(place.row + 1) + ";" + std::to_string(place.column + 1) + "H", shown);
}

void TextMirror::cursor_back(int cells, bool shown) {
    write_to_terminal("\x1b[" + std::to_string(cells) + "D", shown);
}

void TextMirror::standard_output(std::string_view bytes, bool shown) {
    if (output_ == Output::terminal) {
        write(bytes, shown);
    } else {
        std::fwrite(bytes.data(), 1, bytes.size(), stream_);  // buffered, as a redirected stream is
    }
}

}  // namespace pc
