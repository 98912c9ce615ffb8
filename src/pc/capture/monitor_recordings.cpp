// SPDX-License-Identifier: MIT
#include "pc/capture/monitor_recordings.hpp"

namespace pc {

// Passes the monitor's picture to up to two recordings, one for the whole run and one that F12
// toggles, and keeps their clocks and endings in step. Offers reach both through offer(), which
// holds back while a returned text screen is still fresh; due() and wake_time() tell a waiting
// caller when to come back. The monitor is kept by reference and must outlive this object. `open`
// is used only during construction, while `open_numbered` is kept for later toggles.
MonitorRecordings::MonitorRecordings(const Monitor& monitor, PictureSize size,
                                     const std::optional<std::string>& whole_run_path, const Open& open,
                                     OpenNumbered open_numbered)
    : monitor_(monitor), open_numbered_(std::move(open_numbered)), size_(size) {
    if (whole_run_path) whole_run_ = open(*whole_run_path, size_.width, size_.height);
}

void MonitorRecordings::offer(Clock::time_point now) {
    if (!any()) return;
    if (text_back_since_) {
        // Offers inside the hold are dropped, not queued: a text screen back at 100 ms is first
        // passed on by an offer at 150 ms or later, with whatever the monitor then shows.
        if (now < *text_back_since_ + text_return_hold) return;
        text_back_since_.reset();
    }
    const Framebuffer& picture = monitor_.picture();
    const Palette& palette = monitor_.palette();
    if (whole_run_) whole_run_->offer(picture, palette, now);
    if (key_) key_->offer(picture, palette, now);
}

void MonitorRecordings::offer_if_due(Clock::time_point now) {
    if (!any()) return;
    if (const auto at = due(); at && now >= *at) offer(now);
}

// A change waiting for its mark, or a text screen returned to that has stood long enough.
std::optional<Clock::time_point> MonitorRecordings::due() const {
    std::optional<Clock::time_point> earliest;
    const auto take = [&earliest](std::optional<Clock::time_point> at) {
        if (at && (!earliest || *at < *earliest)) earliest = at;
    };
    for (const MonitorRecording* recording : {whole_run_.get(), key_.get()}) {
        if (recording != nullptr) take(recording->next_offer_due());
    }
    // The end of the hold counts as a due time, so a text screen that no longer changes still gets
    // its offer.
    if (text_back_since_ && any()) take(*text_back_since_ + text_return_hold);
    return earliest;
}

Clock::time_point MonitorRecordings::wake_time(Clock::time_point deadline) const {
    const auto at = due();
    return at && *at < deadline ? *at : deadline;
}

MonitorRecordings::Outcome MonitorRecordings::toggle(Clock::time_point now) {
    if (key_) {
        // Moved out before finishing, so that a failed finish also leaves no F12 recording and the
        // next press starts a new one.
        auto recording = std::move(key_);
        try {
            const RecordingSummary summary = recording->finish(monitor_.picture(), monitor_.palette(), now);
            // The path is read after finish(), since a numbered recording gets its final name only
            // then.
            return {"wrote " + recording->path() + " (" + std::to_string(summary.frames) + " frames)", false};
        } catch (const RecordingError& error) {
            return {std::string("F12: recording not written: ") + error.what(), true};
        }
    }
    try {
        key_ = open_numbered_(size_.width, size_.height);
        // The screen the viewer pressed F12 on stands, whatever mode it is: it is the first frame.
        text_back_since_.reset();
        offer(now);
        // A recording started while the machine is paused has missed pause(), so it is told here;
        // its clock then stands until resume().
        if (paused_) key_->pause(now);
        return {"recording " + key_->path() + " (F12 stops)", false};
    } catch (const std::exception& error) {  // no free name, or the file cannot be opened
        return {std::string("F12: ") + error.what(), true};
    }
}

void MonitorRecordings::pause(Clock::time_point now) {
    paused_ = true;
    for (MonitorRecording* recording : {whole_run_.get(), key_.get()}) {
        if (recording != nullptr) recording->pause(now);
    }
}

void MonitorRecordings::resume(Clock::time_point now) {
    paused_ = false;
    for (MonitorRecording* recording : {whole_run_.get(), key_.get()}) {
        if (recording != nullptr) recording->resume(now);
    }
}

MonitorRecordings::Errors MonitorRecordings::finish(const Framebuffer& picture, const Palette& palette,
                                                    Clock::time_point end) {
    Errors errors;
    const auto finish_one = [&](std::unique_ptr<MonitorRecording>& recording, std::string& error) {
        if (!recording) return;
        // Each recording is finished under its own catch, so a failure in the first does not keep
        // the second from being written.
        try {
            (void)recording->finish(picture, palette, end);
        } catch (const std::exception& failure) {
            error = failure.what();
        }
        // Dropped whether it succeeded or not; a second call finds nothing to finish and returns
        // empty errors.
        recording.reset();
    };
    finish_one(whole_run_, errors.whole_run);
    finish_one(key_, errors.key);
    return errors;
}

}  // namespace pc
