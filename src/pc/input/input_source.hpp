// SPDX-License-Identifier: MIT
// Where keys come from: a key script, a pipe or file on standard input, or the terminal
// in raw mode. Each source only fills the queue; pacing the checks is the machine's job.
#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "pc/input/key_queue.hpp"
#include "pc/input/key_script.hpp"
#include "pc/input/viewer_commands.hpp"

namespace pc {

class InputSource {
public:
    virtual ~InputSource() = default;
    // The machine is ready: keys there from the start (a script's first keys) are queued.
    virtual void start(KeyQueue& /*keys*/) {}
    // Moves the keys available now into the queue, and hands over the viewer's commands
    // that came with them; never waits.
    virtual ViewerCommands poll(KeyQueue& keys) = 0;
    // A descriptor to wait on for more input, or -1.
    [[nodiscard]] virtual int wait_fd() const = 0;
    // No key will ever come from this source again.
    [[nodiscard]] virtual bool ended() const = 0;
    // Keys are there for a poll to take, known without a system call (a window's thread
    // says so as it hands them over); false where only a poll can tell.
    [[nodiscard]] virtual bool keys_handed_over() const { return false; }
    // The program made `count` non-waiting checks that found the queue empty.
    virtual void on_empty_checks(std::uint64_t /*count*/, KeyQueue& /*keys*/) {}
    // Empty checks left before held keys are released (the maximum when none are held).
    [[nodiscard]] virtual std::uint64_t checks_until_release() const {
        return std::numeric_limits<std::uint64_t>::max();
    }
    // A waiting read found the queue empty: held keys are released at once.
    virtual void on_waiting_read(KeyQueue& /*keys*/) {}
};

// What a display hands its own keys and the viewer's commands over through (a window's
// thread, the page's callbacks), for the source below.
class KeyHandover {
public:
    virtual ~KeyHandover() = default;
    // The keys typed into the display since the last call, into the queue, and the
    // commands given there (Print Screen, F12, Pause, closing it).
    virtual ViewerCommands take(KeyQueue& keys) = 0;
    // Readable when keys were handed over, or -1.
    [[nodiscard]] virtual int keys_fd() const { return -1; }
    // Keys were handed over, known without a system call.
    [[nodiscard]] virtual bool keys_waiting() const { return false; }
};

// The keys typed into a display and its viewer's commands, as a source like the terminal
// or a script. A display can always be typed into while it stands, so this input never ends.
[[nodiscard]] std::unique_ptr<InputSource> make_display_keys(KeyHandover& display);

[[nodiscard]] std::unique_ptr<InputSource> make_script_source(std::vector<ScriptItem> items);
// A pipe or a file: bytes as they come, LF, CR or CR LF being one Enter.
[[nodiscard]] std::unique_ptr<InputSource> make_stream_source(int fd);
// The terminal in raw mode, escape sequences read as extended keys.
[[nodiscard]] std::unique_ptr<InputSource> make_terminal_source(int fd);
// Nothing at all (standard input closed).
[[nodiscard]] std::unique_ptr<InputSource> make_no_source();
// Bytes a terminal sent before its source started (read while it was being asked what it
// can show), read as that source would have read them.
[[nodiscard]] std::unique_ptr<InputSource> make_typed_source(std::string bytes);

}  // namespace pc
