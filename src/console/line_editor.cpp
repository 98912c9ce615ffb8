// SPDX-License-Identifier: MIT
// Line input: Enter ends the line, Backspace erases, Esc erases the whole line; control
// characters are echoed as ^X so that typed escape sequences never reach a terminal raw.
#include "console/line_editor.hpp"

#include "pc/input/echo.hpp"

namespace console {


bool LineEditor::take(pc::Key key, std::string& echo) {
    const bool piped = source_ == KeySource::piped || key.piped;
    if (key == pc::enter_key || key.code == '\n') {
        line_ += '\n';
        if (!piped) echo += '\n';
        return true;
    }
    if (piped) {
        // As much as a typed line holds; the rest up to the Enter is dropped, so a line
        // that never ends (< /dev/zero) holds no more than that.
        if (line_.size() < typed_limit) line_ += static_cast<char>(key.code);  // NUL arrives as an extended key
        return false;
    }
    if (key.extended()) return false;  // no editing keys beyond these
    if (key == pc::backspace_key) {
        erase_last(echo);
    } else if (key == pc::escape_key) {
        while (!line_.empty()) erase_last(echo);
    } else if (line_.size() < typed_limit) {
        type(static_cast<char>(key.code), echo);
    }
    return false;
}

void LineEditor::type(char c, std::string& echo) {
    line_ += c;
    echo += pc::echo_form({&c, 1});
}

void LineEditor::erase_last(std::string& echo) {
    if (line_.empty()) return;
    const std::size_t cells = pc::echo_form({&line_.back(), 1}).size();
    line_.pop_back();
    echo.append(cells, '\b');
    echo.append(cells, ' ');
    echo.append(cells, '\b');
}

std::string LineEditor::release() {
    std::string line = std::move(line_);
    line_.clear();
    return line;
}

}  // namespace console
