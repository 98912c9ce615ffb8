// The texts of the run-time error report: the module name and the address of the
// failing call. Writing the report and ending the program is the run-time's job.
#pragma once

#include <source_location>
#include <string>
#include <string_view>

namespace screen {

// Where an operation was called from; the error report names it.
using Place = std::source_location;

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
