// SPDX-License-Identifier: MIT
// The screen as an indexed PNG of the mode's own size, each pixel's index its colour
// number, and the reader the tests use. In memory only; files are the callers' business.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <vector>

#include "pc/video/framebuffer.hpp"
#include "pc/video/palette.hpp"

namespace pc {

class ImageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct DecodedImage {
    Framebuffer pixels;
    Palette palette;
};

[[nodiscard]] std::vector<std::uint8_t> encode_png(const Framebuffer& screen, const Palette& palette);
// Throws ImageError when the bytes are not an 8-bit palette PNG.
[[nodiscard]] DecodedImage decode_png(const std::vector<std::uint8_t>& bytes);

}  // namespace pc
