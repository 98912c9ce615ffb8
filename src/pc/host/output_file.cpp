#include "pc/host/output_file.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace pc {
namespace {

bool is_special_file(const std::string& path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 && !S_ISREG(status.st_mode);
}

}  // namespace

OutputFile::OutputFile(std::string path) : path_(std::move(path)) {
    // Renaming over a device or a pipe would replace it, so those are written in place.
    if (!is_special_file(path_)) temporary_ = path_ + ".part" + std::to_string(::getpid());
    file_ = std::fopen(temporary_.empty() ? path_.c_str() : temporary_.c_str(), "wb");
    if (file_ == nullptr) fail(errno);
}

OutputFile::~OutputFile() { discard(); }

void OutputFile::write(std::span<const std::uint8_t> bytes) {
    if (file_ == nullptr) throw OutputFileError("cannot write " + path_ + ": already closed");
    if (std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size()) fail(errno);
}

void OutputFile::commit() {
    if (file_ == nullptr) throw OutputFileError("cannot write " + path_ + ": already closed");
    std::FILE* file = file_;
    file_ = nullptr;
    if (std::fclose(file) != 0) fail(errno);
    if (!temporary_.empty() && std::rename(temporary_.c_str(), path_.c_str()) != 0) fail(errno);
    temporary_.clear();
}

void OutputFile::fail(int error) {
    discard();
    throw OutputFileError("cannot write " + path_ + ": " + std::strerror(error));
}

void OutputFile::discard() noexcept {
    if (file_ != nullptr) std::fclose(file_);
    file_ = nullptr;
    if (!temporary_.empty()) std::remove(temporary_.c_str());
    temporary_.clear();
}

}  // namespace pc
