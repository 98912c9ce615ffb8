// SPDX-License-Identifier: MIT
// Reading a driver file: only regular files are read, and never more than they hold.
#include "graphics/driver_loader.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "graphics/graphics.hpp"
#include "pc/host/install_folder.hpp"

namespace graphics {
namespace {

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    [[nodiscard]] int get() const { return fd_; }

private:
    int fd_;
};

LoadedDriver failed(std::int16_t code, DriverFault fault = DriverFault::none) {
    LoadedDriver out;
    out.code = code;
    out.fault = fault;
    return out;
}

// Reads up to the buffer's size; the count read, or nothing on a read error.
std::optional<std::size_t> read_all(int fd, std::span<std::uint8_t> into) {
    std::size_t done = 0;
    while (done < into.size()) {
        const auto got = ::read(fd, into.data() + done, into.size() - done);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return std::nullopt;
        if (got == 0) break;
        done += static_cast<std::size_t>(got);
    }
    return done;
}

}  // namespace

std::string driver_path(std::string_view folder, std::string_view file_name) {
    if (folder.empty()) return std::string(file_name);
    return std::string(folder) + "/" + std::string(file_name);
}

namespace {

// nullopt when the folder has no file of that name, so the search goes on.
std::optional<LoadedDriver> load_if_present(std::string_view folder, std::string_view driver,
                                            std::string_view file_name) {
    // Non-blocking, so that a FIFO in the file's place cannot hang the open.
    const FileDescriptor file(::open(driver_path(folder, file_name).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (file.get() < 0 && (errno == ENOENT || errno == ENOTDIR)) return std::nullopt;
    if (file.get() < 0) return failed(grFileNotFound);
    struct stat info {};
    if (::fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode)) return failed(grIOerror);
    if (info.st_size <= 0 || static_cast<std::uint64_t>(info.st_size) > max_driver_file_size) {
        return failed(grInvalidDriver, DriverFault::size);
    }

    LoadedDriver out;
    out.buffer = Buffer::allocate(BufferKind::driver, static_cast<std::size_t>(info.st_size));
    if (out.buffer.empty()) return failed(grNoLoadMem);
    const auto read = read_all(file.get(), out.buffer.bytes());
    if (!read) return failed(grIOerror);

    auto decoded = decode_driver(out.buffer.bytes().first(*read), driver);
    if (!decoded.driver) return failed(grInvalidDriver, decoded.fault);
    out.driver = std::move(decoded.driver);
    return out;
}

}  // namespace

LoadedDriver load_driver_from_first(std::span<const std::string> folders, std::string_view driver,
                                    std::string_view file_name) {
    for (const auto& folder : folders) {
        if (auto loaded = load_if_present(folder, driver, file_name)) return std::move(*loaded);
    }
    return failed(grFileNotFound);
}

LoadedDriver load_driver(std::string_view folder, std::string_view driver, std::string_view file_name) {
    std::vector<std::string> folders{std::string(folder)};
    // Found by a link read and a stat, no open: a build tree has no such folder, so a run
    // from build/bin opens exactly the files it did before.
    if (auto installed = pc::installed_data_folder()) folders.push_back(std::move(*installed));
    return load_driver_from_first(folders, driver, file_name);
}

}  // namespace graphics
