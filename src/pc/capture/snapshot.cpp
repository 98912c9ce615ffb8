#include "pc/capture/snapshot.hpp"

#include <cstdio>
#include <filesystem>

#include "pc/host/output_file.hpp"

namespace pc {
namespace {

// The next free retropc-NNNN.<extension> in the current folder.
std::string next_free_name(const char* extension) {
    for (int n = 0; n < 10000; ++n) {
        char name[32];
        std::snprintf(name, sizeof name, "retropc-%04d.%s", n, extension);
        std::error_code error;
        if (!std::filesystem::exists(name, error) && !error) return name;
    }
    throw SnapshotError(std::string("no free retropc-NNNN.") + extension + " name left in this folder");
}

}  // namespace

void save_png(const std::string& path, const Framebuffer& screen, const Palette& palette) {
    std::vector<std::uint8_t> bytes;
    try {
        bytes = encode_png(screen, palette);
    } catch (const ImageError& error) {
        throw SnapshotError(error.what());
    }
    try {
        OutputFile file(path);
        file.write(bytes);
        file.commit();
    } catch (const OutputFileError& error) {
        throw SnapshotError(error.what());
    }
}

std::string next_print_screen_name() { return next_free_name("png"); }

std::string next_recording_name() { return next_free_name("gif"); }

}  // namespace pc
