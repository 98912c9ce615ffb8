// SPDX-License-Identifier: MIT
// Module name and call address of the run-time error report.
#include "screen/error_report.hpp"

#include <cstdint>
#include <cstdio>

namespace screen {
namespace {

std::string_view base_name(std::string_view path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// FNV-1a folded to 16 bits: the same file name gives the same segment everywhere.
std::uint16_t segment_of(std::string_view file) {
    std::uint32_t hash = 2166136261u;
    for (const char c : file) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 16777619u;
    }
    return static_cast<std::uint16_t>((hash >> 16) ^ (hash & 0xFFFFu));
}

}  // namespace

std::string module_name(std::string_view program_name) {
    std::string name(program_name.substr(0, 8));
    for (char& c : name) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    name.resize(8, ' ');
    return name;
}

std::string call_address(const Place& where) {
    char text[16];
    std::snprintf(text, sizeof text, "%04X:%04X", unsigned{segment_of(base_name(where.file_name()))},
                  static_cast<unsigned>(where.line() & 0xFFFFu));
    return text;
}

std::string error_line(std::string_view message, std::string_view module, const Place& where) {
    std::string line(message);
    line += " in module ";
    line += module;
    line += " at address ";
    line += call_address(where);
    return line;
}

}  // namespace screen
