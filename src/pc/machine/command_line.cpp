// SPDX-License-Identifier: MIT
// --help, --version and the one-line refusal of anything else.
#include "pc/machine/command_line.hpp"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "pc/host/printable.hpp"
#include "pc/video/adapter.hpp"

#ifndef RETROPC_VERSION
#error "the build defines RETROPC_VERSION from the project's version"
#endif

namespace pc {
namespace {

// Answers a program's command line before anything else runs: the arguments are sorted into a run,
// a help request, a version request or a mistake, and all but a run end the process here.
// handle_command_line derives the program's name from argv, has read_command_line decide without
// printing, then builds and writes the text. This shared help text holds two placeholders, which
// with_adapters fills in when help is asked for.
constexpr std::string_view settings_part = R"help(Settings, in the environment (more in @PROGRAM@(1) and retropc(7)):
  RETROPC_DISPLAY   window, terminal or headless; unset: the first that opens
  RETROPC_ADAPTER   the emulated PC's adapter, vga unless set to one of
    @ADAPTERS@
  RETROPC_SPEED     pixel writes a second: xt, at, 386, 486 (estimates of 1000,
                    5000, 20000, 80000), max or a number; 386 where one watches
  RETROPC_KEYS      keys typed ahead: 7<Enter>, <Esc>, <F1>, <wait:N>, << for <
  RETROPC_SNAPSHOT  FILE.png: the last graphics screen, written at the end
  RETROPC_RECORD    FILE.gif: the monitor recorded as it runs
  RETROPC_HOLD      auto, yes or no: the last screen stays up after an end
  RETROPC_SCALE     the window's scaling: sharp, integer or smooth
  RETROPC_ASPECT    the window's shape: 4:3 or square
  RETROPC_RENDERER  the window's drawing: auto, surface (the CPU) or accelerated
The viewer's keys: Print Screen, F12 (record), Pause, Ctrl+F11 and Ctrl+F12 (the
pace down and up), Alt+Enter (full screen).
Exit status: 0 ended or closed; 1 a run-time error, the end of the input or a
file not written; 2 a bad argument or setting; 128+N ended by signal N.
)help";

// Each placeholder is searched for in the text as it stands by then, so the first replacement may
// shift the second. Only the first occurrence is replaced, and both must be present: with npos
// from find, replace throws std::out_of_range.
std::string with_adapters(std::string_view text, std::string_view program) {
    constexpr std::string_view adapters = "@ADAPTERS@";
    constexpr std::string_view name = "@PROGRAM@";
    std::string out(text);
    out.replace(out.find(adapters), adapters.size(), adapter_name_list());
    out.replace(out.find(name), name.size(), program);
    return out;
}

std::string mistake_line(std::string_view program, std::string_view argument) {
    std::string line(program);
    line += ": unknown argument \"";
    line += printable(argument);
    line += "\" (try ";
    line += program;
    line += " --help)";
    return line;
}

// Cuts argv[0] after its last slash: "/usr/bin/maze" has it at index 8, so the name starts at 9,
// "maze". Without a slash the whole string is the name; a missing or empty argv[0] gives
// "retropc".
std::string program_name(int argc, const char* const* argv) {
    if (argc < 1 || argv[0] == nullptr || argv[0][0] == '\0') return "retropc";
    const std::string_view path = argv[0];
    const auto slash = path.rfind('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

[[noreturn]] void print_and_exit(std::string_view program, const std::string& text) {
    std::fwrite(text.data(), 1, text.size(), stdout);
    // Standard output may be buffered, so a failed write can show only at the flush; ferror also
    // catches one that failed earlier, during fwrite.
    if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0) {
        std::fprintf(stderr, "%s: standard output: %s\n", std::string(program).c_str(), std::strerror(errno));
        std::exit(1);
    }
    std::exit(0);
}

}  // namespace

CommandLine read_command_line(std::string_view program, std::span<const char* const> arguments) {
    CommandLine line;
    for (const char* argument : arguments) {
        // A null pointer is read as an empty argument, which is refused like any unknown one.
        const std::string_view text = argument != nullptr ? argument : "";
        if (text == "--help" || text == "--version") {
            // The first request wins, so "--version --help" prints the version; the loop still
            // goes on, to find a mistake further along.
            if (line.request == CommandLineRequest::run) {
                line.request = text == "--help" ? CommandLineRequest::help : CommandLineRequest::version;
            }
            continue;
        }
        return {CommandLineRequest::mistake, mistake_line(program, text)};
    }
    return line;
}

std::string help_text(std::string_view program, std::string_view program_part) {
    const std::string name(program);
    return "Usage: " + name + " [--help | --version]\n\n" + std::string(program_part) + "\n" +
           with_adapters(settings_part, program);
}

std::string version_text(std::string_view program) {
    // The version is joined to its neighbours as adjacent literals, so the macro must expand to a
    // quoted string.
    return std::string(program) + " (retropc) " RETROPC_VERSION "\n";
}

void handle_command_line(int argc, const char* const* argv, std::string_view program_help) {
    const std::string program = program_name(argc, argv);
    // With argc at 0, argc - 1 would turn into a huge size; the test gives an empty span instead.
    const auto arguments = argc > 1 ? std::span<const char* const>(argv + 1, static_cast<std::size_t>(argc - 1))
                                    : std::span<const char* const>();
    const CommandLine line = read_command_line(program, arguments);
    switch (line.request) {
        case CommandLineRequest::run: return;
        // No break is needed, since print_and_exit never returns.
        case CommandLineRequest::help: print_and_exit(program, help_text(program, program_help));
        case CommandLineRequest::version: print_and_exit(program, version_text(program));
        case CommandLineRequest::mistake:
            std::fprintf(stderr, "%s\n", line.mistake.c_str());
            std::exit(2);
    }
}

}  // namespace pc
