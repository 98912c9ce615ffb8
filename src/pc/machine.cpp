#include "pc/machine.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "pc/ending_signals.hpp"
#include "pc/snapshot.hpp"
#include "pc/standard_streams.hpp"
#include "pc/terminal_mode.hpp"
#include "pc/wait_readable.hpp"

namespace pc {
namespace {

// The clock is looked at only every so many calls, so a call costs a decrement.
constexpr std::int64_t calls_between_clock_checks = 4096;
// Key checks that find nothing for this long with nothing else happening sleep.
constexpr auto idle_after = 3 * refresh_interval;
// Keys read ahead from a pipe at once; the rest waits in the pipe, so endless input
// (< /dev/zero) holds some hundred kilobytes at most.
constexpr std::size_t read_ahead_limit = std::size_t(1) << 16;
// A text screen the program returns to is recorded only once it stood this long: the
// return to text mode on the way out (binomap's closegraph, then its end) adds no frame.
constexpr auto text_return_hold = std::chrono::milliseconds(50);

std::vector<std::unique_ptr<InputSource>> with_display_keyboard(std::vector<std::unique_ptr<InputSource>> people,
                                                                Display& display) {
    // Keys typed into the display before the rest: a terminal's are the ones it read
    // while it was being asked what it can show.
    if (auto keyboard = display.keyboard()) people.insert(people.begin(), std::move(keyboard));
    return people;
}

}  // namespace

Machine::Machine(std::string program_name, Settings settings, ProcessStreams streams, std::unique_ptr<Display> display,
                 std::unique_ptr<InputSource> typed_ahead, std::vector<std::unique_ptr<InputSource>> people)
    : program_name_(std::move(program_name)),
      settings_(std::move(settings)),
      streams_(streams),
      display_(std::move(display)),
      sources_(std::move(typed_ahead), with_display_keyboard(std::move(people), *display_)),
      monitor_(settings_.adapter) {
    sources_.start(keys_);
    pace_start_ = Clock::now();
    started_ = pace_start_;
    set_pace(settings_.pixels_per_second.value_or(0));
    next_refresh_ = pace_start_ + refresh_interval;
    reset_check_countdown();
    recording_size_ = largest_picture_for(settings_.adapter);
    if (settings_.recording_path) {
        recording_ = open_recording(*settings_.recording_path, recording_size_.width, recording_size_.height);
    }
    show_mode();
}

// ---------------------------------------------------------------- video

void Machine::set_graphics_mode(VideoMode mode) {
    monitor_.set_graphics_mode(std::move(mode));
    text_back_since_.reset();
    show_mode();
}

void Machine::set_text_mode() {
    if (!monitor_.in_graphics_mode()) return;
    leave_graphics_mode();
    text_back_since_ = Clock::now();
    show_mode();
}

void Machine::leave_graphics_mode() {
    // The display has shown the graphics screen as the program left it, not as the last
    // refresh found it: the page's picture then ends where the snapshot and the recording do.
    present_if_changed();
    last_shown_ = monitor_.screen();
    last_shown_palette_ = monitor_.palette();
    monitor_.set_text_mode();
}

// The graphics screen stays the monitor's to the end: the snapshot and the recording
// keep it, and a screen held after the end shows it; the display is handed back from it
// without first showing the text screen it would close a moment later.
void Machine::end_in_text_mode(int status) { exit(status); }

// The display learns of the mode and is shown its first picture at once.
void Machine::show_mode() {
    try {
        display_->show_mode(monitor_.mode());
    } catch (const DisplayError& error) {
        write_stderr(program_name_ + ": " + error.what() + "\n");
        exit(2);
    }
    text_changed();
    present_if_changed();
}

void Machine::clear_graphics(std::uint8_t colour) {
    monitor_.screen().fill(colour);
    monitor_.teletype().forget_cells();
    count_pixel_write();
    screen_changed_ = true;
}

// ---------------------------------------------------------------- text

// Text mode goes to standard output as well: the bytes, and what only a terminal can act
// on (cursor moves, clearing, the echo of typed input) only when it is one.
void Machine::mirror_text(std::string_view bytes, bool on_a_terminal_only) {
    if (monitor_.in_graphics_mode() || bytes.empty()) return;
    if (on_a_terminal_only && !streams_.stdout_is_terminal) return;
    write_stdout_now(bytes);
}

void Machine::set_text_window(int top, int bottom) { monitor_.teletype().set_window(top, bottom); }
void Machine::set_text_wrap(Wrap wrap) { monitor_.teletype().set_wrap(wrap); }

void Machine::write_text(std::string_view text, std::uint8_t attribute) {
    monitor_.teletype().write(text, attribute);
    text_changed();
    if (!text.empty()) ++text_output_;
    mirror_text(text, false);
}

void Machine::write_standard_output(std::string_view text, std::uint8_t attribute) {
    monitor_.teletype().write(text, attribute);
    text_changed();
    if (!text.empty()) ++text_output_;
    if (!streams_.stdout_is_terminal) {
        write_stdout(text);  // buffered, as a redirected stream is
        if (!text.empty()) stdout_mid_line_ = text.back() != '\n';
    } else if (unseen_graphics_text()) {
        write_stdout_now(text);
    } else {
        mirror_text(text, false);
    }
}

void Machine::echo_text(std::string_view text, std::uint8_t attribute) {
    monitor_.teletype().write(text, attribute);
    text_changed();
    mirror_text(text, true);
}

void Machine::echo_console_text(std::string_view text, std::uint8_t attribute) {
    echo_text(text, attribute);
    if (streams_.stdout_is_terminal && !streams_.terminal_echoes && unseen_graphics_text()) write_stdout_now(text);
}

// Text on a graphics screen that no display shows (headless).
bool Machine::unseen_graphics_text() const { return monitor_.in_graphics_mode() && !display_->seen(); }

void Machine::write_stdout_now(std::string_view text) {
    if (text.empty()) return;
    write_stdout(text);
    flush_stdout();
    stdout_mid_line_ = text.back() != '\n';
}

void Machine::line_break(std::uint8_t attribute) {
    monitor_.teletype().line_break(attribute);
    text_changed();
    mirror_text("\n", false);
}

void Machine::place_cursor(TextPlace place) {
    monitor_.teletype().place_cursor(place);
    text_changed();
    mirror_text("\x1b[" + std::to_string(place.row + 1) + ";" + std::to_string(place.column + 1) + "H", true);
}

void Machine::cursor_back(int cells) {
    if (cells <= 0) return;
    monitor_.teletype().cursor_back(cells);
    text_changed();
    mirror_text("\x1b[" + std::to_string(cells) + "D", true);
}

void Machine::erase_to_line_end(std::uint8_t attribute) {
    monitor_.teletype().erase_to_line_end(attribute);
    text_changed();
    mirror_text("\x1b[K", true);
}

void Machine::clear_text(std::uint8_t attribute) {
    if (monitor_.in_graphics_mode()) clear_graphics(0);
    monitor_.teletype().clear(attribute);
    text_changed();
    mirror_text("\x1b[H\x1b[2J", true);
}

void Machine::flush_standard_output() { flush_stdout(); }

std::uint64_t Machine::pixel_writes() const {
    return counted_writes_ + static_cast<std::uint64_t>(draw_period_ - draw_countdown_);
}

void Machine::on_draw_countdown() {
    counted_writes_ += static_cast<std::uint64_t>(draw_period_);
    draw_countdown_ = draw_period_;
    if (pace_ != 0) keep_pace();
    const auto now = Clock::now();
    service(now);
    offer_if_due(now);
}

// At most N writes a second: sleep until the clock has caught up with the writes made,
// in the display's wait, so that what arrives meanwhile is taken at once: a signal, a
// recording's frame, the viewer's keys, and a key, which ends the sleep so that the
// program sees it as soon as it would unpaced.
void Machine::keep_pace() {
    const std::size_t keys_before = keys_.size();
    for (;;) {
        if (pace_ == 0 || keys_.size() > keys_before) return;
        const auto writes = pixel_writes() - pace_start_writes_;
        const auto due = pace_start_ + std::chrono::duration_cast<Clock::duration>(
                                           std::chrono::duration<double>(static_cast<double>(writes) / double(pace_)));
        const auto now = Clock::now();
        if (due <= now) {
            if (now - due > std::chrono::milliseconds(250)) {
                // Far behind (the program waited for a key): start counting afresh.
                pace_start_ = now;
                pace_start_writes_ = pixel_writes();
            }
            return;
        }
        present_if_changed();
        display_->wait_to_keep_pace(wait_fds(), wake_time(std::min(due, now + refresh_interval)));
        offer_if_due(Clock::now());
        next_refresh_ = Clock::now() + refresh_interval;
        poll_sources();
    }
}

// The pace from now on; the writes made so far are not held against it.
void Machine::set_pace(std::uint64_t writes_per_second) {
    pace_ = writes_per_second;
    counted_writes_ += static_cast<std::uint64_t>(draw_period_ - draw_countdown_);
    draw_period_ = pace_ != 0 ? std::clamp<std::int64_t>(static_cast<std::int64_t>(pace_ / 100), 1,
                                                          calls_between_clock_checks)
                              : calls_between_clock_checks;
    draw_countdown_ = draw_period_;
    pace_start_ = Clock::now();
    pace_start_writes_ = pixel_writes();
}

// Ctrl+F11 and Ctrl+F12: the viewer's, like F12; said where the viewer looks.
void Machine::step_pace(int steps) {
    const std::uint64_t stepped = stepped_pace(pace_, steps);
    set_pace(stepped);
    const std::string name = pace_name(stepped);
    display_->pace_changed(name);
    notify(stepped == 0 ? "pace max: no pace" : "pace " + name + ": " + std::to_string(stepped) + " pixel writes a second",
           Notice::done);
}

void Machine::service(Clock::time_point now) {
    if (now < next_refresh_) return;
    next_refresh_ = now + refresh_interval;
    poll_sources();
    present_if_changed();
}

void Machine::present_if_changed() {
    if (!monitor_.in_graphics_mode()) {
        const CursorPhase phase = cursor_phase_after(Clock::now() - started_);
        if (phase != monitor_.cursor_phase()) {
            monitor_.set_cursor_phase(phase);
            screen_changed_ = true;
        }
    }
    const auto writes = pixel_writes();
    if (writes == presented_writes_ && !screen_changed_) return;
    presented_writes_ = writes;
    screen_changed_ = false;
    display_->present(monitor_);
    offer_to_recordings(Clock::now());
}

// ---------------------------------------------------------------- recordings

// Whatever was presented: the recorders take a frame, or wait for the 20 ms mark.
void Machine::offer_to_recordings(Clock::time_point now) {
    if (!recording_ && !key_recording_) return;
    if (text_back_since_) {
        if (now < *text_back_since_ + text_return_hold) return;
        text_back_since_.reset();
    }
    const Framebuffer& picture = monitor_.picture();
    const Palette& palette = monitor_.palette();
    if (recording_) recording_->offer(picture, palette, now);
    if (key_recording_) key_recording_->offer(picture, palette, now);
}

void Machine::offer_if_due(Clock::time_point now) {
    if (!recording_ && !key_recording_) return;
    if (const auto due = recording_due(); due && now >= *due) offer_to_recordings(now);
}

// When a recording wants the screen offered again: a change waiting for the 20 ms mark,
// or a text screen the program returned to that has stood long enough.
std::optional<Clock::time_point> Machine::recording_due() const {
    std::optional<Clock::time_point> due;
    const auto earliest = [&due](std::optional<Clock::time_point> at) {
        if (at && (!due || *at < *due)) due = at;
    };
    for (const ScreenRecording* recording : {recording_.get(), key_recording_.get()}) {
        if (recording != nullptr) earliest(recording->next_offer_due());
    }
    if (text_back_since_ && (recording_ || key_recording_)) earliest(*text_back_since_ + text_return_hold);
    return due;
}

// A wait meant to last until `deadline` ends sooner when a recording's frame is due.
Clock::time_point Machine::wake_time(Clock::time_point deadline) const {
    const auto due = recording_due();
    return due && *due < deadline ? *due : deadline;
}

void Machine::toggle_key_recording() {
    const auto now = Clock::now();
    if (key_recording_) {
        auto recording = std::move(key_recording_);
        try {
            const RecordingSummary summary = recording->finish(monitor_.picture(), monitor_.palette(), now);
            notify("wrote " + recording->path() + " (" + std::to_string(summary.frames) + " frames)", Notice::done);
        } catch (const RecordingError& error) {
            notify(std::string("F12: recording not written: ") + error.what(), Notice::failed);
        }
        return;
    }
    try {
        key_recording_ = open_numbered_recording(recording_size_.width, recording_size_.height);
        // The screen the viewer pressed F12 on stands, whatever mode it is: it is the first frame.
        text_back_since_.reset();
        offer_to_recordings(now);
        if (paused_since_) key_recording_->pause(now);
        notify("recording " + key_recording_->path() + " (F12 stops)", Notice::done);
    } catch (const std::exception& error) {  // no free name, or the file cannot be opened
        notify(std::string("F12: ") + error.what(), Notice::failed);
    }
}

// Each recording ends on the last screen the program showed: the screen before a return
// to text mode on the way out (what the snapshot keeps), else the monitor as it stands.
void Machine::finish_recordings(Clock::time_point end, std::string& recording_error,
                                std::string& key_recording_error) {
    if (!recording_ && !key_recording_) return;
    const bool text_unseen = !monitor_.in_graphics_mode() && last_shown_ && text_back_since_;
    const Framebuffer& picture = text_unseen ? *last_shown_ : monitor_.picture();
    const Palette& palette = text_unseen ? last_shown_palette_ : monitor_.palette();
    const auto finish_one = [&](std::unique_ptr<ScreenRecording>& recording, std::string& error) {
        if (!recording) return;
        try {
            (void)recording->finish(picture, palette, end);
        } catch (const std::exception& failure) {
            error = failure.what();
        }
        recording.reset();
    };
    finish_one(recording_, recording_error);
    finish_one(key_recording_, key_recording_error);
}

// ---------------------------------------------------------------- the viewer's keys

void Machine::handle_viewer_keys(const DisplayEvents& events) {
    for (int i = 0; i < events.print_screens; ++i) write_print_screen();
    for (int i = 0; i < events.recording_toggles; ++i) toggle_key_recording();
    if (events.pace_steps != 0) step_pace(events.pace_steps);
    if (events.quit) end_at_once(0);
}

// The Pause key: the PC stands still, the picture and the recordings' clocks with it,
// until the display says a key ended it (that key is not delivered). Keys typed
// elsewhere meanwhile wait in the queue; the viewer's keys and the ways out still work.
void Machine::stand_paused() {
    present_if_changed();
    const auto since = Clock::now();
    paused_since_ = since;
    for (ScreenRecording* recording : {recording_.get(), key_recording_.get()}) {
        if (recording != nullptr) recording->pause(since);
    }
    (void)display_->show_status(monitor_.mode().label + " - paused: any key goes on");
    for (;;) {
        display_->wait_for_event(wait_fds(), Clock::now() + refresh_interval);
        end_if_signalled();
        take_keys_from_sources();
        const DisplayEvents events = poll_display();
        handle_viewer_keys(events);
        if (!events.paused) break;
    }
    (void)display_->show_status("");
    const auto now = Clock::now();
    paused_since_.reset();
    for (ScreenRecording* recording : {recording_.get(), key_recording_.get()}) {
        if (recording != nullptr) recording->resume(now);
    }
    // The pace and the cursor's blink go on from where they stood.
    pace_start_ += now - since;
    started_ += now - since;
    next_refresh_ = now + refresh_interval;
}

void Machine::notify(const std::string& text, Notice kind) {
    const bool shown = display_->show_notice(text);
    if (!shown || kind == Notice::failed) write_stderr(program_name_ + ": " + text + "\n");
}

// ---------------------------------------------------------------- signals

// SIGINT, SIGTERM or SIGHUP came: the normal end, with the signal's status.
void Machine::end_if_signalled() {
    const int signal_number = ending_signal();
    if (signal_number == 0) return;
    ending_signal_taken();
    end_at_once(128 + signal_number);
}

std::vector<int> Machine::wait_fds() const {
    std::vector<int> fds = sources_.wait_fds();
    fds.push_back(ending_signal_fd());
    return fds;
}

// ---------------------------------------------------------------- keyboard

void Machine::reset_check_countdown() {
    check_period_ = static_cast<std::int64_t>(
        std::min<std::uint64_t>(calls_between_clock_checks, sources_.checks_until_release()));
    check_countdown_ = check_period_;
}

// Empty checks made since the countdown was last set.
std::uint64_t Machine::unsettled_empty_checks() const {
    return static_cast<std::uint64_t>(std::max<std::int64_t>(check_period_ - std::max<std::int64_t>(check_countdown_, 0), 0));
}

// Tells the source how many empty checks were made since the countdown was last set.
void Machine::settle_empty_checks() {
    const auto made = check_period_ - std::max<std::int64_t>(check_countdown_, 0);
    if (made > 0) sources_.on_empty_checks(static_cast<std::uint64_t>(made), keys_);
    check_countdown_ = check_period_;
}

bool Machine::on_check_countdown() {
    settle_empty_checks();
    const auto now = Clock::now();
    // Keys typed into the window are taken at once, not at the next refresh.
    if (sources_.keys_handed_over()) poll_sources();
    service(now);
    offer_if_due(now);
    if (idle(now)) rest_until_next_refresh();
    reset_check_countdown();
    // This check found the queue empty; what arrived now is for the next one.
    return false;
}

// Key checks that found nothing, with nothing drawn, written or typed for a few refreshes:
// a program waiting at a menu. Never while a script counts checks: its waits are in checks.
bool Machine::idle(Clock::time_point now) {
    const std::uint64_t activity = pixel_writes() + screen_changes_ + keys_.size();
    if (activity != idle_activity_ || !keys_.empty() || sources_.script_wait_pending()) {
        idle_activity_ = activity;
        busy_at_ = now;
        return false;
    }
    return now - busy_at_ >= idle_after;
}

// Sleeps in the display's event wait until the next refresh, or sooner for a key or an
// event, then takes what came: the poll costs no processor time and no key is late.
void Machine::rest_until_next_refresh() {
    present_if_changed();
    flush_stdout();
    display_->wait_for_event(wait_fds(), wake_time(next_refresh_));
    const auto now = Clock::now();
    service(now);
    offer_if_due(now);
}

void Machine::poll_sources() {
    end_if_signalled();
    take_keys_from_sources();
    handle(poll_display());
}

// A display that is gone (the X server ended) ends the run through its normal end, once
// said; then at once, since the libraries of a display that is gone cannot be let go.
DisplayEvents Machine::poll_display() {
    try {
        return display_->poll();
    } catch (const DisplayError& error) {
        write_stderr(program_name_ + ": " + error.what() + "\n");
        const int status = finish(1);
        std::fflush(nullptr);
        ::_exit(status);
    }
}

// The keys there now into the queue; Ctrl+C at a terminal ends the program, F12 there
// starts or stops a recording.
void Machine::take_keys_from_sources() {
    const auto typed_before = sources_.people_keys_script().size();
    const PollResult result = sources_.poll(keys_, unsettled_empty_checks());
    if (sources_.people_keys_script().size() != typed_before) display_->keep_typed_keys(sources_.people_keys_script());
    if (result == PollResult::interrupt) end_at_once(130);
    if (result == PollResult::toggle_recording) toggle_key_recording();
    if (result == PollResult::pace_slower) step_pace(-1);
    if (result == PollResult::pace_faster) step_pace(1);
}

void Machine::handle(DisplayEvents events) {
    handle_viewer_keys(events);
    if (events.paused) stand_paused();
}

void Machine::write_print_screen() {
    if (!monitor_.in_graphics_mode()) {
        notify("Print Screen: nothing written in text mode", Notice::done);
        return;
    }
    try {
        const std::string name = save_numbered_png(monitor_.screen(), monitor_.palette());
        notify("wrote " + name, Notice::done);
    } catch (const SnapshotError& error) {
        notify(std::string("Print Screen: ") + error.what(), Notice::failed);
    }
}

std::optional<Key> Machine::wait_key() {
    settle_empty_checks();
    for (;;) {
        if (!keys_.empty()) break;
        sources_.on_waiting_read(keys_);
        if (!keys_.empty()) break;
        poll_sources();
        if (!keys_.empty()) break;
        if (sources_.ended()) {
            reset_check_countdown();
            return std::nullopt;
        }
        present_if_changed();
        flush_stdout();  // what was written before the wait is seen before it
        display_->wait_for_event(wait_fds(), wake_time(Clock::now() + refresh_interval));
        offer_if_due(Clock::now());
    }
    note_key_taken();
    const auto key = keys_.pop();
    // What is already there (the rest of a pipe, keys typed ahead) is for the next check.
    for (std::size_t before = keys_.size() + 1; keys_.size() != before && keys_.size() < read_ahead_limit;) {
        before = keys_.size();
        poll_sources();
    }
    reset_check_countdown();
    return key;
}

void Machine::discard_keys() {
    poll_sources();
    keys_.clear();
}

bool Machine::input_ended() const { return keys_.empty() && sources_.ended(); }

bool Machine::input_or_output_redirected() const {
    return !streams_.stdout_is_terminal || !streams_.stdin_is_terminal || settings_.key_script.has_value();
}

void Machine::write_stderr(std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fflush(stderr);
}

// ---------------------------------------------------------------- standard output

void Machine::note_standard_output_error() {
    if (standard_output_error_ == 0 && std::ferror(stdout)) standard_output_error_ = errno != 0 ? errno : EIO;
}

void Machine::write_stdout(std::string_view bytes) {
    errno = 0;
    if (std::fwrite(bytes.data(), 1, bytes.size(), stdout) != bytes.size()) note_standard_output_error();
}

void Machine::flush_stdout() {
    errno = 0;
    if (std::fflush(stdout) != 0) note_standard_output_error();
}

// Why standard output lost what was written to it (closed, full), or "" when it took all.
// A reader that quit is no fault to report: the run ends as a filter does, of SIGPIPE.
std::string Machine::standard_output_fault() {
    if (standard_output_closed_at_start()) return std::strerror(EBADF);
    flush_stdout();
    if (standard_output_error_ == 0 && !std::ferror(stdout)) return "";
    if (standard_output_error_ == EPIPE && ending_signal() == SIGPIPE) return "";
    return std::strerror(standard_output_error_ != 0 ? standard_output_error_ : EIO);
}

// ---------------------------------------------------------------- the end

int Machine::finish(int status) noexcept {
    if (finished_) return status;
    finished_ = true;
    // The display shows the screen as the program left it, not as the last refresh found
    // it: the page's picture, and a held screen, end where the snapshot and the recording do.
    try {
        present_if_changed();
    } catch (const std::exception&) {
        // A display that fails now is handed back as it is.
    }
    const auto end = Clock::now();
    std::string snapshot_error;
    if (settings_.snapshot_path && (monitor_.in_graphics_mode() || last_shown_)) {
        try {
            if (monitor_.in_graphics_mode()) {
                save_png(*settings_.snapshot_path, monitor_.screen(), monitor_.palette());
            } else {
                save_png(*settings_.snapshot_path, *last_shown_, last_shown_palette_);
            }
        } catch (const std::exception& error) {
            snapshot_error = error.what();
        }
    }
    std::string recording_error;
    std::string key_recording_error;
    finish_recordings(end, recording_error, key_recording_error);
    const bool captures_failed = !snapshot_error.empty() || !recording_error.empty();
    hold_last_screen(captures_failed && status == 0 ? 1 : status);
    display_->restore();
    restore_terminal();
    end_terminal_line();
    // Output that never arrived fails the run, as a lost result should, but only after the
    // picture and the terminal were seen to.
    const std::string output_fault = standard_output_fault();
    if (!snapshot_error.empty()) {
        std::fprintf(stderr, "%s: snapshot not written: %s\n", program_name_.c_str(), snapshot_error.c_str());
        status = 1;
    }
    if (!recording_error.empty()) {
        std::fprintf(stderr, "%s: recording not written: %s\n", program_name_.c_str(), recording_error.c_str());
        status = 1;
    }
    if (!key_recording_error.empty()) {
        // Like a Print Screen that failed: said, but the run's status is the program's.
        std::fprintf(stderr, "%s: F12: recording not written: %s\n", program_name_.c_str(),
                     key_recording_error.c_str());
    }
    if (!output_fault.empty()) {
        std::fprintf(stderr, "%s: standard output: %s\n", program_name_.c_str(), output_fault.c_str());
        status = status == 0 ? 1 : status;
    }
    std::fflush(stderr);
    return status;
}

// An end a person asked for (a close, Ctrl+C, a signal): nothing is held.
void Machine::end_at_once(int status) {
    ended_by_viewer_ = true;
    exit(status);
}

// Ended right after taking a key, with nothing drawn or written since, is the key's doing.
bool Machine::ended_by_itself() const {
    return !(key_taken_ && writes_at_key_ == pixel_writes() && output_at_key_ == text_output_);
}

// The last screen stays up while a person watches, saying how the program ended, until a
// key, a close or a signal. The run's captures are written already: the hold adds nothing
// to them.
void Machine::hold_last_screen(int status) {
    if (ended_by_viewer_ || settings_.hold == Hold::never || ending_signal() != 0) return;
    if (settings_.hold == Hold::when_ended_by_itself && !ended_by_itself()) return;
    const auto words = display_->hold_words(monitor_.in_graphics_mode());
    if (!words) return;
    try {
        screen_changed_ = true;
        present_if_changed();
        const std::string how = status == 0 ? "ended" : "error, status " + std::to_string(status);
        (void)display_->show_status(how + ": " + *words);
        std::fflush(stdout);
        keys_.clear();
        for (;;) {
            if (ending_signal() != 0) return;
            if (sources_.poll(keys_) == PollResult::interrupt || !keys_.empty()) return;
            if (display_->poll().quit || sources_.ended()) return;
            display_->wait_for_event(wait_fds(), Clock::now() + refresh_interval);
        }
    } catch (const std::exception&) {
        // A display that fails now is handed back as it is.
    }
}

// A terminal's shell prompt starts on a line of its own, after "Press any key to halt:".
void Machine::end_terminal_line() {
    if (!streams_.stdout_is_terminal) return;
    const bool mid_line = monitor_.in_graphics_mode() ? stdout_mid_line_ : monitor_.text().cursor().column != 0;
    if (mid_line) {
        write_stdout("\n");
        flush_stdout();
    }
}

void Machine::exit(int status) {
    const int final_status = finish(status);
    // A signal that came is how the run ended, even when the program reached its end
    // first (a reader that quit): unless a file could not be written.
    const int signal_number = ending_signal();
    if (signal_number != 0 && (final_status == 0 || final_status == 128 + signal_number)) end_by_signal(signal_number);
    std::exit(final_status);
}

}  // namespace pc
