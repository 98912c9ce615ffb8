// SPDX-License-Identifier: MIT
// The GIF writer through giflib's own reader: places, delays, tables, the loop, and errors.
#include "pc/images/gif.hpp"

#include <gtest/gtest.h>

#include <string>

namespace pc {
namespace {

// Writes GIFs into memory with GifWriter, reads them back with decode_gif and compares the frames,
// or expects an error. Sunk collects what the writer emits; its sink refers to the Sunk object
// itself, so that object must stay in place while the writer uses it. A round trip adds frames,
// calls finish() and only then decodes. GifPlayer then lays the decoded frames over each other to
// show what a viewer would see.
struct Sunk {
    std::vector<std::uint8_t> bytes;
    ByteSink sink() {
        return [this](std::span<const std::uint8_t> part) { bytes.insert(bytes.end(), part.begin(), part.end()); };
    }
};

// Fills with colours 0 to 2 so that neighbours differ both across and down, and a shifted picture
// would not compare equal. Starting from 1, the pixel at (2, 1) gets (1 + 2 + 2) % 3 = 2.
Framebuffer filled(int width, int height, std::uint8_t first) {
    Framebuffer pixels(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) pixels.set(x, y, static_cast<std::uint8_t>((first + x + 2 * y) % 3));
    }
    return pixels;
}

// GIF tables have a power-of-two size, so neither palette fits exactly: three colours are padded
// to four, five to eight.
const Palette three = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
const Palette five = {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}, {10, 11, 12}, {13, 14, 15}};

TEST(Gif, FramesComeBackWithTheirPlacesDelaysAndTables) {
    Sunk out;
    GifWriter writer(out.sink(), 7, 5, three);
    writer.add_frame({0, 0, filled(7, 5, 0), std::nullopt, 7});
    // A frame smaller than the screen, with its own table and the longest delay allowed.
    writer.add_frame({2, 1, filled(3, 2, 1), five, max_gif_delay});
    writer.add_frame({6, 4, filled(1, 1, 2), std::nullopt, 0});  // back to the global table
    writer.finish();

    const DecodedGif gif = decode_gif(out.bytes);
    EXPECT_EQ(gif.width, 7);
    EXPECT_EQ(gif.height, 5);
    EXPECT_EQ(gif.loop_count, 0) << "loops forever";
    EXPECT_EQ(gif.colours, (Palette{three[0], three[1], three[2], {0, 0, 0}})) << "padded to four with black";
    ASSERT_EQ(gif.frames.size(), 3u);
    const auto& whole = gif.frames[0];
    EXPECT_EQ(whole.pixels, filled(7, 5, 0));
    EXPECT_FALSE(whole.local_colours);
    EXPECT_EQ(whole.delay, 7);
    EXPECT_EQ(whole.disposal, 1) << "frames stay in place";
    EXPECT_EQ(whole.transparent, -1);
    const auto& part = gif.frames[1];
    EXPECT_EQ(part.left, 2);
    EXPECT_EQ(part.top, 1);
    EXPECT_EQ(part.pixels, filled(3, 2, 1));
    EXPECT_TRUE(part.local_colours);
    EXPECT_EQ(part.colours.size(), 8u);
    // Only the first five entries are the writer's input; the other three are padding.
    EXPECT_EQ(Palette(part.colours.begin(), part.colours.begin() + 5), five);
    EXPECT_EQ(part.delay, max_gif_delay);
    EXPECT_FALSE(gif.frames[2].local_colours);
    EXPECT_EQ(gif.frames[2].colours, gif.colours);

    GifPlayer player(7, 5);
    player.show(whole);
    player.show(part);
    // The second frame's corner pixel is colour 1, looked up in its own table: {4, 5, 6}.
    EXPECT_EQ(player.at(2, 1), five[filled(3, 2, 1).at(0, 0)]);
    // Just left of the second frame the first one still shows: colour (0 + 1 + 2) % 3 = 0 of the
    // global table.
    EXPECT_EQ(player.at(1, 1), three[filled(7, 5, 0).at(1, 1)]);
}

TEST(Gif, ATransparentNumberLeavesWhatWasShown) {
    Sunk out;
    GifWriter writer(out.sink(), 3, 1, three);
    writer.add_frame({0, 0, filled(3, 1, 0), std::nullopt, 1});  // colours 0 1 2
    Framebuffer over(3, 1);
    over.set(0, 0, 3);  // beyond the three colours, in the table's padding
    over.set(1, 0, 2);
    over.set(2, 0, 3);
    // The trailing 3 names the transparent colour. It is valid although the palette has three
    // entries, because the padded table reaches number 3.
    writer.add_frame({0, 0, over, std::nullopt, 1, 3});
    writer.finish();
    const DecodedGif gif = decode_gif(out.bytes);
    ASSERT_EQ(gif.frames.size(), 2u);
    EXPECT_EQ(gif.frames[1].transparent, 3);
    GifPlayer player(3, 1);
    for (const auto& frame : gif.frames) player.show(frame);
    // Only the middle pixel changes, from colour 1 to 2; the outer two keep the first frame's 0
    // and 2.
    EXPECT_EQ(player.pixels(), (std::vector<Rgb>{three[0], three[2], three[2]}));
}

TEST(Gif, EachFrameReachesTheSinkWhenItIsAdded) {
    Sunk out;
    GifWriter writer(out.sink(), 64, 64, three);
    // Measured after construction, so bytes the constructor may have written do not count for the
    // first frame.
    std::size_t before = out.bytes.size();
    for (int frame = 0; frame < 3; ++frame) {
        writer.add_frame({0, 0, filled(64, 64, static_cast<std::uint8_t>(frame)), std::nullopt, 2});
        // Asking for more than 64 new bytes means that a frame's short header alone is not enough;
        // picture data must have arrived too.
        EXPECT_GT(out.bytes.size(), before + 64) << "frame " << frame << " was held back";
        before = out.bytes.size();
    }
    writer.finish();
    EXPECT_EQ(out.bytes.back(), ';') << "the trailer comes last";
}

TEST(Gif, MisuseIsAClearError) {
    struct Case {
        const char* what;
        Palette global;
        GifFrame frame;
        const char* expected;
    };
    // Each case breaks one rule: a 3-wide frame at column 5 ends at 8 on a screen of 7, 65536 is
    // one above the longest delay, and transparent 4 is one past the padded table of three
    // colours.
    const Case cases[] = {
        {"an empty table", {}, {}, "a GIF colour table holds 1 to 256 colours, not 0"},
        {"257 colours", Palette(257), {}, "a GIF colour table holds 1 to 256 colours, not 257"},
        {"outside the screen", three, {5, 0, filled(3, 2, 0), std::nullopt, 0}, "a GIF frame must lie inside the 7x5 screen"},
        {"an empty frame", three, {0, 0, Framebuffer(), std::nullopt, 0}, "a GIF frame must lie inside"},
        {"a delay too long", three, {0, 0, filled(3, 2, 0), std::nullopt, 65536}, "a GIF delay is 0 to 65535 hundredths"},
        {"a colour beyond the table", {{0, 0, 0}, {1, 1, 1}}, {0, 0, filled(3, 2, 0), std::nullopt, 0},
         "colour 2 is beyond the frame's 2-colour table"},
        {"a transparent colour beyond the padding", three, {0, 0, filled(3, 2, 0), std::nullopt, 0, 4},
         "transparent colour 4 is beyond the frame's table"},
    };
    for (const auto& c : cases) {
        Sunk out;
        // Both the constructor and add_frame are inside the try, so the error may come from
        // either.
        try {
            GifWriter writer(out.sink(), 7, 5, c.global);
            writer.add_frame(c.frame);
            ADD_FAILURE() << c.what << " was accepted";
        } catch (const GifError& error) {
            EXPECT_NE(std::string(error.what()).find(c.expected), std::string::npos) << c.what << ": " << error.what();
        }
    }
}

TEST(Gif, TheSinksOwnFailureComesBackAsItIs) {
    std::size_t taken = 0;
    auto failing = [&](std::span<const std::uint8_t> part) {
        // Throws before counting, so no more than 200 bytes are ever accepted. Four frames of over
        // 64 bytes each are bound to pass that limit.
        if (taken + part.size() > 200) throw std::runtime_error("disk on fire");
        taken += part.size();
    };
    try {
        GifWriter writer(failing, 64, 64, three);
        for (int frame = 0; frame < 4; ++frame) writer.add_frame({0, 0, filled(64, 64, 0), std::nullopt, 2});
        writer.finish();
        ADD_FAILURE() << "the failure was lost";
    } catch (const GifError& error) {
        // This handler comes first so that a GifError cannot be taken for the sink's own exception
        // in the handler below.
        ADD_FAILURE() << "became a GIF error: " << error.what();
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "disk on fire");
    }
}

TEST(Gif, WhatIsNotAGifIsAClearError) {
    // The signature is complete, but the data stops one byte into the screen description.
    const std::vector<std::uint8_t> garbage = {'G', 'I', 'F', '8', '9', 'a', 1};
    EXPECT_THROW((void)decode_gif(garbage), GifError);
    EXPECT_THROW((void)decode_gif({}), GifError);
    Sunk out;
    GifWriter writer(out.sink(), 7, 5, three);
    writer.add_frame({0, 0, filled(7, 5, 0), std::nullopt, 1});
    writer.finish();
    // Cuts off the trailer and the bytes just before it.
    out.bytes.resize(out.bytes.size() - 10);
    EXPECT_THROW((void)decode_gif(out.bytes), GifError) << "a truncated file";
}

}  // namespace
}  // namespace pc
