// SPDX-License-Identifier: MIT
// Code page 437 and Unicode: what text cells show on a terminal, and which typed
// characters become PC bytes.
#include "pc/video/code_page_437.hpp"

#include <gtest/gtest.h>

#include <set>

namespace pc {
namespace {

TEST(Cp437, EveryUpperHalfByteRoundTripsThroughItsUnicode) {
    // Bytes of the upper half are distinct characters: the table has no duplicates.
    int mapped = 0;
    for (char32_t character = 0x80; character < 0x2600; ++character) {
        if (cp437_from_unicode(character)) ++mapped;
    }
    EXPECT_EQ(mapped, 128);
    for (int code = 0x20; code < 0x100; ++code) {
        if (code == 0x7F) continue;
        EXPECT_EQ(cp437_from_unicode(unicode_from_cp437(static_cast<std::uint8_t>(code))), code) << code;
    }
    EXPECT_EQ(cp437_from_unicode(U'\u25A0'), 0xFE);
    EXPECT_EQ(cp437_from_unicode(U'\u00A0'), 0xFF);
    EXPECT_EQ(cp437_from_unicode(U'\u00C7'), 0x80);
    EXPECT_EQ(cp437_from_unicode(U'\u263A'), std::nullopt);  // the glyph of byte 1, not a typed character
}

TEST(Cp437, EveryByteShowsAsItsOwnCharacterAndNoneAsAControl) {
    std::set<char32_t> shown;
    for (int code = 1; code < 0x100; ++code) {
        const char32_t character = unicode_from_cp437(static_cast<std::uint8_t>(code));
        EXPECT_GE(character, U' ') << code;
        EXPECT_NE(character, U'\u007F') << code;
        shown.insert(character);
    }
    EXPECT_EQ(shown.size(), 255u);
    EXPECT_EQ(unicode_from_cp437(0), U' ');
    EXPECT_EQ(unicode_from_cp437('A'), U'A');
    EXPECT_EQ(unicode_from_cp437(0x01), U'\u263A');
    EXPECT_EQ(unicode_from_cp437(0xDB), U'\u2588');
}

}  // namespace
}  // namespace pc
