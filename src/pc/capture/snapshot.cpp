// SPDX-License-Identifier: MIT
#include "pc/capture/snapshot.hpp"

#include "pc/host/output_file.hpp"

namespace pc {
namespace {

// Encodes a screen as PNG in memory and only then opens the output file, so a screen that cannot
// be encoded touches no file. Image and output file errors both leave as SnapshotError with their
// text kept.
std::vector<std::uint8_t> encoded(const Framebuffer& screen, const Palette& palette) {
    try {
        return encode_png(screen, palette);
    } catch (const ImageError& error) {
        throw SnapshotError(error.what());
    }
}

template <typename Name>
std::string save(Name name, const std::vector<std::uint8_t>& bytes) {
    try {
        OutputFile file(std::move(name));
        file.write(bytes);
        file.commit();
        // Read after the commit, since a numbered name is claimed only then.
        return file.path();
    } catch (const OutputFileError& error) {
        throw SnapshotError(error.what());
    }
}

}  // namespace

void save_png(const std::string& path, const Framebuffer& screen, const Palette& palette) {
    (void)save(path, encoded(screen, palette));
}

std::string save_numbered_png(const Framebuffer& screen, const Palette& palette) {
    return save(NumberedName{"png"}, encoded(screen, palette));
}

}  // namespace pc
