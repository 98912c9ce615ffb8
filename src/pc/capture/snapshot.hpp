// Snapshots: the screen saved as an indexed PNG (images/png.hpp). Saving writes a
// temporary file and renames it (output_file.hpp), so a file appears whole or not at all.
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
// The next free retropc-NNNN.png in the current folder.
[[nodiscard]] std::string next_print_screen_name();
// The next free retropc-NNNN.gif in the current folder, for a recording started by a key.
[[nodiscard]] std::string next_recording_name();

}  // namespace pc
