// SPDX-License-Identifier: MIT
// Names of parameterised test cases, made from what a case says about itself, so that a
// test is called the same on every build (never after its bytes or an address in it).
// Not a printer for failure messages: those print the case as its own file sees fit.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <string_view>

namespace test_support {

[[nodiscard]] inline bool name_character(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// A description as a GoogleTest name: letters and digits kept, every run of anything else
// one underscore ("640x200 shown 4:3" is 640x200_shown_4_3).
[[nodiscard]] inline std::string case_name(std::string_view description) {
    std::string name;
    for (const char c : description) {
        if (name_character(c)) {
            name += c;
        } else if (!name.empty() && name.back() != '_') {
            name += '_';
        }
    }
    while (!name.empty() && name.back() == '_') name.pop_back();
    return name.empty() ? "unnamed" : name;
}

// Typed bytes spelled out, one word for each character that is not a letter or a digit:
// "-0x10\n" is minus_0x10_lf. Different bytes never give the same name.
[[nodiscard]] inline std::string bytes_name(std::string_view bytes) {
    if (bytes.empty()) return "empty";
    std::string name;
    bool in_word = false;
    for (const char c : bytes) {
        if (name_character(c)) {
            if (!in_word && !name.empty()) name += '_';
            name += c;
            in_word = true;
            continue;
        }
        if (!name.empty()) name += '_';
        in_word = false;
        switch (c) {
            case ' ': name += "sp"; break;
            case '\n': name += "lf"; break;
            case '\r': name += "cr"; break;
            case '\t': name += "tab"; break;
            case '-': name += "minus"; break;
            case '+': name += "plus"; break;
            default: {
                char hex[4];
                std::snprintf(hex, sizeof hex, "x%02X", static_cast<unsigned char>(c));
                name += hex;
            }
        }
    }
    return name;
}

// A name generator for INSTANTIATE_TEST_SUITE_P: the case's own `name` member.
struct NamedByItsName {
    template <class Case>
    std::string operator()(const testing::TestParamInfo<Case>& info) const {
        return case_name(info.param.name);
    }
};

}  // namespace test_support
