// The one small interface every backend implements: show the monitor, hand over what
// was typed into it, wait for events. What a mode is stays the core's business.
#pragma once

#include <chrono>
#include <stdexcept>

#include "pc/key_queue.hpp"
#include "pc/monitor.hpp"

namespace pc {

using Clock = std::chrono::steady_clock;

struct DisplayEvents {
    bool quit = false;         // the user closed the display: the program ends, status 0
    bool interrupted = false;  // Ctrl+C reached the display: the program ends, status 130
    int print_screens = 0;     // Print Screen presses: each writes a snapshot
};

class Display {
public:
    virtual ~Display() = default;
    // The monitor is in a new mode; at the start, the text mode. Throws DisplayError when
    // the display cannot show it.
    virtual void show_mode(const MonitorMode& mode) = 0;
    // Called at most once a refresh, only when the picture changed; must not block on vsync.
    virtual void present(const Monitor& monitor) = 0;
    // Keys typed into the display and platform events; never waits.
    virtual DisplayEvents poll(KeyQueue& keys) = 0;
    // Whether keys can still come from the display itself (a window can be typed into).
    [[nodiscard]] virtual bool feeds_keys() const = 0;
    // Sleeps until the display has an event, `input_fd` (when not -1) is readable, or the
    // deadline passes.
    virtual void wait_for_event(int input_fd, Clock::time_point deadline) = 0;
    // Hands the screen back; called once on every way the program ends.
    virtual void restore() noexcept = 0;
};

class DisplayError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace pc
