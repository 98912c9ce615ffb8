// SPDX-License-Identifier: MIT
// The programs' command line: what each argument list asks for, and the one line a
// wrong one gets.
#include "pc/machine/command_line.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "pc/video/adapter.hpp"

namespace pc {
namespace {

// Checks what read_command_line makes of an argument list, and the help and version texts built
// for a program. The list holds the arguments alone; the program's name is passed beside it, and
// read fixes it as ginger, the name the expected messages start with. A good list gives a request
// and an empty mistake, a wrong one gives the mistake request and its one line.
CommandLine read(std::vector<const char*> arguments) { return read_command_line("ginger", arguments); }

TEST(CommandLine, HelpAndVersionInTheOrderGiven) {
    struct Case {
        std::vector<const char*> arguments;
        CommandLineRequest request;
    };
    // No arguments means run. With two good ones the first decides, so the same pair gives help or
    // version depending on its order.
    const Case cases[] = {
        {{}, CommandLineRequest::run},
        {{"--help"}, CommandLineRequest::help},
        {{"--version"}, CommandLineRequest::version},
        {{"--help", "--version"}, CommandLineRequest::help},
        {{"--version", "--help"}, CommandLineRequest::version},
        {{"--version", "--version"}, CommandLineRequest::version},
    };
    for (const auto& c : cases) {
        const auto line = read(c.arguments);
        EXPECT_EQ(line.request, c.request) << c.arguments.size();
        EXPECT_TRUE(line.mistake.empty()) << line.mistake;
    }
}

TEST(CommandLine, AnyOtherArgumentIsOneLineNamingIt) {
    struct Case {
        std::vector<const char*> arguments;
        const char* message;
    };
    // Only the exact spelling counts: another case, a short form or an added value is unknown. Of
    // two unknown arguments the first is named.
    const Case cases[] = {
        {{"-h"}, "ginger: unknown argument \"-h\" (try ginger --help)"},
        {{"--HELP"}, "ginger: unknown argument \"--HELP\" (try ginger --help)"},
        {{"--help=all"}, "ginger: unknown argument \"--help=all\" (try ginger --help)"},
        {{""}, "ginger: unknown argument \"\" (try ginger --help)"},
        // Beside --help too: a typing error is never silently passed over.
        {{"--help", "v"}, "ginger: unknown argument \"v\" (try ginger --help)"},
        {{"a", "b"}, "ginger: unknown argument \"a\" (try ginger --help)"},
        // Escaped, so the line stays one line and cannot act on the terminal.
        {{"\x1b[2J\n"}, "ginger: unknown argument \"\\x1B[2J\\x0A\" (try ginger --help)"},
    };
    for (const auto& c : cases) {
        const auto line = read(c.arguments);
        EXPECT_EQ(line.request, CommandLineRequest::mistake) << c.message;
        EXPECT_EQ(line.mistake, c.message);
    }
}

TEST(CommandLine, HelpHasTheProgramsPartThenTheSharedOne) {
    const std::string text = help_text("ginger", "ginger plots an orbit.\n");
    // rfind with position 0 can match only at the very start, so this checks how the text begins
    // and the order of its parts.
    EXPECT_EQ(text.rfind("Usage: ginger [--help | --version]\n\nginger plots an orbit.\n\nSettings", 0), 0u) << text;
    // The names come from the adapter table itself, so an adapter added there must show up in the
    // help as well.
    for (const auto& adapter : adapter_names()) {
        EXPECT_NE(text.find(adapter.name), std::string::npos) << adapter.name;
    }
    for (const char* part : {"RETROPC_DISPLAY", "RETROPC_KEYS", "RETROPC_SNAPSHOT", "RETROPC_RECORD", "RETROPC_SPEED", "RETROPC_SCALE",
                             "RETROPC_ASPECT", "RETROPC_RENDERER", "Exit status:", "retropc(7)"}) {
        EXPECT_NE(text.find(part), std::string::npos) << part;
    }
    // Just the beginning is compared, so the test does not depend on the version number.
    EXPECT_EQ(version_text("ginger").rfind("ginger (retropc) ", 0), 0u);
}

}  // namespace
}  // namespace pc
