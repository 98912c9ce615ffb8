// SPDX-License-Identifier: MIT
// Snapshots: the screen saved as an indexed PNG (images/png.hpp), through the one writer of
// files (output_file.hpp), so that a file appears whole or not at all.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "pc/images/png.hpp"
#include "pc/video/framebuffer.hpp"
#include "pc/video/palette.hpp"

namespace pc {

class SnapshotError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Throws SnapshotError saying why the file could not be written; never leaves a partial file
// under `path`.
void save_png(const std::string& path, const Framebuffer& screen, const Palette& palette);
// Into the next free retropc-NNNN.png in the current folder, replacing nothing; returns
// the name written.
[[nodiscard]] std::string save_numbered_png(const Framebuffer& screen, const Palette& palette);

}  // namespace pc
