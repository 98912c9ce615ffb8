// SPDX-License-Identifier: MIT
// The programs' command line: --help and --version, nothing else. The DOS programs took
// no arguments, so a run without any is exactly as before. Read before the machine starts.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace pc {

enum class CommandLineRequest { run, help, version, mistake };

struct CommandLine {
    CommandLineRequest request = CommandLineRequest::run;
    std::string mistake;  // with `mistake`: the one line that says what was wrong
};

// `arguments` are those after the program's name. An unknown argument anywhere is a
// mistake, even beside --help, so that a typing error is never silently ignored.
[[nodiscard]] CommandLine read_command_line(std::string_view program, std::span<const char* const> arguments);

// The program's own part (what it does, its keys), then the settings and exit statuses
// that every program on this platform shares.
[[nodiscard]] std::string help_text(std::string_view program, std::string_view program_part);
[[nodiscard]] std::string version_text(std::string_view program);

// --help and --version print and end the process with status 0 (1 when standard output
// is lost); a mistake is one line on standard error and status 2. Returns for a run.
void handle_command_line(int argc, const char* const* argv, std::string_view program_help);

}  // namespace pc
