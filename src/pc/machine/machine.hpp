// SPDX-License-Identifier: MIT
// The emulated PC: the fitted adapter, the monitor (its mode, framebuffer and text
// screen), the keyboard queue and its source, and the way the program ends. One per
// process, booted from the environment on first use. Drawing and key checks here are the
// hot paths.
#pragma once

#include <cassert>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pc/capture/monitor_recordings.hpp"
#include "pc/host/clock.hpp"
#include "pc/input/input_source.hpp"
#include "pc/input/key_queue.hpp"
#include "pc/input/key_sources.hpp"
#include "pc/machine/display.hpp"
#include "pc/machine/end.hpp"
#include "pc/machine/idle.hpp"
#include "pc/machine/pace.hpp"
#include "pc/machine/text_mirror.hpp"
#include "pc/machine/settings.hpp"
#include "pc/video/framebuffer.hpp"
#include "pc/video/monitor.hpp"
#include "pc/video/text_screen.hpp"
#include "pc/video/video_mode.hpp"

namespace pc {

struct ProcessStreams {
    bool stdin_is_terminal = false;
    bool stdout_is_terminal = false;
    bool terminal_echoes = false;  // the terminal shows what is typed itself (no raw mode)
};

class Machine {
public:
    // `typed_ahead`: a key script, a pipe or a file, or null; `people`: where people type
    // (the terminal). The display adds the keys typed into it. `clock`: the time it runs on,
    // and so waits on. Throws RecordingError when the recording the settings ask for cannot
    // be opened.
    Machine(std::string program_name, Settings settings, ProcessStreams streams, std::unique_ptr<Display> display,
            std::unique_ptr<InputSource> typed_ahead, std::vector<std::unique_ptr<InputSource>> people = {},
            Clock& clock = steady_clock());
    Machine(const Machine&) = delete;
    Machine& operator=(const Machine&) = delete;

    [[nodiscard]] const std::string& program_name() const { return program_name_; }
    [[nodiscard]] Adapter adapter() const { return settings_.adapter; }
    [[nodiscard]] const Settings& settings() const { return settings_; }

    // ---- video
    void set_graphics_mode(VideoMode mode);
    // Back to the start-up text mode; the last graphics screen is kept for the snapshot.
    void set_text_mode();
    [[nodiscard]] bool in_graphics_mode() const { return monitor_.in_graphics_mode(); }
    [[nodiscard]] const VideoMode& mode() const { return monitor_.graphics_mode(); }
    [[nodiscard]] Framebuffer& framebuffer() { return monitor_.framebuffer(); }
    [[nodiscard]] const Framebuffer& framebuffer() const { return monitor_.framebuffer(); }
    [[nodiscard]] const Monitor& monitor() const { return monitor_; }

    // A pixel write: a bounds check and a byte store, counted for refresh and pace.
    void plot(int x, int y, std::uint8_t colour) {
        monitor_.framebuffer().set(x, y, colour);
        count_pixel_write();
    }
    // The same for a pixel the caller has already clipped to the screen.
    void plot_inside(std::size_t x, std::size_t y, std::uint8_t colour) {
        monitor_.framebuffer().set_inside(x, y, colour);
        count_pixel_write();
    }
    // Any other write that counts as one (a clear).
    void count_pixel_write() {
        assert_writes_here();
        if (--draw_countdown_ <= 0) on_draw_countdown();
    }

    // A drawing loop's pixel writes, held for its length: where the pixels are and the
    // refresh countdown, in the loop's own registers instead of the machine's memory,
    // which every call may change. The refresh still comes when the countdown runs out.
    // While they are held the machine's count of writes stands still, so the loop gives
    // them back before anything else that counts or reads writes (a key check, text).
    class HeldWrites {
    public:
        // As plot_inside.
        void plot_inside(std::size_t x, std::size_t y, std::uint8_t colour) {
            pixels_[y * stride_ + x] = Pixel{colour};
            // The countdown goes and comes back by value: a loop's copy whose address
            // escapes can no longer live in registers.
            if (--countdown_ <= 0) [[unlikely]]
                countdown_ = machine_->refresh_holding(countdown_);
        }

    private:
        friend class Machine;
        Machine* machine_ = nullptr;
        Pixel* pixels_ = nullptr;
        std::size_t stride_ = 0;
        std::int64_t countdown_ = 0;
    };
    [[nodiscard]] HeldWrites hold_writes() {
        assert_writes_here();
        writes_held_ = true;
        HeldWrites writes;
        writes.machine_ = this;
        writes.pixels_ = monitor_.framebuffer().first_pixel();
        writes.stride_ = static_cast<std::size_t>(monitor_.framebuffer().width());
        writes.countdown_ = draw_countdown_;
        return writes;
    }
    void give_back_writes(const HeldWrites& writes) {
        draw_countdown_ = writes.countdown_;
        writes_held_ = false;
    }
    // A key check that would find nothing, decided without the count of writes: the queue
    // empty and the check's countdown not yet run out. A loop holding its writes may skip
    // giving them back for it.
    [[nodiscard]] bool quick_key_check_finds_nothing() {
        if (!keys_.empty() || check_countdown_ <= 1) return false;
        --check_countdown_;
        return true;
    }
    // The whole graphics screen in one colour, counted as one write; the text drawn on it
    // goes with it, the cursor stays.
    void clear_graphics(std::uint8_t colour);

    // ---- text, through the one teletype (teletype.hpp). In text mode each write also
    // reaches standard output: the characters as they are, and on a terminal the cursor
    // moves and the clearing as escape sequences.
    [[nodiscard]] const TextScreen& text() const { return monitor_.text(); }
    [[nodiscard]] TextPlace text_cursor() const { return monitor_.text().cursor(); }
    [[nodiscard]] std::uint64_t text_scrolls() const { return monitor_.teletype_scrolls(); }
    // Until the next mode change: the rows that scroll, and when a full row wraps.
    void set_text_window(int top, int bottom);
    void set_text_wrap(Wrap wrap);
    // What a program shows on the screen.
    void write_text(std::string_view text, std::uint8_t attribute);
    // DOS's standard output: on the screen as well, and when redirected to a pipe or a file
    // it receives the bytes in graphics modes too, buffered as such a stream is.
    void write_standard_output(std::string_view text, std::uint8_t attribute);
    // Typed input shown as it is typed: on a terminal, never on a redirected output.
    void echo_text(std::string_view text, std::uint8_t attribute);
    // The console's echo: as echo_text, and with nothing shown (headless) on a graphics
    // screen, on a terminal's standard output too, the only place a person sees it.
    void echo_console_text(std::string_view text, std::uint8_t attribute);
    void line_break(std::uint8_t attribute);
    void place_cursor(TextPlace place);
    void cursor_back(int cells);
    void erase_to_line_end(std::uint8_t attribute);
    // Text mode: every cell blank and the cursor home. A graphics screen is cleared too.
    void clear_text(std::uint8_t attribute);
    void flush_standard_output();

    // ---- keyboard
    // Non-waiting check: with keys queued, a load and a compare.
    [[nodiscard]] bool key_waiting() {
        assert_writes_here();
        if (!keys_.empty()) {
            note_key_taken();  // a program that ends on seeing a key ends by the key
            return true;
        }
        if (--check_countdown_ > 0) return false;
        return on_check_countdown();
    }
    // The keys people typed so far as a key script (KeySources::people_keys_script).
    [[nodiscard]] const std::string& typed_keys_script() const { return sources_.people_keys_script(); }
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

    // ---- pace
    // At most this many pixel writes a second; 0: no pace.
    [[nodiscard]] std::uint64_t pace() const { return pace_.rate(); }
    void set_pace(std::uint64_t writes_per_second);

    // ---- process streams
    // Keys come from a pipe, a file or a script, or standard output is not a terminal.
    [[nodiscard]] bool input_or_output_redirected() const;
    void write_stderr(std::string_view text);

    // ---- the end
    // Snapshot and recordings, display and terminal handed back, then the process ends. A
    // snapshot or a recording that cannot be written turns the status into 1. Ended for a
    // signal (status 128 + its number), the process then dies of that signal.
    [[noreturn]] void exit(int status);
    // Back to the start-up text mode and the end at once: the snapshot keeps the last
    // graphics screen; the display is handed back without first showing the text screen
    // it would close a moment later.
    [[noreturn]] void end_in_text_mode(int status);
    // The same without ending the process; returns the status to end with. Runs once.
    int finish(int status) noexcept;
    // An end now would be the program's own doing, not a key's: no key was taken with
    // nothing drawn or written since. Such an end keeps the last screen up (RETROPC_HOLD).
    [[nodiscard]] bool ended_by_itself() const;

private:
    void on_draw_countdown();
    // The refresh of a loop's held writes: the countdown they ran out at, the one they go on with.
    [[gnu::cold]] std::int64_t refresh_holding(std::int64_t countdown);
    // Misuse: the machine's own counting while a loop holds the writes.
    void assert_writes_here() const {
        assert(!writes_held_ && "draw and check keys through the loop that holds the writes until it gives them back");
    }
    bool on_check_countdown();
    void settle_empty_checks();
    [[nodiscard]] std::uint64_t unsettled_empty_checks() const;
    void reset_check_countdown();
    void refresh(Clock::time_point now);
    void poll_sources();
    void refresh_display();
    void take_keys_from_sources();
    void present_if_changed();
    // ---- recordings
    void toggle_key_recording();
    [[nodiscard]] MonitorRecordings::Errors finish_recordings(Clock::time_point end);
    // ---- the end
    [[nodiscard]] EndSequence end_sequence();
    [[nodiscard]] std::string write_snapshot();
    // ---- the viewer's keys, and the signals that end the program
    void obey(const ViewerCommands& commands);
    void stand_paused();
    enum class Notice { done, failed };
    void notify(const std::string& text, Notice kind);
    void end_if_signalled();
    [[nodiscard]] std::vector<int> wait_fds() const;
    void show_mode();
    void leave_graphics_mode();
    [[nodiscard]] bool text_shown() const { return !monitor_.in_graphics_mode(); }
    void text_changed() {
        screen_changed_ = true;
        ++screen_changes_;
    }
    [[nodiscard]] bool idle(Clock::time_point now);
    void rest_until_next_refresh();
    void keep_pace();
    void step_pace(int steps);
    void note_key_taken() {
        key_taken_ = true;
        writes_at_key_ = pixel_writes();
        output_at_key_ = text_output_;
    }
    void hold_last_screen(int status);
    [[noreturn]] void end_at_once(int status);
    [[nodiscard]] bool unseen_graphics_text() const;
    void end_terminal_line();
    [[nodiscard]] std::uint64_t pixel_writes() const;
    void write_print_screen();

    Clock& clock_;
    std::string program_name_;
    Settings settings_;
    ProcessStreams streams_;
    std::unique_ptr<Display> display_;
    KeyQueue keys_;
    KeySources sources_;

    Monitor monitor_;
    Pace pace_;
    TextMirror mirror_;
    MonitorRecordings recordings_;  // RETROPC_RECORD's, for the whole run, and F12's
    EndSequence end_;
    Clock::time_point end_time_{};  // when the end began: the recordings' last moment
    // What a key taken last was followed by: an end right after a key (nothing drawn or
    // written since) was the key's doing, and closes at once.
    std::uint64_t writes_at_key_ = 0;
    std::uint64_t text_output_ = 0;  // text the program wrote, by calls
    std::uint64_t output_at_key_ = 0;
    bool key_taken_ = false;
    bool ended_by_viewer_ = false;  // a close, Ctrl+C or a signal: never held
    bool display_gone_ = false;     // the display said it is gone for good (the X server ended)
    std::optional<Framebuffer> last_shown_;  // the screen as it was when text mode came back
    Palette last_shown_palette_;
    int pauses_standing_ = 0;                // Pause pressed, not yet ended by a key: the PC stands still


    std::int64_t draw_period_ = 1;
    std::int64_t draw_countdown_ = 1;
    bool writes_held_ = false;  // by a drawing loop (HeldWrites), with the countdown
    std::uint64_t counted_writes_ = 0;  // writes in completed countdown periods
    std::uint64_t presented_writes_ = 0;
    bool screen_changed_ = false;
    std::uint64_t screen_changes_ = 0;  // text written, screens cleared or set, for the idle check
    IdleWatch idle_watch_{3 * refresh_interval};  // key checks that find nothing for this long sleep
    std::int64_t check_period_ = 1;
    std::int64_t check_countdown_ = 1;
    Clock::time_point next_refresh_{};
    Clock::time_point started_{};
};

}  // namespace pc
