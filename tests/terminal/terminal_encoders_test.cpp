// SPDX-License-Identifier: MIT
// Sixel output for a tiny image, kitty framing, and sorting the probe's replies from keys.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pc/backends/terminal/kitty.hpp"
#include "pc/backends/terminal/sixel.hpp"
#include "pc/backends/terminal/terminal_probe.hpp"

namespace pc {
namespace {

TEST(SixelEncoder, DefinesUsedColoursAndCompressesRuns) {
    Framebuffer image(6, 2);
    const char* rows[] = {"111100", "100002"};
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 6; ++x) image.set(x, y, static_cast<std::uint8_t>(rows[y][x] - '0'));
    }
    // A sixel character is 63 plus one bit per row, the top row lowest. Colour 0 is unset in
    // column 0 (?), in the lower row for three columns (A), in both (B), then in the upper (@). $
    // goes back to the left edge for the next colour. Five blanks become !5?, while three equal
    // characters stay as they are, and blanks at the end of a colour are dropped. Levels are
    // percentages: 170 of 255 is 67.
    EXPECT_EQ(encode_sixel(image, standard_palette()),
              "\x1bP0;1;0q\"1;1;6;2#0;2;0;0;0#1;2;0;0;67#2;2;0;67;0"
              "#0?AAAB@$#1B@@@$#2!5?A\x1b\\");
}

TEST(SixelEncoder, BandsOfSixRowsAreSeparated) {
    Framebuffer image(1, 7);
    image.fill(15);
    // Six lit rows give 63 + 63, the character ~, and the seventh row alone gives @ in the band
    // after the dash. The colour is selected again there but defined only once.
    EXPECT_EQ(encode_sixel(image, standard_palette()), "\x1bP0;1;0q\"1;1;1;7#15;2;100;100;100#15~-#15@\x1b\\");
}

TEST(Base64, EncodesWithPadding) {
    const auto encode = [](std::string text) {
        return base64_encode(std::vector<std::uint8_t>(text.begin(), text.end()));
    };
    EXPECT_EQ(encode(""), "");
    EXPECT_EQ(encode("M"), "TQ==");
    EXPECT_EQ(encode("Ma"), "TWE=");
    EXPECT_EQ(encode("Man"), "TWFu");
    // Bytes above 0x7F must not be taken as negative; these also reach the / of the alphabet.
    EXPECT_EQ(encode("\xff\xfe\x01"), "//4B");
}

struct KittyChunk {
    std::string control;
    std::string data;
};

// Takes the stream apart into the control keys and the data of each escape sequence, so that tests
// can check the framing and the joined data separately.
std::vector<KittyChunk> split_kitty(const std::string& bytes) {
    std::vector<KittyChunk> chunks;
    std::size_t at = 0;
    while (at < bytes.size()) {
        EXPECT_EQ(bytes.compare(at, 3, "\x1b_G"), 0);
        const std::size_t end = bytes.find("\x1b\\", at);
        const std::size_t semicolon = bytes.find(';', at);
        // A missing semicolon is npos, larger than any end, so this catches it as well as one that
        // belongs to a later chunk. Stopping here keeps the lengths below from wrapping around.
        if (end == std::string::npos || semicolon > end) {
            ADD_FAILURE() << "unterminated chunk";
            break;
        }
        chunks.push_back({bytes.substr(at + 3, semicolon - at - 3), bytes.substr(semicolon + 1, end - semicolon - 1)});
        at = end + 2;
    }
    return chunks;
}

TEST(KittyEncoder, SplitsIntoChunksOfAtMost4096MarkedUntilTheLast) {
    std::vector<std::uint8_t> png(7000);
    for (std::size_t i = 0; i < png.size(); ++i) png[i] = static_cast<std::uint8_t>(i * 7);
    const auto chunks = split_kitty(encode_kitty(png, KittyPlacement{1, 64, 24}));
    // 7000 bytes make 2334 groups of four characters, 9336 in all: two full chunks of 4096 and one
    // of 1144.
    ASSERT_EQ(chunks.size(), 3u);
    // Only the first chunk carries the format and placement; the later ones just say whether more
    // follows.
    EXPECT_EQ(chunks[0].control, "a=T,f=100,q=2,C=1,i=1,c=64,r=24,m=1");
    EXPECT_EQ(chunks[1].control, "m=1");
    EXPECT_EQ(chunks[2].control, "m=0");
    std::string data;
    for (const auto& chunk : chunks) {
        EXPECT_LE(chunk.data.size(), kitty_chunk_size);
        data += chunk.data;
    }
    EXPECT_EQ(chunks[0].data.size(), kitty_chunk_size);
    EXPECT_EQ(data, base64_encode(png));
}

TEST(KittyEncoder, ASmallImageIsOneFinalChunk) {
    const std::vector<std::uint8_t> png{1, 2, 3};
    const auto chunks = split_kitty(encode_kitty(png, KittyPlacement{7, 2, 1}));
    ASSERT_EQ(chunks.size(), 1u);
    // Even a lone chunk carries m=0, beside the full set of keys.
    EXPECT_EQ(chunks[0].control, "a=T,f=100,q=2,C=1,i=7,c=2,r=1,m=0");
    EXPECT_EQ(chunks[0].data, "AQID");
}

TEST(TerminalProbe, AsksDa1Last) {
    // Terminals answer in order and commonly ignore queries they do not know, so the reply to the
    // last one, DA1, marks the end of waiting. The flag adds only the question for the size in
    // pixels.
    EXPECT_EQ(probe_queries(true), "\x1b_Gi=31,s=1,v=1,a=q,t=d,f=24;AAAA\x1b\\\x1b[14t\x1b[c");
    EXPECT_EQ(probe_queries(false), "\x1b_Gi=31,s=1,v=1,a=q,t=d,f=24;AAAA\x1b\\\x1b[c");
}

TEST(TerminalProbe, SortsRepliesFromKeysTypedMeanwhile) {
    // The arrow key \x1b[A begins just like a reply, yet has to stay with the typed keys in their
    // order. The size reply gives height before width.
    const TerminalReplies replies = read_replies("x\x1b_Gi=31;OK\x1b\\\x1b[4;480;640t\x1b[Ay\x1b[?62;4;22c");
    EXPECT_TRUE(replies.answered);
    EXPECT_TRUE(replies.kitty_graphics);
    EXPECT_TRUE(replies.sixel);
    EXPECT_EQ(replies.pixel_width, 640);
    EXPECT_EQ(replies.pixel_height, 480);
    EXPECT_EQ(replies.typed, "x\x1b[Ay");
}

TEST(TerminalProbe, AnErrorReplyOrNoAttributeFourIsNoGraphics) {
    // An error still counts as an answer, since it is the DA1 reply that settles that.
    const TerminalReplies replies = read_replies("\x1b_Gi=31;ENOENT:no\x1b\\\x1b[?1;2c");
    EXPECT_TRUE(replies.answered);
    EXPECT_FALSE(replies.kitty_graphics);
    EXPECT_FALSE(replies.sixel);
    EXPECT_TRUE(replies.typed.empty());
    EXPECT_FALSE(read_replies("\x1b[?4;6c").sixel);  // 4 as the device class is not sixel
    // Without its final c the DA1 reply is incomplete, so the probe has not been answered yet.
    EXPECT_FALSE(read_replies("\x1b[?62;4").answered);
}

}  // namespace
}  // namespace pc
