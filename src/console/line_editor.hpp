// SPDX-License-Identifier: MIT
// Assembles one console input line from keys, as DOS's line input does: typed keys are
// echoed and can be edited, keys from a pipe or file are taken as they are. No I/O here.
#pragma once

#include <cstddef>
#include <string>

#include "pc/input/key.hpp"

namespace console {

enum class KeySource { typed, piped };

class LineEditor {
public:
    // DOS's line buffer holds 127 typed characters and the Enter; a piped line no more.
    static constexpr std::size_t typed_limit = 127;

    // `piped`: every key is taken as from a pipe; else each key says where it came from.
    explicit LineEditor(KeySource source = KeySource::typed) : source_(source) {}

    // Takes one key; appends what should be shown to `echo`. Returns true when the key
    // ended the line (Enter), which is then in the line as '\n'.
    bool take(pc::Key key, std::string& echo);
    [[nodiscard]] const std::string& line() const { return line_; }
    // Hands the line over and starts a new one.
    [[nodiscard]] std::string release();

private:
    void type(char c, std::string& echo);
    void erase_last(std::string& echo);

    KeySource source_;
    std::string line_;
};


}  // namespace console
