// SPDX-License-Identifier: MIT
// The one small interface every backend implements: show the monitor, hand over what is
// typed into it as a source of keys like any other, wait for events. What a mode is stays
// the core's business.
#pragma once

#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>

#include "pc/host/clock.hpp"
#include "pc/input/input_source.hpp"
#include "pc/machine/settings.hpp"
#include "pc/video/monitor.hpp"

namespace pc {

inline constexpr auto notice_time = std::chrono::seconds(2);

class Display {
public:
    virtual ~Display() = default;
    // The monitor is in a new mode; at the start, the text mode. Throws DisplayError when
    // the display cannot show it.
    virtual void show_mode(const MonitorMode& mode) = 0;
    // Called at most once a refresh, only when the picture changed; must not block on vsync.
    virtual void present(const Monitor& monitor) = 0;
    // The keys typed into the display itself, as a source; taken once, at the start.
    // Nothing when none can be (a terminal's come from the core's terminal source).
    [[nodiscard]] virtual std::unique_ptr<InputSource> keyboard() { return nullptr; }
    // Whether a person sees it (and so may go on typing after a script or a pipe).
    [[nodiscard]] virtual bool seen() const { return true; }
    // Says what a viewer's key did (the file written, or why not) where the viewer looks,
    // for `notice_time`; false when the display has no place for it, and the machine then
    // writes it on standard error.
    virtual bool show_notice(const std::string& /*text*/) { return false; }
    // Says what state the PC is in (paused, ended) where the viewer looks, in place of the
    // mode's name, until it is called again; "" goes back to the mode's name. False when the
    // display has no place for it.
    virtual bool show_status(const std::string& /*text*/) { return false; }
    // How a person closes the last screen held up after the program's end ("a key closes
    // it"), or nothing when this display holds no such screen (`graphics`: a graphics mode).
    [[nodiscard]] virtual std::optional<std::string> hold_words(bool /*graphics*/) const { return std::nullopt; }
    // The pace changed while the program runs ("386", "max", a number), for a display that
    // shows it beyond the notice (the page's speed box).
    virtual void pace_changed(const std::string& /*name*/) {}
    // The keys people typed so far, as a key script that types them again at the same
    // points of the run (KeySources::people_keys_script), for a display that can offer a
    // link to the run; called whenever it grows.
    virtual void keep_typed_keys(const std::string& /*script*/) {}
    // The display's own upkeep at each refresh (a resize redrawn, a notice gone, the page
    // given the thread a moment); never waits. Its keys and the viewer's commands come
    // through its keyboard(). Throws DisplayError when the display is gone for good.
    virtual void refresh() {}
    // Sleeps until the display has an event, one of `input_fds` is readable, or the
    // deadline passes.
    virtual void wait_for_event(std::span<const int> input_fds, Clock::time_point deadline) = 0;
    // The same wait, made to keep the pace rather than for input: a display that says
    // when the program waits for a key (the page) does not say it for this one.
    virtual void wait_to_keep_pace(std::span<const int> input_fds, Clock::time_point deadline) {
        wait_for_event(input_fds, deadline);
    }
    // Hands the screen back; called once on every way the program ends.
    virtual void restore() noexcept = 0;
};

// What a backend is started with.
struct DisplayContext {
    std::string program_name;
    const Settings* settings = nullptr;
    Environment environment;  // where a backend reads settings of its own
    bool stdin_is_terminal = false;
    bool stdout_is_terminal = false;
};

class DisplayError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace pc
