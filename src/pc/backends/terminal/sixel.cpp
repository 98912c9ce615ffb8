// SPDX-License-Identifier: MIT
#include "pc/backends/terminal/sixel.hpp"

#include <algorithm>
#include <array>
#include <cstdint>

namespace pc {
namespace {

// Writes an indexed image as sixel text: the size, a register for each colour in use, then bands
// of six pixel rows from the top. Inside a band each colour present is drawn in its own pass over
// the full width; '$' returns to the left edge for the next colour and '-' goes down to the next
// band.
constexpr int band_height = 6;

// Sixel levels run from 0 to 100. Adding 127 rounds to the nearest: 128 gives 12927 / 255 = 50.
int percent(std::uint8_t level) { return (level * 100 + 127) / 255; }

// A repeat takes at least three characters, so it pays only from four on: !4~ is shorter than
// ~~~~, while !3~ saves nothing.
void append_run(std::string& out, char sixel, int count) {
    if (count >= 4) {
        out += '!';
        out += std::to_string(count);
        out += sixel;
    } else {
        out.append(static_cast<std::size_t>(count), sixel);
    }
}

// One colour's row of sixels across a band, without the trailing empty ones.
void append_colour_row(std::string& out, const Framebuffer& image, int top, std::uint8_t colour) {
    // The last band may have fewer than six rows; the bits of the absent rows stay 0.
    const int bottom = std::min(top + band_height, image.height());
    std::string row;
    char run_char = 0;
    int run_length = 0;
    for (int x = 0; x < image.width(); ++x) {
        int bits = 0;
        for (int y = top; y < bottom; ++y) {
            // The top row is bit 0. Rows 0 and 2 lit give 5, and '?' + 5 is 'D'; all six give '~'.
            if (image.at(x, y) == colour) bits |= 1 << (y - top);
        }
        const char sixel = static_cast<char>('?' + bits);
        if (sixel == run_char) {
            ++run_length;
            continue;
        }
        if (run_length > 0) append_run(row, run_char, run_length);
        run_char = sixel;
        run_length = 1;
    }
    // The loop writes a run only when the next one starts, so the last is still pending here. An
    // empty one can go, since '$', '-' or the end follows.
    if (run_length > 0 && run_char != '?') append_run(row, run_char, run_length);
    out += row;
}

}  // namespace

std::string encode_sixel(const Framebuffer& image, const Palette& palette) {
    // P2 = 1: pixels no colour covers keep what was there; every pixel is covered anyway.
    std::string out = "\x1bP0;1;0q\"1;1;" + std::to_string(image.width()) + ";" + std::to_string(image.height());
    std::array<bool, 256> used{};
    for (std::uint8_t colour : image.pixels()) used[colour] = true;
    for (int colour = 0; colour < 256; ++colour) {
        if (!used[colour]) continue;
        // A colour number beyond the palette gets a default Rgb instead of a read past its end.
        const Rgb rgb = static_cast<std::size_t>(colour) < palette.size() ? palette[colour] : Rgb{};
        out += "#" + std::to_string(colour) + ";2;" + std::to_string(percent(rgb.r)) + ";" +
               std::to_string(percent(rgb.g)) + ";" + std::to_string(percent(rgb.b));
    }
    for (int top = 0; top < image.height(); top += band_height) {
        if (top > 0) out += '-';
        std::array<bool, 256> in_band{};
        const int bottom = std::min(top + band_height, image.height());
        for (int y = top; y < bottom; ++y) {
            for (std::uint8_t colour : image.row(y)) in_band[colour] = true;
        }
        bool first = true;
        for (int colour = 0; colour < 256; ++colour) {
            if (!in_band[colour]) continue;
            if (!first) out += '$';
            first = false;
            out += "#" + std::to_string(colour);
            append_colour_row(out, image, top, static_cast<std::uint8_t>(colour));
        }
    }
    out += "\x1b\\";
    return out;
}

}  // namespace pc
