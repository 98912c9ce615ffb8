// The one small interface every backend implements: show the framebuffer, feed keys,
// wait for events. What a mode is stays the core's business.
#pragma once

#include <chrono>
#include <memory>
#include <stdexcept>
#include <string>

#include "pc/framebuffer.hpp"
#include "pc/key_queue.hpp"
#include "pc/palette.hpp"
#include "pc/settings.hpp"
#include "pc/video_mode.hpp"

namespace pc {

using Clock = std::chrono::steady_clock;

struct DisplayEvents {
    bool quit = false;      // the user closed the display: the program ends, status 0
    int print_screens = 0;  // Print Screen presses: each writes a snapshot
};

class Display {
public:
    virtual ~Display() = default;
    // A graphics mode was set (again): show a screen of this size and palette.
    virtual void enter_graphics(const VideoMode& mode) = 0;
    // Back to the start-up text mode: the picture goes away.
    virtual void leave_graphics() = 0;
    // Called at most once a refresh, only when the screen changed; must not block on vsync.
    virtual void present(const Framebuffer& screen, const Palette& palette) = 0;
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

struct DisplayContext {
    std::string program_name;
    const Settings* settings = nullptr;
    bool stdin_is_terminal = false;
    bool stdout_is_terminal = false;
};

class DisplayError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Chooses and starts the backend that RETROPC_DISPLAY names (or the default one).
// Defined by the backends library, which only the programs link; throws DisplayError
// saying why a named backend cannot start.
[[nodiscard]] std::unique_ptr<Display> make_display(const DisplayContext& context);

}  // namespace pc
