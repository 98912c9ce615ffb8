// SPDX-License-Identifier: MIT
// Line input from keys: what typing shows and what the line holds; a pipe is taken raw.
#include "console/line_editor.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace console {
namespace {

struct Typed {
    std::string line;
    std::string echo;
    bool ended = false;
};

Typed feed(KeySource source, const std::vector<pc::Key>& keys) {
    LineEditor editor(source);
    Typed result;
    for (const pc::Key& key : keys) {
        if (editor.take(key, result.echo)) {
            result.ended = true;
            break;
        }
    }
    result.line = editor.line();
    return result;
}

std::vector<pc::Key> keys_of(std::string_view text) {
    std::vector<pc::Key> keys;
    for (const char c : text) keys.push_back(c == '\n' ? pc::enter_key : pc::char_key(c));
    return keys;
}

TEST(LineEditor, TypedKeysAreEchoedAndEdited) {
    const Typed typed = feed(KeySource::typed, keys_of("12\b3\n"));
    EXPECT_TRUE(typed.ended);
    EXPECT_EQ(typed.line, "13\n");
    EXPECT_EQ(typed.echo, "12\b \b3\n");
}

TEST(LineEditor, ControlCharactersAreShownAsCaretForms) {
    // An escape sequence typed at the keyboard must not reach the terminal as one.
    const Typed typed = feed(KeySource::typed, {pc::char_key('\x01'), pc::char_key('\x7f'), pc::char_key('5'),
                                                pc::backspace_key, pc::backspace_key});
    EXPECT_EQ(typed.line, "\x01");
    EXPECT_EQ(typed.echo, "^A^?5\b \b\b\b  \b\b");
    for (std::string_view echo : {typed.echo}) {
        for (const char c : echo) EXPECT_TRUE(c == '\b' || (c >= ' ' && c < 0x7f)) << int(c);
    }
}

TEST(LineEditor, EscapeErasesTheLineAndExtendedKeysAreIgnored) {
    const Typed typed = feed(KeySource::typed, {pc::char_key('4'), pc::char_key('2'), pc::escape_key,
                                                pc::extended_key(pc::scan::left), pc::char_key('7'), pc::enter_key});
    EXPECT_EQ(typed.line, "7\n");
    EXPECT_EQ(typed.echo, "42\b \b\b \b7\n");
}

TEST(LineEditor, BackspaceOnAnEmptyLineShowsNothing) {
    const Typed typed = feed(KeySource::typed, {pc::backspace_key, pc::char_key('1')});
    EXPECT_EQ(typed.line, "1");
    EXPECT_EQ(typed.echo, "1");
}

TEST(LineEditor, TypedAndPipedLinesHoldAtMost127Characters) {
    const Typed typed = feed(KeySource::typed, keys_of(std::string(200, '9') + "\n"));
    EXPECT_EQ(typed.line, std::string(LineEditor::typed_limit, '9') + "\n");
    EXPECT_EQ(typed.echo, std::string(LineEditor::typed_limit, '9') + "\n");
    // The rest of a piped line up to its end is dropped: endless input holds no more.
    const Typed piped = feed(KeySource::piped, keys_of(std::string(100, '1') + std::string(5000, '2') + "\n"));
    EXPECT_TRUE(piped.ended);
    EXPECT_EQ(piped.line, std::string(100, '1') + std::string(LineEditor::typed_limit - 100, '2') + "\n");
}

TEST(LineEditor, PipedBytesAreTakenAsTheyAreWithoutEcho) {
    const Typed piped = feed(KeySource::piped, {pc::char_key('1'), pc::backspace_key, pc::byte_key(0),
                                                pc::char_key('\xfe'), pc::enter_key, pc::char_key('9')});
    EXPECT_TRUE(piped.ended);
    EXPECT_EQ(piped.line, std::string("1\b\0\xfe\n", 5));
    EXPECT_EQ(piped.echo, "");
}

// A pipe that ends mid-line and a person who types the rest: only the person's keys echo.
TEST(LineEditor, EachKeyEchoesAsItsSourceWants) {
    pc::Key from_pipe = pc::char_key('1');
    from_pipe.piped = true;
    const Typed typed = feed(KeySource::typed, {from_pipe, pc::char_key('2'), pc::enter_key});
    EXPECT_EQ(typed.line, "12\n");
    EXPECT_EQ(typed.echo, "2\n");
}

}  // namespace
}  // namespace console
