// Snapshots: the screen as an indexed PNG of the mode's own size, each pixel's index its
// colour number. Encoding works in memory; saving writes a temporary file and renames it.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "pc/framebuffer.hpp"
#include "pc/palette.hpp"

namespace pc {

class SnapshotError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct DecodedImage {
    Framebuffer pixels;
    Palette palette;
};

[[nodiscard]] std::vector<std::uint8_t> encode_png(const Framebuffer& screen, const Palette& palette);
// Throws SnapshotError when the bytes are not an 8-bit palette PNG.
[[nodiscard]] DecodedImage decode_png(const std::vector<std::uint8_t>& bytes);
// Throws SnapshotError saying why the file could not be written; never leaves a partial file
// under `path`.
void save_png(const std::string& path, const Framebuffer& screen, const Palette& palette);
// The next free retropc-NNNN.png in the current folder.
[[nodiscard]] std::string next_print_screen_name();

}  // namespace pc
