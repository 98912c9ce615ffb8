// SPDX-License-Identifier: MIT
// The one writer of every file the programs write (snapshots, recordings, Print Screen and
// F12): a regular file appears whole under its name or not at all, even when the process is
// killed; a device or a FIFO is written in place. Not the formats: those come as bytes.
// Not thread-safe: one writer at a time, which may be another thread than the opener.
#pragma once

#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace pc {

// "cannot write PATH: reason".
class OutputFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A name the platform picks: retropc-NNNN.<extension> in the current folder, the first
// number free when the file is complete, so that it never replaces anything.
struct NumberedName {
    std::string extension;  // "png", "gif"
};

class OutputFile {
public:
    // The user's name: an existing regular file is replaced, a symbolic link writes the
    // file it points to. Throws OutputFileError when the file cannot be opened.
    explicit OutputFile(std::string path);
    explicit OutputFile(NumberedName name);
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;
    // Without a commit nothing is left behind.
    ~OutputFile();

    void write(std::span<const std::uint8_t> bytes);
    // Gives the complete file its name. Throws OutputFileError; nothing is left either way.
    void commit();
    // Drops what was written; later writes fail.
    void discard() noexcept;

    // The name as given; a numbered one is the next free number until the commit, which
    // may take a later one when another run got there first.
    [[nodiscard]] const std::string& path() const { return path_; }

private:
    enum class Kind { in_place, unnamed, named_temporary };

    void open_regular(const std::string& target);
    void open_in_place(const std::string& target);
    void flush();
    void give_name();
    void link_numbered();
    void move_numbered();
    [[noreturn]] void fail(int error);

    std::string path_;
    bool numbered_ = false;
    std::string extension_;
    int next_number_ = 0;
    Kind kind_ = Kind::in_place;
    int folder_ = -1;        // the folder of the file, for every name given inside it
    std::string leaf_;       // the file's name in that folder
    std::string temporary_;  // named_temporary: the name it is written under
    int slot_ = -1;          // named_temporary: its entry among those removed at a signal
    bool holds_name_ = false;  // a user's name, kept from the numbered names until the end
    int fd_ = -1;
    std::vector<std::uint8_t> buffer_;
};

// Removes the temporary names of files being written. Async-signal-safe: for the ways out
// that run no destructor (a second signal, a crash).
void remove_unfinished_files() noexcept;

}  // namespace pc
