// SPDX-License-Identifier: MIT
#include "pc/input/input_source.hpp"

#include <poll.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <chrono>

#include "pc/host/terminal_mode.hpp"
#include "pc/input/terminal_keys.hpp"

namespace pc {
namespace {

// Feeds a KeyQueue from a script, a stream, a terminal, a ready-made string or a display, behind
// the one InputSource interface. Polling a source moves its keys to the queue and returns viewer
// commands; wait_fd names the descriptor to sleep on, or -1 for none. The script differs: its poll
// does nothing, and its keys come at start, after a count of empty checks or at a waiting read.
// The stream and terminal sources share read_available, where 0 ends the source and -1 leaves it
// open.
constexpr std::size_t read_chunk = 4096;

bool readable_now(int fd) {
    pollfd request{fd, POLLIN, 0};
    for (;;) {
        // The timeout of 0 makes this a question, not a wait. A hang-up also counts as ready, so
        // the read that follows can find the end.
        const int ready = ::poll(&request, 1, 0);
        if (ready < 0 && errno == EINTR) continue;
        return ready > 0;
    }
}

// Reads what is there; 0 at the end, -1 when nothing is there yet.
ssize_t read_available(int fd, std::array<char, read_chunk>& buffer) {
    // Asked first because a read with nothing there could block the caller.
    if (!readable_now(fd)) return -1;
    for (;;) {
        const ssize_t count = ::read(fd, buffer.data(), buffer.size());
        if (count < 0 && errno == EINTR) continue;
        return count < 0 ? 0 : count;  // a read error ends the input as an end of file would
    }
}

// Types a fixed list of keys, held back by waits. For A, a wait of 3 and B, start types A, three
// empty checks bring B, and then the source has ended. While wait_left_ is above 0 a wait is under
// way, and next_ already stands past it.
class ScriptSource final : public InputSource {
public:
    explicit ScriptSource(std::vector<ScriptItem> items) : items_(std::move(items)) {}

    void start(KeyQueue& keys) override { release(keys); }

    ViewerCommands poll(KeyQueue&) override { return {}; }
    [[nodiscard]] int wait_fd() const override { return -1; }
    // A wait at the very end counts too: the source stays open until it has run out.
    [[nodiscard]] bool ended() const override { return next_ == items_.size() && wait_left_ == 0; }

    void on_empty_checks(std::uint64_t count, KeyQueue& keys) override {
        if (wait_left_ == 0) return;
        // Clamped because the counts are unsigned: with 5 left, 3 checks leave 2, and 4 more give
        // 0 instead of wrapping round.
        wait_left_ = count >= wait_left_ ? 0 : wait_left_ - count;
        if (wait_left_ == 0) release(keys);
    }
    [[nodiscard]] std::uint64_t checks_until_release() const override {
        return wait_left_ == 0 ? InputSource::checks_until_release() : wait_left_;
    }
    // Drops the rest of the wait, however many checks were left, and types what follows it.
    void on_waiting_read(KeyQueue& keys) override {
        if (wait_left_ == 0) return;
        wait_left_ = 0;
        release(keys);
    }

private:
    // Types keys up to the next wait that still holds something back.
    void release(KeyQueue& keys) {
        while (next_ < items_.size()) {
            const ScriptItem& item = items_[next_++];
            if (const auto* key = std::get_if<Key>(&item)) {
                keys.push(*key);
            } else if (const auto wait = std::get<KeyWait>(item); wait.checks > 0) {
                wait_left_ = wait.checks;
                return;
            }
        }
    }

    std::vector<ScriptItem> items_;
    std::size_t next_ = 0;
    std::uint64_t wait_left_ = 0;
};

class StreamSource final : public InputSource {
public:
    explicit StreamSource(int fd) : fd_(fd) {}

    ViewerCommands poll(KeyQueue& keys) override {
        if (ended_) return {};
        std::array<char, read_chunk> buffer{};
        const ssize_t count = read_available(fd_, buffer);
        if (count == 0) ended_ = true;
        for (ssize_t i = 0; i < count; ++i) type_byte(static_cast<unsigned char>(buffer[i]), keys);
        return {};
    }
    // A stream at its end stays readable to poll, so sleeping on it would return at once every
    // time; wait_readable leaves out -1.
    [[nodiscard]] int wait_fd() const override { return ended_ ? -1 : fd_; }
    [[nodiscard]] bool ended() const override { return ended_; }

private:
    void type_byte(unsigned char byte, KeyQueue& keys) {
        // The flag lives in the object, so a CR and LF split between two reads are still one
        // Enter. CR LF LF gives two, as the dropped LF clears the flag.
        const bool after_cr = last_was_cr_;
        last_was_cr_ = byte == '\r';
        if (byte == '\n' && after_cr) return;  // CR LF is one Enter
        Key key = byte == '\r' || byte == '\n' ? enter_key : byte_key(byte);
        key.piped = true;
        keys.push(key);
    }

    int fd_;
    bool ended_ = false;
    bool last_was_cr_ = false;
};

class TerminalSource final : public InputSource {
public:
    // This class does not undo raw mode; restore_terminal does.
    explicit TerminalSource(int fd) : fd_(fd) { enter_raw_mode(fd); }

    ViewerCommands poll(KeyQueue& keys) override {
        if (ended_) return {};
        std::array<char, read_chunk> buffer{};
        const ssize_t count = read_available(fd_, buffer);
        if (count == 0) ended_ = true;
        const auto now = std::chrono::steady_clock::now();
        // The parser is called even without bytes: the end of input flushes it, and a quiet poll
        // passes it the current time.
        TerminalInput input = count > 0    ? parser_.feed({buffer.data(), static_cast<std::size_t>(count)}, now)
                              : count == 0 ? parser_.flush()
                                           : parser_.idle(now);
        // Queued before the stop below, so keys typed ahead of it are there when the program
        // continues.
        for (const Key& key : input.keys) keys.push(key);
        // Raw mode turned the terminal's own Ctrl+Z off: stop the job as it would have, through
        // the handler that hands the terminal back; continuing puts raw mode back.
        if (input.suspend) ::kill(0, SIGTSTP);
        return input.commands;
    }
    [[nodiscard]] int wait_fd() const override { return ended_ ? -1 : fd_; }
    [[nodiscard]] bool ended() const override { return ended_; }

private:
    int fd_;
    bool ended_ = false;
    TerminalKeyParser parser_;
};

class TypedSource final : public InputSource {
public:
    explicit TypedSource(std::string bytes) : bytes_(std::move(bytes)) {}

    // Hands over everything in the first poll. The flush follows at once because no more bytes
    // will come, and its keys go behind those from feed to keep the typed order.
    ViewerCommands poll(KeyQueue& keys) override {
        if (bytes_.empty()) return {};
        TerminalKeyParser parser;
        TerminalInput input = parser.feed(bytes_, std::chrono::steady_clock::now());
        const TerminalInput rest = parser.flush();
        // Emptying the string makes ended true and lets later polls return nothing.
        bytes_.clear();
        for (const Key& key : input.keys) keys.push(key);
        for (const Key& key : rest.keys) keys.push(key);
        input.commands += rest.commands;
        return input.commands;
    }
    [[nodiscard]] int wait_fd() const override { return -1; }
    [[nodiscard]] bool ended() const override { return bytes_.empty(); }

private:
    std::string bytes_;
};

// Passes the questions on to the display and never ends by itself. It holds only a reference, so
// the display must outlive it.
class DisplayKeys final : public InputSource {
public:
    explicit DisplayKeys(KeyHandover& display) : display_(display) {}
    ViewerCommands poll(KeyQueue& keys) override {
        return display_.take(keys);
    }
    [[nodiscard]] int wait_fd() const override { return display_.keys_fd(); }
    [[nodiscard]] bool ended() const override { return false; }
    [[nodiscard]] bool keys_handed_over() const override { return display_.keys_waiting(); }

private:
    KeyHandover& display_;
};

// Has ended from the start, and gives neither keys nor a descriptor to wait on.
class NoSource final : public InputSource {
public:
    ViewerCommands poll(KeyQueue&) override { return {}; }
    [[nodiscard]] int wait_fd() const override { return -1; }
    [[nodiscard]] bool ended() const override { return true; }
};

}  // namespace

std::unique_ptr<InputSource> make_script_source(std::vector<ScriptItem> items) {
    return std::make_unique<ScriptSource>(std::move(items));
}
std::unique_ptr<InputSource> make_stream_source(int fd) { return std::make_unique<StreamSource>(fd); }
std::unique_ptr<InputSource> make_terminal_source(int fd) { return std::make_unique<TerminalSource>(fd); }
std::unique_ptr<InputSource> make_no_source() { return std::make_unique<NoSource>(); }
std::unique_ptr<InputSource> make_display_keys(KeyHandover& display) { return std::make_unique<DisplayKeys>(display); }
std::unique_ptr<InputSource> make_typed_source(std::string bytes) { return std::make_unique<TypedSource>(std::move(bytes)); }

}  // namespace pc
