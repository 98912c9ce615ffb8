// SPDX-License-Identifier: MIT
// The converted fonts: code page 437 layout, a few glyphs as pictures, and draw_glyph's cell
// filling, clipping and 9-pixel cells. Not a check of every glyph's shape.
#include "pc/video/font.hpp"

#include <gtest/gtest.h>

#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "pc/video/framebuffer.hpp"

namespace pc {
namespace {

// Reads glyph rows directly for the layout checks and reads a Framebuffer back after draw_glyph
// for the drawing checks. In a row byte the top bit is the leftmost pixel. The EveryFont tests run
// once per font named in the instantiation at their end, while the others fix their own fonts and
// codes. Most drawing tests paint colour 1 on 2 over a screen of colour 0, so that lit, background
// and untouched pixels stay distinct. The final test compares draw_glyph with reference_cell, a
// plain pixel-by-pixel version of the same rule.
std::string glyph_ascii(const Font& font, unsigned char code) {
    std::string out;
    for (const auto row : font.glyph(code)) {
        // The mask starts at the top bit, so pixels come out left to right: a row of 0x18 reads
        // "...##...".
        for (int x = 0; x < 8; ++x) out += (row & (0x80 >> x)) ? '#' : '.';
        out += '\n';
    }
    return out;
}

// '.' untouched (colour 0), '#' foreground (1), '-' background (2).
std::string screen_ascii(const Framebuffer& screen) {
    std::string out;
    for (int y = 0; y < screen.height(); ++y) {
        // The remainder keeps the index inside the three-character string whatever the colour is;
        // a colour of 3 would therefore look untouched.
        for (int x = 0; x < screen.width(); ++x) out += ".#-"[screen.at(x, y) % 3];
        out += '\n';
    }
    return out;
}

// Counts set bits from the low end; the order does not matter for a total.
int lit_pixels(const Font& font, unsigned char code) {
    int count = 0;
    for (const auto row : font.glyph(code))
        for (int x = 0; x < 8; ++x) count += (row >> x) & 1;
    return count;
}

// The font is held as a function, so it is fetched when a test body runs and not while the
// parameters are being registered.
struct FontCase {
    const char* name;
    const Font& (*font)();
    int height;
};

// GoogleTest finds this by argument-dependent lookup and prints the name in place of the struct's
// raw bytes.
void PrintTo(const FontCase& c, std::ostream* out) { *out << c.name; }

class EveryFont : public ::testing::TestWithParam<FontCase> {};

TEST_P(EveryFont, HoldsAllCodePointsAtItsHeight) {
    const Font& font = GetParam().font();
    EXPECT_EQ(font.width, 8);
    EXPECT_EQ(font.height, GetParam().height);
    // One byte per row and 256 codes: the 8x14 font must hold 256 * 14 = 3584 bytes.
    EXPECT_EQ(font.glyphs.size(), std::size_t(256) * GetParam().height);
}

TEST_P(EveryFont, BlanksBlocksAndShades) {
    const Font& font = GetParam().font();
    const int cell = 8 * font.height;
    // The codes are ints so that a failure prints a number; streamed as unsigned char they would
    // print as raw characters.
    for (const int blank : {0x00, 0x20, 0xFF}) EXPECT_EQ(lit_pixels(font, static_cast<unsigned char>(blank)), 0) << blank;
    EXPECT_EQ(lit_pixels(font, 0xDB), cell);  // full block
    const auto lower_half = font.glyph(0xDC);
    // Only the first and last rows are checked, which leaves each font free to start the lower
    // half at its own row.
    EXPECT_EQ(lower_half.front(), 0x00);
    EXPECT_EQ(lower_half.back(), 0xFF);
    // Light, medium and dark shade: visible, and each darker than the one before.
    EXPECT_GT(lit_pixels(font, 0xB0), 0);
    EXPECT_LT(lit_pixels(font, 0xB0), lit_pixels(font, 0xB1));
    EXPECT_LT(lit_pixels(font, 0xB1), lit_pixels(font, 0xB2));
    EXPECT_LT(lit_pixels(font, 0xB2), cell);
}

// A code point that went unmapped would come out blank or as a copy of another glyph.
TEST_P(EveryFont, EveryOtherGlyphIsVisibleAndItsOwn) {
    const Font& font = GetParam().font();
    // Each glyph's rows become one set element, so insert() reports false as soon as two codes
    // share a shape. 0x00, 0x20 and 0xFF stay out of the loop because all three are blank and
    // would collide.
    std::set<std::vector<std::uint8_t>> seen;
    for (int code = 1; code < 0xFF; ++code) {
        if (code == 0x20) continue;
        const auto rows = font.glyph(static_cast<unsigned char>(code));
        EXPECT_GT(lit_pixels(font, static_cast<unsigned char>(code)), 0) << std::hex << code;
        EXPECT_TRUE(seen.insert({rows.begin(), rows.end()}).second) << "duplicate glyph at " << std::hex << code;
    }
}

// Boxes only join up across cells if the lines run to the cell edges.
TEST_P(EveryFont, LinesRunToTheCellEdges) {
    const Font& font = GetParam().font();
    // Each comparison adds 0 or 1, giving the number of rows lit across all eight pixels.
    auto full_rows = [&](unsigned char code) {
        int count = 0;
        for (const auto row : font.glyph(code)) count += row == 0xFF;
        return count;
    };
    // A vertical line has to be the same in every row; one blank or shifted row would leave a gap
    // or a kink between stacked cells.
    auto same_nonblank_every_row = [&](unsigned char code) {
        const auto rows = font.glyph(code);
        for (const auto row : rows)
            if (row == 0 || row != rows.front()) return false;
        return true;
    };
    EXPECT_EQ(full_rows(0xC4), 1);  // ─
    EXPECT_EQ(full_rows(0xCD), 2);  // ═
    EXPECT_TRUE(same_nonblank_every_row(0xB3));  // │
    EXPECT_TRUE(same_nonblank_every_row(0xBA));  // ║
    // The cross has one full row, its horizontal bar; the rows holding only the vertical bar are
    // not 0xFF.
    EXPECT_EQ(full_rows(0xC5), 1);  // ┼
}

// The last argument names each run, for example font_8x14, so a failure tells which font it came
// from.
INSTANTIATE_TEST_SUITE_P(Fonts, EveryFont,
                         ::testing::Values(FontCase{"8x8", font_8x8, 8}, FontCase{"8x14", font_8x14, 14},
                                           FontCase{"8x16", font_8x16, 16}),
                         [](const ::testing::TestParamInfo<FontCase>& param) { return std::string("font_") + param.param.name; });

TEST(FontGlyphs, LookLikeTheirCharacters) {
    struct Case {
        const Font& font;
        unsigned char code;
        const char* picture;
    };
    // Each picture has one line per font row, eight characters and a line end, exactly as
    // glyph_ascii builds it.
    const Case cases[] = {
        {font_8x8(), 'A',
         "...##...\n"
         "...##...\n"
         "..####..\n"
         "..##.#..\n"
         ".######.\n"
         ".##...#.\n"
         "###...##\n"
         "........\n"},
        {font_8x8(), 0xC9,  // ╔, drawn by the converter
         "........\n"
         "........\n"
         "..######\n"
         "..#.....\n"
         "..#.####\n"
         "..#.#...\n"
         "..#.#...\n"
         "..#.#...\n"},
        {font_8x14(), '1',
         "........\n"
         "........\n"
         "....#...\n"
         "...##...\n"
         "..#.#...\n"
         "....#...\n"
         "....#...\n"
         "....#...\n"
         "....#...\n"
         "....#...\n"
         "....#...\n"
         "..#####.\n"
         "........\n"
         "........\n"},
        {font_8x16(), 'A',
         "........\n"
         "........\n"
         "..####..\n"
         ".#....#.\n"
         ".#....#.\n"
         ".#....#.\n"
         ".#....#.\n"
         ".######.\n"
         ".#....#.\n"
         ".#....#.\n"
         ".#....#.\n"
         ".#....#.\n"
         "........\n"
         "........\n"
         "........\n"
         "........\n"},
    };
    for (const auto& c : cases) EXPECT_EQ(glyph_ascii(c.font, c.code), c.picture) << "code " << int(c.code);
}

TEST(DrawGlyph, PaintsGlyphInForegroundAndRestOfCellInBackground) {
    // An 8x8 cell at (2, 1) covers columns 2 to 9 and rows 1 to 8, so 11x10 leaves an untouched
    // margin on every side.
    Framebuffer screen(11, 10);
    draw_glyph(screen, font_8x8(), 8, 2, 1, '1', 1, 2);
    EXPECT_EQ(screen_ascii(screen),
              "...........\n"
              "..----##--.\n"
              "..---###--.\n"
              "..----##--.\n"
              "..----##--.\n"
              "..----##--.\n"
              "..----##--.\n"
              "..----##--.\n"
              "..--------.\n"
              "...........\n");
}

TEST(DrawGlyph, DropsPixelsOffTheScreen) {
    struct Case {
        int x, y;
        const char* picture;
    };
    // A 9-wide cell at (2, 1) on a 6x5 screen shows only glyph columns 0 to 3 of rows 0 to 3. At
    // (-5, -4) screen column 0 holds glyph column 5.
    const Case cases[] = {
        {2, 1,  // right and bottom edges
         "......\n"
         "..---#\n"
         "..---#\n"
         "..--##\n"
         "..--##\n"},
        {-5, -4,  // left and top edges: glyph columns 5-7 and the blank 9th, rows 4-7
         "##--..\n"
         "-#--..\n"
         "-##-..\n"
         "----..\n"
         "......\n"},
    };
    for (const auto& c : cases) {
        Framebuffer screen(6, 5);
        draw_glyph(screen, font_8x8(), 9, c.x, c.y, 'A', 1, 2);
        EXPECT_EQ(screen_ascii(screen), c.picture) << "at " << c.x << "," << c.y;
    }
}

// 9-pixel cells: line-drawing characters 0xC0-0xDF repeat their 8th column, others get background.
TEST(DrawGlyph, NinthColumnRepeatsOnlyForLineDrawing) {
    struct Case {
        unsigned char code;
        bool repeats;
    };
    // 0xC0 and 0xDF are the two ends of the repeating range. 0xB2 lies outside it yet lights its
    // 8th column, which shows that the code decides and not the shape.
    const Case cases[] = {{0xC4, true}, {0xC0, true}, {0xDA, true}, {0xDF, true}, {0xB2, false}, {'A', false}};
    const Font& font = font_8x14();
    for (const auto& c : cases) {
        // One column more than the cell, so that a write past the 9th pixel shows up in column 9.
        Framebuffer screen(10, font.height);
        draw_glyph(screen, font, 9, 0, 0, c.code, 1, 2);
        int eighth_lit = 0;
        for (int y = 0; y < font.height; ++y) {
            const std::uint8_t eighth = screen.at(7, y);
            eighth_lit += eighth == 1;
            EXPECT_EQ(screen.at(8, y), c.repeats ? eighth : 2) << "code " << int(c.code) << " row " << y;
            EXPECT_EQ(screen.at(9, y), 0) << "cell is 9 wide";
        }
        // If the 8th column were blank, copying it and painting background would give the same
        // result and the check above would prove nothing. 'A' is exempt because its shape need not
        // reach that far.
        if (c.code != 'A') {
            EXPECT_GT(eighth_lit, 0) << "code " << int(c.code) << " should reach the 8th column";
        }
    }
}


// The cell as a person reads the rule: pixel by pixel, the 9th column a copy of the 8th for
// 0xC0-0xDF, every pixel off the screen dropped.
Framebuffer reference_cell(Framebuffer screen, const Font& font, int cell_width, int x, int y, unsigned char code,
                           std::uint8_t foreground, std::uint8_t background) {
    // The screen came in by value, so the caller's blank one stays as it was and can serve the
    // next case.
    const auto rows = font.glyph(code);
    for (int row = 0; row < font.height; ++row) {
        for (int column = 0; column < cell_width; ++column) {
            const bool ninth_copies_eighth = column == 8 && code >= 0xC0 && code <= 0xDF;
            const int source = ninth_copies_eighth ? 7 : column;
            // A source of 8 means a 9th column that copies nothing, hence background. Otherwise
            // the shift brings the wanted pixel to the top bit: row 0x18 at column 3 becomes 0xC0,
            // which is lit.
            const bool lit = source < 8 && ((rows[std::size_t(row)] << source) & 0x80) != 0;
            if (screen.contains(x + column, y + row)) screen.set(x + column, y + row, lit ? foreground : background);
        }
    }
    return screen;
}

// Gives the first differing pixel in reading order, or an empty string for equal pictures. Both
// framebuffers must have the same size, since the bounds come from the drawn one.
std::string first_difference(const Framebuffer& drawn, const Framebuffer& expected) {
    for (int y = 0; y < drawn.height(); ++y)
        for (int x = 0; x < drawn.width(); ++x)
            if (drawn.at(x, y) != expected.at(x, y))
                return "at " + std::to_string(x) + "," + std::to_string(y) + ": " + std::to_string(drawn.at(x, y)) +
                       " instead of " + std::to_string(expected.at(x, y));
    return "";
}

// Every code of every font, in both cell widths, in the middle of a screen, flush with its
// corner, across each edge and off it, over a screen that shows any stray write.
TEST(DrawGlyph, EveryCellFollowsThePixelRuleWhereverItFalls) {
    constexpr int width = 13;
    constexpr int height = 20;
    // None of the colour pairs below contains this value, so any pixel written by mistake differs
    // from it.
    constexpr std::uint8_t untouched = 0xA5;
    struct Colours {
        std::uint8_t foreground, background;
    };
    // The pairs include both extremes in each role, and one with equal colours, where the glyph
    // vanishes and only the cell's extent counts.
    const Colours colour_pairs[] = {{1, 2}, {0xFF, 0x00}, {0x00, 0xFF}, {7, 7}};
    for (const Font* font : {&font_8x8(), &font_8x14(), &font_8x16()}) {
        for (const int cell_width : {8, 9}) {
            const int cell_height = font->height;
            // The places depend on the cell size. A 9x16 cell flush with the corner starts at (4,
            // 4) and ends at (12, 19), the last pixel. Across the top left corner only the last
            // row remains, from its 8th column on.
            const struct {
                const char* name;
                int x, y;
            } places[] = {
                {"inside", 1, 2},
                {"flush with the bottom right corner", width - cell_width, height - cell_height},
                {"across the left edge", -3, 2},
                {"across the right edge", width - cell_width + 3, 2},
                {"across the top edge", 1, -5},
                {"across the bottom edge", 1, height - cell_height + 5},
                {"across the top left corner", -7, -cell_height + 1},
                {"off the screen", width, 0},
            };
            Framebuffer blank(width, height);
            blank.fill(untouched);
            for (int code = 0; code < 256; ++code) {
                for (const auto colours : colour_pairs) {
                    for (const auto& place : places) {
                        // Every case starts from a fresh copy, so pixels of an earlier drawing
                        // cannot hide a missing write.
                        Framebuffer drawn = blank;
                        const auto glyph = static_cast<unsigned char>(code);
                        draw_glyph(drawn, *font, cell_width, place.x, place.y, glyph, colours.foreground, colours.background);
                        const Framebuffer expected = reference_cell(blank, *font, cell_width, place.x, place.y, glyph,
                                                                    colours.foreground, colours.background);
                        EXPECT_EQ(first_difference(drawn, expected), "")
                            << "8x" << cell_height << " font, " << cell_width << "-pixel cell, code " << code << ", colours "
                            << int(colours.foreground) << " on " << int(colours.background) << ", " << place.name;
                        if (HasFailure()) return;  // one case tells the fault; thousands would bury it
                    }
                }
            }
        }
    }
}

}  // namespace
}  // namespace pc
