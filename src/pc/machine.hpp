// The emulated PC: the fitted adapter, the current video mode and its framebuffer, the
// keyboard queue and its source, and the way the program ends. One per process, booted
// from the environment on first use. Drawing and key checks here are the hot paths.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "pc/display.hpp"
#include "pc/framebuffer.hpp"
#include "pc/input_source.hpp"
#include "pc/key_queue.hpp"
#include "pc/settings.hpp"
#include "pc/video_mode.hpp"

namespace pc {

struct ProcessStreams {
    bool stdin_is_terminal = false;
    bool stdout_is_terminal = false;
};

class Machine {
public:
    Machine(std::string program_name, Settings settings, ProcessStreams streams, std::unique_ptr<Display> display,
            std::unique_ptr<InputSource> source);
    Machine(const Machine&) = delete;
    Machine& operator=(const Machine&) = delete;

    [[nodiscard]] const std::string& program_name() const { return program_name_; }
    [[nodiscard]] Adapter adapter() const { return settings_.adapter; }
    [[nodiscard]] const Settings& settings() const { return settings_; }

    // ---- video
    void set_graphics_mode(VideoMode mode);
    // Back to the start-up text mode; the last graphics screen is kept for the snapshot.
    void set_text_mode();
    [[nodiscard]] bool in_graphics_mode() const { return graphics_; }
    // How many times a graphics mode was set; text drawn on the screen starts afresh after each.
    [[nodiscard]] std::uint64_t graphics_mode_sets() const { return graphics_mode_sets_; }
    [[nodiscard]] const VideoMode& mode() const { return mode_; }
    [[nodiscard]] Framebuffer& screen() { return screen_; }
    [[nodiscard]] const Framebuffer& screen() const { return screen_; }

    // A pixel write: a bounds check and a byte store, counted for refresh and pace.
    void plot(int x, int y, std::uint8_t colour) {
        screen_.set(x, y, colour);
        count_pixel_write();
    }
    // The same for a pixel the caller has already clipped to the screen.
    void plot_inside(std::size_t x, std::size_t y, std::uint8_t colour) {
        screen_.set_inside(x, y, colour);
        count_pixel_write();
    }
    // Any other write that counts as one (a clear).
    void count_pixel_write() {
        if (--draw_countdown_ <= 0) on_draw_countdown();
    }
    // The screen changed other than by counted writes (text drawn on it).
    void mark_screen_changed() { screen_changed_ = true; }

    // ---- keyboard
    // Non-waiting check: with keys queued, a load and a compare.
    [[nodiscard]] bool key_waiting() {
        if (!keys_.empty()) return true;
        if (--check_countdown_ > 0) return false;
        return on_check_countdown();
    }
    // Non-waiting take: a key, or nothing when none is waiting.
    [[nodiscard]] std::optional<Key> take_key() {
        if (!key_waiting()) return std::nullopt;
        return keys_.pop();
    }
    // Waits for a key; nothing at the end of input.
    [[nodiscard]] std::optional<Key> wait_key();
    // Drops keys typed ahead.
    void discard_keys();
    // No key will ever come again.
    [[nodiscard]] bool input_ended() const;

    // ---- process streams
    [[nodiscard]] bool stdout_is_terminal() const { return streams_.stdout_is_terminal; }
    [[nodiscard]] bool stdin_is_terminal() const { return streams_.stdin_is_terminal; }
    // Keys come from a pipe, a file or a script, or standard output is not a terminal.
    [[nodiscard]] bool input_or_output_redirected() const;
    void write_stdout(std::string_view text);
    void write_stderr(std::string_view text);

    // ---- the end
    // Snapshot, display and terminal handed back, then the process ends. A snapshot that
    // cannot be written turns the status into 1.
    [[noreturn]] void exit(int status);
    // The same without ending the process; returns the status to end with. Runs once.
    int finish(int status) noexcept;

private:
    void on_draw_countdown();
    bool on_check_countdown();
    void settle_empty_checks();
    void reset_check_countdown();
    void service(Clock::time_point now);
    void poll_sources();
    void handle(DisplayEvents events);
    void present_if_changed();
    void pace();
    [[nodiscard]] std::uint64_t pixel_writes() const;
    void write_print_screen();

    std::string program_name_;
    Settings settings_;
    ProcessStreams streams_;
    std::unique_ptr<Display> display_;
    KeyQueue keys_;
    std::unique_ptr<InputSource> source_;

    bool graphics_ = false;
    std::uint64_t graphics_mode_sets_ = 0;
    VideoMode mode_;
    Framebuffer screen_;
    std::optional<Framebuffer> last_shown_;  // the screen as it was when text mode came back
    Palette last_shown_palette_;

    std::int64_t draw_period_ = 1;
    std::int64_t draw_countdown_ = 1;
    std::uint64_t counted_writes_ = 0;  // writes in completed countdown periods
    std::uint64_t presented_writes_ = 0;
    bool screen_changed_ = false;
    std::int64_t check_period_ = 1;
    std::int64_t check_countdown_ = 1;
    Clock::time_point next_refresh_{};
    Clock::time_point pace_start_{};
    std::uint64_t pace_start_writes_ = 0;
    bool finished_ = false;
};

// The machine of this process, booted from RETROPC_* on first use (defined with the
// backends, which only programs and their tests link). A malformed setting or
// a backend that cannot start is one line on standard error and exit status 2.
[[nodiscard]] Machine& machine();

}  // namespace pc
