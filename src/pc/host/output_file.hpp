// A file that appears whole or not at all: a regular file is written under a temporary
// name in its own folder and renamed at commit; a device or a FIFO is written in place.
// Not thread-safe: one writer at a time, which may be another thread than the opener.
#pragma once

#include <cstdint>
#include <cstdio>
#include <span>
#include <stdexcept>
#include <string>

namespace pc {

// "cannot write PATH: reason".
class OutputFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class OutputFile {
public:
    // Throws OutputFileError when the file (or its temporary) cannot be opened.
    explicit OutputFile(std::string path);
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;
    // Without a commit nothing is left behind: the temporary goes away.
    ~OutputFile();

    void write(std::span<const std::uint8_t> bytes);
    // Closes the file and gives it its name. Throws OutputFileError; the temporary is gone either way.
    void commit();
    // Drops what was written: the temporary goes away; later writes fail.
    void discard() noexcept;

    [[nodiscard]] const std::string& path() const { return path_; }

private:
    [[noreturn]] void fail(int error);

    std::string path_;
    std::string temporary_;  // empty: written in place
    std::FILE* file_ = nullptr;
};

}  // namespace pc
