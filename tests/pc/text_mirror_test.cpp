// SPDX-License-Identifier: MIT
// The text mode's copy on standard output: what a terminal gets, what a redirected output
// gets, and nothing while a graphics mode is shown but a redirected standard output.
#include "pc/machine/text_mirror.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <memory>
#include <string>

namespace pc {
namespace {

// What the mirror wrote, read back from a scratch file.
class Written {
public:
    // The scratch file has no name to clean up; closing it deletes it.
    Written() : file_(std::tmpfile(), &std::fclose) {}
    [[nodiscard]] std::FILE* stream() const { return file_.get(); }
    [[nodiscard]] std::string text() const {
        // C streams need a flush or a repositioning between writing and reading. The byte is read
        // into an int so that 0xFF stays distinct from EOF.
        std::fflush(file_.get());
        std::rewind(file_.get());
        std::string bytes;
        for (int c; (c = std::fgetc(file_.get())) != EOF;) bytes += static_cast<char>(c);
        return bytes;
    }

private:
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file_;
};

// One call of each kind in a fixed order, so a single expected string shows which of them an
// output let through.
void write_everything(TextMirror& mirror, bool shown) {
    mirror.text("ab", shown);
    mirror.echo("^C", shown);
    // Places count from zero and the terminal's from one, so row 2, column 9 is sent as 3;10.
    mirror.cursor_to({2, 9}, shown);
    mirror.cursor_back(3, shown);
    mirror.erase_to_line_end(shown);
    mirror.clear(shown);
    mirror.standard_output("out", shown);
    mirror.flush();
}

TEST(TextMirror, EachOutputGetsWhatItCanActOn) {
    struct Case {
        const char* what;
        TextMirror::Output output;
        bool shown;
        std::string expected;
    };
    // The redirected "about" is "ab" followed by "out": the echo and the cursor and erase
    // sequences are left out.
    const Case cases[] = {
        {"a terminal, text mode", TextMirror::Output::terminal, true,
         "ab^C\x1b[3;10H\x1b[3D\x1b[K\x1b[H\x1b[2Jout"},
        {"a terminal, graphics mode", TextMirror::Output::terminal, false, ""},
        {"redirected, text mode", TextMirror::Output::redirected, true, "about"},
        {"redirected, graphics mode", TextMirror::Output::redirected, false, "out"},
    };
    for (const Case& c : cases) {
        const Written written;
        TextMirror mirror(c.output, written.stream());
        write_everything(mirror, c.shown);
        EXPECT_EQ(written.text(), c.expected) << c.what;
    }
}

TEST(TextMirror, KeepsTheReasonOfTheFirstWriteThatFailed) {
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> full(std::fopen("/dev/full", "w"), &std::fclose);
    ASSERT_NE(full, nullptr);
    TextMirror mirror(TextMirror::Output::redirected, full.get());
    // Four bytes fit in the stream's buffer, so the device refuses them only when flush() hands
    // them over. Graphics mode does not matter here, as redirected standard output is written in
    // both modes.
    mirror.standard_output("lost", false);
    EXPECT_EQ(mirror.first_error(), 0) << "buffered: nothing failed yet";
    mirror.flush();
    EXPECT_EQ(mirror.first_error(), ENOSPC);
}

}  // namespace
}  // namespace pc
