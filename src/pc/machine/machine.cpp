// SPDX-License-Identifier: MIT
#include "pc/machine/machine.hpp"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "pc/capture/snapshot.hpp"
#include "pc/host/signals.hpp"
#include "pc/host/terminal_mode.hpp"
#include "pc/host/wait_readable.hpp"
#include "pc/machine/end.hpp"

namespace pc {
namespace {

// The clock is looked at only every so many calls, so a call costs a decrement.
constexpr std::int64_t calls_between_clock_checks = 4096;
// Keys read ahead from a pipe at once; the rest waits in the pipe, so endless input
// (< /dev/zero) holds some hundred kilobytes at most.
constexpr std::size_t read_ahead_limit = std::size_t(1) << 16;

std::vector<std::unique_ptr<InputSource>> with_display_keyboard(std::vector<std::unique_ptr<InputSource>> people,
                                                                Display& display) {
    // Keys typed into the display before the rest: a terminal's are the ones it read
    // while it was being asked what it can show.
    if (auto keyboard = display.keyboard()) people.insert(people.begin(), std::move(keyboard));
    return people;
}

}  // namespace

Machine::Machine(std::string program_name, Settings settings, ProcessStreams streams, std::unique_ptr<Display> display,
                 std::unique_ptr<InputSource> typed_ahead, std::vector<std::unique_ptr<InputSource>> people, Clock& clock)
    : clock_(clock),
      program_name_(std::move(program_name)),
      settings_(std::move(settings)),
      streams_(streams),
      display_(std::move(display)),
      sources_(std::move(typed_ahead), with_display_keyboard(std::move(people), *display_)),
      monitor_(settings_.adapter),
      pace_(settings_.pixels_per_second, clock_.now()),
      mirror_(streams_.stdout_is_terminal ? TextMirror::Output::terminal : TextMirror::Output::redirected),
      recordings_(monitor_, largest_picture_for(settings_.adapter), settings_.recording_path),
      end_(end_sequence()) {
    sources_.start(keys_);
    draw_period_ = pace_.writes_between_looks(calls_between_clock_checks);
    draw_countdown_ = draw_period_;
    started_ = clock_.now();
    next_refresh_ = started_ + refresh_interval;
    reset_check_countdown();
    show_mode();
}

// ---------------------------------------------------------------- video

void Machine::set_graphics_mode(VideoMode mode) {
    monitor_.set_graphics_mode(std::move(mode));
    recordings_.graphics_mode_set();
    show_mode();
}

void Machine::set_text_mode() {
    if (!monitor_.in_graphics_mode()) return;
    leave_graphics_mode();
    recordings_.text_mode_back(clock_.now());
    show_mode();
}

void Machine::leave_graphics_mode() {
    // The display has shown the graphics screen as the program left it, not as the last
    // refresh found it: the page's picture then ends where the snapshot and the recording do.
    present_if_changed();
    last_shown_ = monitor_.framebuffer();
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
    monitor_.framebuffer().fill(colour);
    monitor_.teletype().forget_cells();
    count_pixel_write();
    screen_changed_ = true;
}

// ---------------------------------------------------------------- text

void Machine::set_text_window(int top, int bottom) { monitor_.teletype().set_window(top, bottom); }
void Machine::set_text_wrap(Wrap wrap) { monitor_.teletype().set_wrap(wrap); }

void Machine::write_text(std::string_view text, std::uint8_t attribute) {
    monitor_.teletype().write(text, attribute);
    text_changed();
    if (!text.empty()) ++text_output_;
    mirror_.text(text, text_shown());
}

// On a terminal also when no display shows the graphics screen: standard output is then
// the only place a person sees it.
void Machine::write_standard_output(std::string_view text, std::uint8_t attribute) {
    monitor_.teletype().write(text, attribute);
    text_changed();
    if (!text.empty()) ++text_output_;
    mirror_.standard_output(text, text_shown() || unseen_graphics_text());
}

void Machine::echo_text(std::string_view text, std::uint8_t attribute) {
    monitor_.teletype().write(text, attribute);
    text_changed();
    mirror_.echo(text, text_shown());
}

void Machine::echo_console_text(std::string_view text, std::uint8_t attribute) {
    echo_text(text, attribute);
    if (!streams_.terminal_echoes && unseen_graphics_text()) mirror_.echo(text, true);
}

// Text on a graphics screen that no display shows (headless).
bool Machine::unseen_graphics_text() const { return monitor_.in_graphics_mode() && !display_->seen(); }

void Machine::line_break(std::uint8_t attribute) {
    monitor_.teletype().line_break(attribute);
    text_changed();
    mirror_.text("\n", text_shown());
}

void Machine::place_cursor(TextPlace place) {
    monitor_.teletype().place_cursor(place);
    text_changed();
    mirror_.cursor_to(place, text_shown());
}

void Machine::cursor_back(int cells) {
    if (cells <= 0) return;
    monitor_.teletype().cursor_back(cells);
    text_changed();
    mirror_.cursor_back(cells, text_shown());
}

void Machine::erase_to_line_end(std::uint8_t attribute) {
    monitor_.teletype().erase_to_line_end(attribute);
    text_changed();
    mirror_.erase_to_line_end(text_shown());
}

void Machine::clear_text(std::uint8_t attribute) {
    if (monitor_.in_graphics_mode()) clear_graphics(0);
    monitor_.teletype().clear(attribute);
    text_changed();
    mirror_.clear(text_shown());
}

void Machine::flush_standard_output() { mirror_.flush(); }

std::uint64_t Machine::pixel_writes() const {
    return counted_writes_ + static_cast<std::uint64_t>(draw_period_ - draw_countdown_);
}

std::int64_t Machine::refresh_holding(std::int64_t countdown) {
    draw_countdown_ = countdown;
    writes_held_ = false;
    on_draw_countdown();
    writes_held_ = true;
    return draw_countdown_;
}

void Machine::on_draw_countdown() {
    counted_writes_ += static_cast<std::uint64_t>(draw_period_);
    draw_countdown_ = draw_period_;
    if (pace_.paced()) keep_pace();
    const auto now = clock_.now();
    refresh(now);
    recordings_.offer_if_due(now);
}

// At most N writes a second: sleep until the clock has caught up with the writes made,
// in the display's wait, so that what arrives meanwhile is taken at once: a signal, a
// recording's frame, the viewer's keys, and a key, which ends the sleep so that the
// program sees it as soon as it would unpaced.
void Machine::keep_pace() {
    const std::size_t keys_before = keys_.size();
    for (;;) {
        if (!pace_.paced() || keys_.size() > keys_before) return;
        const auto due = pace_.due(pixel_writes());
        const auto now = clock_.now();
        if (due <= now) {
            pace_.catch_up(now, pixel_writes());
            return;
        }
        present_if_changed();
        display_->wait_to_keep_pace(wait_fds(),
                                    clock_.wait_until(recordings_.wake_time(std::min(due, now + refresh_interval))));
        recordings_.offer_if_due(clock_.now());
        next_refresh_ = clock_.now() + refresh_interval;
        poll_sources();
    }
}

// The pace from now on; the writes made so far are not held against it.
void Machine::set_pace(std::uint64_t writes_per_second) {
    counted_writes_ += static_cast<std::uint64_t>(draw_period_ - draw_countdown_);
    pace_.set_rate(writes_per_second, clock_.now(), counted_writes_);
    draw_period_ = pace_.writes_between_looks(calls_between_clock_checks);
    draw_countdown_ = draw_period_;
}

// Ctrl+F11 and Ctrl+F12: the viewer's, like F12; said where the viewer looks.
void Machine::step_pace(int steps) {
    const std::uint64_t stepped = stepped_pace(pace_.rate(), steps);
    set_pace(stepped);
    const std::string name = pace_name(stepped);
    display_->pace_changed(name);
    notify(stepped == 0 ? "pace max: no pace" : "pace " + name + ": " + std::to_string(stepped) + " pixel writes a second",
           Notice::done);
}

void Machine::refresh(Clock::time_point now) {
    if (now < next_refresh_) return;
    next_refresh_ = now + refresh_interval;
    poll_sources();
    present_if_changed();
}

void Machine::present_if_changed() {
    if (!monitor_.in_graphics_mode()) {
        const CursorPhase phase = cursor_phase_after(clock_.now() - started_);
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
    recordings_.offer(clock_.now());
}

// ---------------------------------------------------------------- recordings

void Machine::toggle_key_recording() {
    const auto outcome = recordings_.toggle(clock_.now());
    notify(outcome.notice, outcome.failed ? Notice::failed : Notice::done);
}

// Each recording ends on the last screen the program showed: the screen before a return
// to text mode on the way out (what the snapshot keeps), else the monitor as it stands.
MonitorRecordings::Errors Machine::finish_recordings(Clock::time_point end) {
    if (!recordings_.any()) return {};
    const bool text_unseen =
        !monitor_.in_graphics_mode() && last_shown_ && recordings_.text_return_pending();
    const Framebuffer& picture = text_unseen ? *last_shown_ : monitor_.picture();
    const Palette& palette = text_unseen ? last_shown_palette_ : monitor_.palette();
    return recordings_.finish(picture, palette, end);
}

// ---------------------------------------------------------------- the viewer's keys

// Ctrl+C at a terminal ends the program as its own Ctrl+C would; closing the display ends
// it with status 0. A Pause is stood by the poll that took it.
void Machine::obey(const ViewerCommands& commands) {
    if (commands.interrupts > 0) end_at_once(130);
    for (int i = 0; i < commands.print_screens; ++i) write_print_screen();
    for (int i = 0; i < commands.recording_toggles; ++i) toggle_key_recording();
    if (commands.pace_steps != 0) step_pace(commands.pace_steps);
    if (commands.quits > 0) end_at_once(0);
    pauses_standing_ = std::max(pauses_standing_ + commands.pauses - commands.resumes, 0);
}

// The Pause key: the PC stands still, the picture and the recordings' clocks with it,
// until the display says a key ended it (that key is not delivered). Keys typed
// elsewhere meanwhile wait in the queue; the viewer's keys and the ways out still work.
void Machine::stand_paused() {
    present_if_changed();
    const auto since = clock_.now();
    recordings_.pause(since);
    (void)display_->show_status(monitor_.mode().label + " - paused: any key goes on");
    for (;;) {
        display_->wait_for_event(wait_fds(), clock_.wait_until(clock_.now() + refresh_interval));
        end_if_signalled();
        refresh_display();
        take_keys_from_sources();
        if (pauses_standing_ == 0) break;
    }
    (void)display_->show_status("");
    const auto now = clock_.now();
    recordings_.resume(now);
    // The pace and the cursor's blink go on from where they stood.
    pace_.hold(now - since);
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
    const auto now = clock_.now();
    // Keys typed into the window are taken at once, not at the next refresh.
    if (sources_.keys_handed_over()) poll_sources();
    refresh(now);
    recordings_.offer_if_due(now);
    if (idle(now)) rest_until_next_refresh();
    reset_check_countdown();
    // This check found the queue empty; what arrived now is for the next one.
    return false;
}

// Key checks that found nothing, with nothing drawn, written or typed for a few refreshes:
// a program waiting at a menu. Never while a script counts checks: its waits are in checks.
bool Machine::idle(Clock::time_point now) {
    const std::uint64_t activity = pixel_writes() + screen_changes_ + keys_.size();
    return idle_watch_.idle(now, activity, !keys_.empty() || sources_.script_wait_pending());
}

// Sleeps in the display's event wait until the next refresh, or sooner for a key or an
// event, then takes what came: the poll costs no processor time and no key is late.
void Machine::rest_until_next_refresh() {
    present_if_changed();
    mirror_.flush();
    display_->wait_for_event(wait_fds(), clock_.wait_until(recordings_.wake_time(next_refresh_)));
    const auto now = clock_.now();
    refresh(now);
    recordings_.offer_if_due(now);
}

void Machine::poll_sources() {
    end_if_signalled();
    refresh_display();
    take_keys_from_sources();
    if (pauses_standing_ > 0) stand_paused();
}

// A display that is gone (the X server ended) ends the run through its normal end, once
// said; then at once, since the libraries of a display that is gone cannot be let go.
void Machine::refresh_display() {
    try {
        display_->refresh();
    } catch (const DisplayError& error) {
        write_stderr(program_name_ + ": " + error.what() + "\n");
        display_gone_ = true;  // nothing more is shown or held there: a call may never return
        const int status = finish(1);
        std::fflush(nullptr);
        ::_exit(status);
    }
}

// The keys there now into the queue, and the viewer's commands that came with them.
void Machine::take_keys_from_sources() {
    const auto typed_before = sources_.people_keys_script().size();
    const ViewerCommands commands = sources_.poll(keys_, unsettled_empty_checks());
    if (sources_.people_keys_script().size() != typed_before) display_->keep_typed_keys(sources_.people_keys_script());
    obey(commands);
}

void Machine::write_print_screen() {
    if (!monitor_.in_graphics_mode()) {
        notify("Print Screen: nothing written in text mode", Notice::done);
        return;
    }
    try {
        const std::string name = save_numbered_png(monitor_.framebuffer(), monitor_.palette());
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
        mirror_.flush();  // what was written before the wait is seen before it
        display_->wait_for_event(wait_fds(), clock_.wait_until(recordings_.wake_time(clock_.now() + refresh_interval)));
        recordings_.offer_if_due(clock_.now());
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

// ---------------------------------------------------------------- the end

EndSequence Machine::end_sequence() {
    return EndSequence(program_name_, {
        .write_snapshot = [this] { return write_snapshot(); },
        .finish_recordings = [this] { return finish_recordings(end_time_); },
        .hold_last_screen = [this](int status) { hold_last_screen(status); },
        .restore_display = [this] { display_->restore(); },
        .restore_terminal = [] { restore_terminal(); },
        .end_terminal_line = [this] { end_terminal_line(); },
        .output_fault = [this] { return standard_output_fault(mirror_); },
    });
}

// The last graphics screen: the one shown now, or the one before text mode came back.
std::string Machine::write_snapshot() {
    if (!settings_.snapshot_path || (!monitor_.in_graphics_mode() && !last_shown_)) return "";
    try {
        if (monitor_.in_graphics_mode()) {
            save_png(*settings_.snapshot_path, monitor_.framebuffer(), monitor_.palette());
        } else {
            save_png(*settings_.snapshot_path, *last_shown_, last_shown_palette_);
        }
    } catch (const std::exception& error) {
        return error.what();
    }
    return "";
}

int Machine::finish(int status) noexcept {
    if (!end_.ran()) {
        // The display shows the screen as the program left it, not as the last refresh
        // found it: the page's picture, and a held screen, end where the snapshot and the
        // recording do.
        try {
            if (!display_gone_) present_if_changed();
        } catch (const std::exception&) {
            // A display that fails now is handed back as it is.
        }
        end_time_ = clock_.now();
    }
    return end_.run(status);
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
    if (ended_by_viewer_ || display_gone_ || settings_.hold == Hold::never || ending_signal() != 0) return;
    if (settings_.hold == Hold::when_ended_by_itself && !ended_by_itself()) return;
    const auto words = display_->hold_words(monitor_.in_graphics_mode());
    if (!words) return;
    try {
        screen_changed_ = true;
        present_if_changed();
        const std::string how = status == 0 ? "ended" : "error, status " + std::to_string(status);
        (void)display_->show_status(how + ": " + *words);
        mirror_.flush();
        keys_.clear();
        for (;;) {
            if (ending_signal() != 0) return;
            display_->refresh();
            const ViewerCommands commands = sources_.poll(keys_);
            if (commands.interrupts > 0 || commands.quits > 0 || !keys_.empty() || sources_.ended()) return;
            display_->wait_for_event(wait_fds(), clock_.wait_until(clock_.now() + refresh_interval));
        }
    } catch (const std::exception&) {
        // A display that fails now is handed back as it is.
    }
}

// A terminal's shell prompt starts on a line of its own, after "Press any key to halt:".
void Machine::end_terminal_line() {
    if (!streams_.stdout_is_terminal) return;
    const bool mid_line = monitor_.in_graphics_mode() ? mirror_.mid_line() : monitor_.text().cursor().column != 0;
    if (mid_line) mirror_.end_line();
}

void Machine::exit(int status) {
    const int final_status = finish(status);
    const int signal_number = ending_signal();
    // A signal that came is how the run ended, even when the program reached its end
    // first (a reader that quit): unless a file could not be written.
    if (signal_number != 0 && (final_status == 0 || final_status == 128 + signal_number)) end_by_signal(signal_number);
    std::exit(final_status);
}

}  // namespace pc
