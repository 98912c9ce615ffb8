// SPDX-License-Identifier: MIT
// The texts of the run-time error report: the module name and the address of the
// failing call. Writing the report and ending the program is the run-time's job.
#pragma once

#include <string>
#include <string_view>

namespace screen {

// Where an operation was called from; the error report names it. The compiler's own
// builtins, as std::source_location uses them; clang 14's tools cannot read the latter
// with this standard library.
class Place {
public:
    // As a default argument, names the line that called the operation.
    [[nodiscard]] static constexpr Place current(const char* file = __builtin_FILE(), unsigned line = __builtin_LINE()) {
        return Place(file, line);
    }
    [[nodiscard]] constexpr const char* file_name() const { return file_; }
    [[nodiscard]] constexpr unsigned line() const { return line_; }

private:
    constexpr Place(const char* file, unsigned line) : file_(file), line_(line) {}
    const char* file_;
    unsigned line_;
};

inline constexpr std::string_view illegal_function_call = "Illegal function call";
inline constexpr std::string_view overflow_message = "Overflow";
inline constexpr std::string_view division_by_zero = "Division by zero";
inline constexpr std::string_view hit_any_key = "Hit any key to return to system";

// The program's name in capitals, padded with blanks (or cut) to 8 characters.
[[nodiscard]] std::string module_name(std::string_view program_name);

// "SSSS:OOOO": the segment stands for the source file of the call, the offset for its
// line, so a call keeps its address from build to build.
[[nodiscard]] std::string call_address(const Place& where);

// "Illegal function call in module GINGER   at address 2F1A:0035": the report's one line,
// without the line breaks around it.
[[nodiscard]] std::string error_line(std::string_view message, std::string_view module, const Place& where);

}  // namespace screen
