/*
 * Saves a screen as a PNG file and picks free names for print-screen files. The image is encoded
 * in memory first, so a failed encoding touches no file. The bytes then go straight into an
 * existing special file, or into a temporary file that is renamed to the target once it is closed.
 * Failures are thrown as SnapshotError, with the system's reason when a file operation failed.
 */
#include "pc/snapshot.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace pc {
namespace {

// Writes all bytes to `path`; false with errno set when any part fails.
bool write_file(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // Kept because fclose may change errno, and the write's reason is the one to report.
    const int write_errno = errno;
    // Buffered bytes may reach the disk only at the close, so a full disk can first show here.
    const bool closed = std::fclose(file) == 0;
    if (!written) errno = write_errno;
    return written && closed;
}

bool is_special_file(const std::string& path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 && !S_ISREG(status.st_mode);
}

[[noreturn]] void fail_to_write(const std::string& path, int error) {
    throw SnapshotError("cannot write " + path + ": " + std::strerror(error));
}

}  // namespace

void save_png(const std::string& path, const Framebuffer& screen, const Palette& palette) {
    std::vector<std::uint8_t> bytes;
    try {
        bytes = encode_png(screen, palette);
    } catch (const ImageError& error) {
        throw SnapshotError(error.what());
    }
    // A device or a pipe is written in place: renaming over it would replace it.
    if (is_special_file(path)) {
        if (!write_file(path, bytes)) fail_to_write(path, errno);
        return;
    }
    // A regular file appears whole or not at all.
    const std::string temporary = path + ".part" + std::to_string(::getpid());
    if (!write_file(temporary, bytes)) {
        // Saved before remove, which may set errno itself.
        const int error = errno;
        std::remove(temporary.c_str());
        fail_to_write(path, error);
    }
    // The temporary file lies in the target's folder, so the rename stays on one file system and
    // replaces an older file in one step.
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        const int error = errno;
        std::remove(temporary.c_str());
        fail_to_write(path, error);
    }
}

std::string next_print_screen_name() {
    // With 0000 and 0001 taken, the result is retropc-0002.png. A name whose check fails is passed
    // over.
    for (int n = 0; n < 10000; ++n) {
        char name[32];
        std::snprintf(name, sizeof name, "retropc-%04d.png", n);
        std::error_code error;
        if (!std::filesystem::exists(name, error) && !error) return name;
    }
    throw SnapshotError("no free retropc-NNNN.png name left in this folder");
}

}  // namespace pc
