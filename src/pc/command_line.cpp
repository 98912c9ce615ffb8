// --help, --version and the one-line refusal of anything else.
#include "pc/command_line.hpp"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "pc/adapter.hpp"
#include "pc/printable.hpp"

#ifndef RETROPC_VERSION
#error "the build defines RETROPC_VERSION from the project's version"
#endif

namespace pc {
namespace {

// Sorts a program's arguments into run, help, version or mistake, and ends the process for all but
// a run. handle_command_line takes the name from argv[0], lets read_command_line decide without
// printing anything, then acts on the answer. Help and version go to standard output, a mistake to
// standard error with status 2. The help joins a usage line, the program's own part and this text,
// whose marker gives way to the adapter names.
constexpr std::string_view settings_part = R"help(Settings, from the environment (values and key names in any case):
  RETROPC_ADAPTER=NAME     the adapter fitted in the emulated PC (default vga):
                           @ADAPTERS@
  RETROPC_DISPLAY=NAME     window, terminal or headless; unset: a window where one
                           opens, else the terminal, else headless
  RETROPC_KEYS=SCRIPT      keys typed in place of the keyboard: characters as they
                           stand, named keys such as <Enter>, <Esc>, <Up>, <F1>, << for
                           a literal <, <wait:N> to hold the rest back for N key checks
  RETROPC_SNAPSHOT=FILE.png  the last graphics screen, written when the program ends
  RETROPC_RECORD=FILE.gif  the monitor, text screens included, recorded as it runs
  RETROPC_SPEED=N          at most N pixel writes a second; max (default): no pace
  RETROPC_SCALE=NAME       window scaling: sharp (default), integer or smooth
  RETROPC_ASPECT=NAME      window shape: 4:3 (default) or square pixels
  RETROPC_RENDERER=NAME    window drawing: auto (default: on the CPU where no GPU
                           would draw), surface (the CPU) or accelerated (SDL's renderer)
In the window, Print Screen writes the picture to retropc-NNNN.png, F12 starts and
stops a recording into retropc-NNNN.gif, Pause stops the PC until a key and Alt+Enter
toggles full screen. More in retropc(7).

Exit status:
  0        the program ended, or its window was closed
  1        a run-time error report, the end of the input, or a file that could not
           be written
  2        a bad argument or setting, or a display that cannot start
  128+N    ended by signal N (130: Ctrl+C)
)help";

std::string with_adapters(std::string_view text) {
    constexpr std::string_view marker = "@ADAPTERS@";
    std::string out(text);
    // The text must contain the marker: without it find gives npos and replace throws
    // std::out_of_range.
    out.replace(out.find(marker), marker.size(), adapter_name_list());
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

std::string program_name(int argc, const char* const* argv) {
    // A process can be started with no argv[0] or an empty one; messages still need a name.
    if (argc < 1 || argv[0] == nullptr || argv[0][0] == '\0') return "retropc";
    const std::string_view path = argv[0];
    const auto slash = path.rfind('/');
    // "/usr/bin/demo" becomes "demo"; a name without a slash stays whole.
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

[[noreturn]] void print_and_exit(std::string_view program, const std::string& text) {
    std::fwrite(text.data(), 1, text.size(), stdout);
    // The flush brings out a full disk or closed output while the status can still be 1. ferror
    // also catches a failure in the earlier write that the flush itself would not report.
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
        // A null argument is read as empty text, which matches neither option and so is a mistake.
        const std::string_view text = argument != nullptr ? argument : "";
        if (text == "--help" || text == "--version") {
            // The first request wins, so "--version --help" prints the version. The loop still
            // goes on, because an unknown argument further along turns the whole line into a
            // mistake.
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
           with_adapters(settings_part);
}

std::string version_text(std::string_view program) {
    return std::string(program) + " (retropc) " RETROPC_VERSION "\n";
}

void handle_command_line(int argc, const char* const* argv, std::string_view program_help) {
    const std::string program = program_name(argc, argv);
    // With argc 0 there is nothing past argv[0] to point at, so the span is left empty instead of
    // being given a negative length.
    const auto arguments = argc > 1 ? std::span<const char* const>(argv + 1, static_cast<std::size_t>(argc - 1))
                                    : std::span<const char* const>();
    const CommandLine line = read_command_line(program, arguments);
    switch (line.request) {
        case CommandLineRequest::run: return;
        // No break is needed here or below: print_and_exit does not return.
        case CommandLineRequest::help: print_and_exit(program, help_text(program, program_help));
        case CommandLineRequest::version: print_and_exit(program, version_text(program));
        case CommandLineRequest::mistake:
            std::fprintf(stderr, "%s\n", line.mistake.c_str());
            std::exit(2);
    }
}

}  // namespace pc
