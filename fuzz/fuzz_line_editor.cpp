// SPDX-License-Identifier: MIT
// Fuzzes input_number's line editor with random key streams, two bytes a key (code, scan),
// against a plain model of the same editing: never longer than its limit, the cursor
// inside the line, Esc clears, and the echo holds no control character.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/property.hpp"
#include "pc/input/echo.hpp"
#include "screen/number_input.hpp"

namespace {

// The editing keys, done the obvious way.
struct Model {
    std::string text;
    std::size_t cursor = 0;

    void apply(pc::Key key) {
        if (key.extended()) {
            if (key.scan == pc::scan::left && cursor > 0) --cursor;
            if (key.scan == pc::scan::right && cursor < text.size()) ++cursor;
            if (key.scan == pc::scan::home) cursor = 0;
            if (key.scan == pc::scan::end) cursor = text.size();
            if (key.scan == pc::scan::del && cursor < text.size()) text.erase(cursor, 1);
        } else if (key == pc::backspace_key) {
            if (cursor > 0) text.erase(--cursor, 1);
        } else if (key == pc::escape_key) {
            text.clear();
            cursor = 0;
        } else if (key != pc::enter_key && text.size() < screen::LineEditor::max_length) {
            text.insert(cursor++, 1, static_cast<char>(key.code));
        }
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    screen::LineEditor editor;
    Model model;
    for (std::size_t i = 0; i + 1 < size; i += 2) {
        // A byte of 0 for the code makes an extended key; small scans hit the editing keys often.
        const pc::Key key{data[i], data[i] == 0 ? data[i + 1] : std::uint8_t{0}};
        const auto outcome = editor.apply(key);
        model.apply(key);
        fuzz::require((outcome == screen::LineEditor::Outcome::entered) == (key == pc::enter_key),
                      "Enter, and only Enter, ends the line");
        fuzz::require(editor.text().size() <= screen::LineEditor::max_length, "the line keeps within its limit");
        fuzz::require(editor.cursor() <= editor.text().size(), "the cursor stays within the line");
        if (key == pc::escape_key) fuzz::require(editor.text().empty() && editor.cursor() == 0, "Esc clears the line");
        fuzz::require(editor.text() == model.text && editor.cursor() == model.cursor, "the editor edits as the model");
    }
    for (const char c : pc::echo_form(editor.text())) {
        const auto byte = static_cast<unsigned char>(c);
        fuzz::require(byte >= 0x20 && byte != 0x7F, "the echo holds no control character");
    }
    return 0;
}
