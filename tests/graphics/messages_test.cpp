// SPDX-License-Identifier: MIT
// grapherrormsg's table, every code, and the fallback form for codes without a text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphics/graphics.hpp"
#include "graphics/library.hpp"
#include "graphics/messages.hpp"
#include "pc/machine/current.hpp"
#include "test_machine.hpp"

namespace {

// grapherrormsg keeps its text in the library's state: a library of the test's own.
class Messages : public testing::Test {
    // The order matters: the library is built on the machine, and it has to be current before a
    // test calls grapherrormsg.
    std::unique_ptr<pc::Machine> machine_ = test_support::make_test_machine();
    graphics::Library library_{*machine_};
    pc::Current<graphics::Library> current_{library_};
};

// Calls error_message directly with both file names, so no driver or font has to be loaded. Codes
// -3 and -4 take the driver's name, -8 and -13 the font's.
TEST_F(Messages, EveryCodeHasItsText) {
    struct Case {
        std::int16_t code;
        const char* text;
    };
    // -15, -19 and the positive codes have no text and show their number, while -11 has a text of
    // its own without one. The last two are the ends of the 16-bit range.
    const std::vector<Case> cases{
        {0, "No error"},
        {-1, "(BGI) graphics not installed"},
        {-2, "Graphics hardware not detected"},
        {-3, "Device driver file not found (EGAVGA.BGI)"},
        {-4, "Invalid device driver file (EGAVGA.BGI)"},
        {-5, "Not enough memory to load driver"},
        {-6, "Out of memory in scan fill"},
        {-7, "Out of memory in flood fill"},
        {-8, "Font file not found (TRIP.CHR)"},
        {-9, "Not enough memory to load font"},
        {-10, "Invalid graphics mode for selected driver"},
        {-11, "Graphics error"},
        {-12, "Graphics I/O error"},
        {-13, "Invalid font file (TRIP.CHR)"},
        {-14, "Invalid font number"},
        {-15, "Graphics error (-15)"},
        {-16, "Invalid Printer Initialize"},
        {-17, "Printer Module Not Linked"},
        {-18, "Invalid File Version Number"},
        {-19, "Graphics error (-19)"},
        {1, "Graphics error (1)"},
        {7, "Graphics error (7)"},
        {255, "Graphics error (255)"},
        {32767, "Graphics error (32767)"},
        {-32768, "Graphics error (-32768)"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(graphics::error_message(c.code, "EGAVGA.BGI", "TRIP.CHR"), c.text) << c.code;
    }
}

// Here the names come from the library, not from arguments; the brackets stay even with nothing
// between them.
TEST_F(Messages, FontFormsCarryAnEmptyNameBecauseNoFontIsLoaded) {
    EXPECT_STREQ(graphics::grapherrormsg(graphics::grFontNotFound), "Font file not found ()");
    EXPECT_STREQ(graphics::grapherrormsg(graphics::grInvalidFont), "Invalid font file ()");
}

TEST_F(Messages, TheReturnedTextLastsUntilTheNextCall) {
    // The pointer is kept without copying the text, so the check after graphresult reads the
    // library's own storage.
    const char* text = graphics::grapherrormsg(-2);
    (void)graphics::graphresult();
    EXPECT_STREQ(text, "Graphics hardware not detected");
    // From this call on the first pointer is not read again, as its text may have been replaced.
    EXPECT_STREQ(graphics::grapherrormsg(-15), "Graphics error (-15)");
}

}  // namespace
