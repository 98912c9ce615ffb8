// SPDX-License-Identifier: MIT
#include "pc/capture/recording.hpp"

#include <pthread.h>

#include <algorithm>
#include <csignal>
#include <utility>

namespace pc {
namespace {

// The WebAssembly build has one thread, the page's (threads there would need the page
// served with cross-origin isolation): it encodes each screen as it is taken.
#ifdef __EMSCRIPTEN__
constexpr bool encoder_thread = false;
#else
// Turns offered screens into a recording, encoding them on a worker thread where there is one.
// offer() drops repeats and screens that come too soon, take() stamps and queues the rest, and the
// worker feeds them to the encoder, whose bytes go to the file or a given sink. The queue and the
// closing flags are shared under the mutex, and a failure on the worker is kept until finish()
// reports it. finish() must be called for a complete file: destroying the recorder first abandons
// what is queued.
constexpr bool encoder_thread = true;
#endif

template <typename Name>
std::unique_ptr<OutputFile> open_file(Name name) {
    // Callers of the recording interface expect RecordingError, so the file's own error is
    // translated here.
    try {
        return std::make_unique<OutputFile>(std::move(name));
    } catch (const OutputFileError& error) {
        throw RecordingError(error.what());
    }
}

ByteSink into(OutputFile& file) {
    // The sink holds a reference, so the file must outlive the encoder that writes through it.
    return [&file](std::span<const std::uint8_t> bytes) { file.write(bytes); };
}

}  // namespace

bool recordings_built() { return true; }

std::unique_ptr<MonitorRecording> open_recording(const std::string& path, int width, int height) {
    return std::make_unique<Recorder>(path, width, height);
}

std::unique_ptr<MonitorRecording> open_numbered_recording(int width, int height) {
    return std::make_unique<Recorder>(NumberedName{"gif"}, width, height);
}

Recorder::Recorder(const std::string& path, int width, int height)
    : path_(path), file_(open_file(path)), encoder_(into(*file_), width, height) {
    start_encoder();
}

Recorder::Recorder(NumberedName name, int width, int height)
    : file_(open_file(std::move(name))), encoder_(into(*file_), width, height) {
    path_ = file_->path();
    start_encoder();
}

// The limit is at least 1 because take() replaces the back of a full queue, and with a limit of 0
// that queue could be empty.
Recorder::Recorder(ByteSink sink, int width, int height, std::size_t queue_limit)
    : queue_limit_(std::max<std::size_t>(queue_limit, 1)), encoder_(std::move(sink), width, height) {
    start_encoder();
}

Recorder::~Recorder() { abandon_encoder(); }

void Recorder::offer(const Framebuffer& screen, const Palette& palette, Clock::time_point now) {
    if (finished_ || failed_.load(std::memory_order_relaxed)) return;
    const auto time = time_of(now);
    if (last_ && time < last_->time + min_frame_gap) {
        // The screen is not compared or kept here; next_offer_due() asks for another offer once
        // the gap has passed, and that one is compared.
        change_waiting_ = true;
        return;
    }
    change_waiting_ = false;
    if (!same_as_last(screen, palette)) take(screen, palette, time);
}

std::optional<Clock::time_point> Recorder::next_offer_due() const {
    // A failed recording takes no more offers, so it asks for none (a wait would spin).
    if (!change_waiting_ || paused_since_ || !last_ || finished_ || failed_.load(std::memory_order_relaxed)) {
        return std::nullopt;
    }
    // Turns recording time back into clock time, the reverse of time_of(). With an origin of 10 s,
    // 2 s held and the last screen at 3 s, the next is due at 15 s plus the gap. The origin is set
    // whenever `last_` is, since each taken time comes from time_of().
    return *origin_ + held_ + last_->time + min_frame_gap;
}

void Recorder::pause(Clock::time_point now) {
    // A repeated pause keeps the first moment, so the whole standstill is counted.
    if (!paused_since_) paused_since_ = now;
}

void Recorder::resume(Clock::time_point now) {
    if (!paused_since_) return;
    held_ += std::max(now - *paused_since_, Clock::duration::zero());
    paused_since_.reset();
}

RecordingSummary Recorder::finish(const Framebuffer& screen, const Palette& palette, Clock::time_point end) {
    if (finished_) throw RecordingError("the recording is finished already");
    finished_ = true;
    auto end_time = time_of(end);
    if (!same_as_last(screen, palette)) {
        // The closing screen also keeps the minimum gap, so the recording may end slightly later
        // than `end`.
        const auto time = last_ ? std::max(end_time, last_->time + min_frame_gap) : end_time;
        take(screen, palette, time);
        end_time = time;
    }
    if (encoder_thread) {
        {
            const std::lock_guard lock(mutex_);
            // Set under the lock together with the end time, so the worker sees both or neither.
            // It drains the queue before it finishes the encoder.
            closing_ = true;
            end_ = end_time;
        }
        wake_.notify_one();
        worker_.join();
    } else {
        encode([&] { encoder_.finish(end_time); });
    }
    // After the join the worker no longer runs, so its failure text and the encoder's totals can
    // be read without the lock.
    if (failed_) fail(failure_);
    if (file_) {
        try {
            file_->commit();
        } catch (const OutputFileError& error) {
            fail(error.what());
        }
    }
    return {encoder_.frames_written(), encoder_.bytes_written(), merged_};
}

Clock::time_point Recorder::clock_at(Clock::time_point now) const {
    // While paused the clock stands at the moment of the pause; earlier pauses are taken off
    // through `held_`.
    return (paused_since_ ? std::min(now, *paused_since_) : now) - held_;
}

RecordingEncoder::Duration Recorder::time_of(Clock::time_point now) {
    const auto at = clock_at(now);
    if (!origin_) origin_ = at;
    const auto time = std::chrono::duration_cast<RecordingEncoder::Duration>(at - *origin_);
    // Never earlier than the last taken screen, even if `now` steps back.
    return last_ ? std::max(time, last_->time) : time;
}

bool Recorder::same_as_last(const Framebuffer& screen, const Palette& palette) const {
    return last_ && last_->screen == screen && last_->palette == palette;
}

void Recorder::take(const Framebuffer& screen, const Palette& palette, RecordingEncoder::Duration time) {
    // One immutable copy serves both as `last_` for comparisons and as the queue entry, so the
    // worker can read it without a lock.
    auto shot = std::make_shared<const Shot>(Shot{screen, palette, time});
    last_ = shot;
    if (!encoder_thread) {
        encode([&] { (void)encoder_.add(shot->screen, shot->palette, shot->time); });
        return;
    }
    std::shared_ptr<const Shot> given_way;  // freed outside the lock
    {
        const std::lock_guard lock(mutex_);
        if (queue_.size() >= queue_limit_) {
            // A full queue gives up its newest entry rather than making the program wait: with a
            // limit of 2 and A, B waiting, C leaves A, C and counts one merge.
            given_way = std::exchange(queue_.back(), std::move(shot));
            ++merged_;
        } else {
            queue_.push_back(std::move(shot));
        }
    }
    wake_.notify_one();
}

void Recorder::start_encoder() {
    if (!encoder_thread) return;
    // Signals are the program's business: the thread starts with all of them blocked, so a
    // handler always runs on the program's thread and a reader gone from a FIFO is an EPIPE
    // here rather than a SIGPIPE.
    sigset_t all;
    sigset_t before;
    sigfillset(&all);
    // A new thread inherits its creator's signal mask, so everything is blocked just before the
    // start and the old mask put back after it.
    pthread_sigmask(SIG_SETMASK, &all, &before);
    worker_ = std::thread([this] { encode_until_closed(); });
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
}

void Recorder::abandon_encoder() {
    // Nothing to stop after finish() has joined the worker, or where there is no thread.
    if (!worker_.joinable()) return;
    {
        const std::lock_guard lock(mutex_);
        closing_ = true;
        abandoned_ = true;
    }
    wake_.notify_one();
    worker_.join();
}

void Recorder::encode_until_closed() {
    for (;;) {
        std::shared_ptr<const Shot> shot;
        RecordingEncoder::Duration end{};
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return !queue_.empty() || closing_; });
            // Checked before the queue, so screens still waiting are dropped and the encoder is
            // not finished.
            if (abandoned_) return;
            // Empty here means closing, as the wait ends only on a screen or on `closing_`.
            // Encoding happens after the lock is released, so offers do not wait for it.
            if (queue_.empty()) {
                end = end_;
            } else {
                shot = std::move(queue_.front());
                queue_.pop_front();
            }
        }
        if (!shot) {
            encode([&] { encoder_.finish(end); });
            return;
        }
        encode([&] { (void)encoder_.add(shot->screen, shot->palette, shot->time); });
    }
}

template <typename Step>
void Recorder::encode(Step step) {
    // After a failure the remaining steps are skipped, but the worker goes on emptying the queue
    // until it is closed.
    if (failed_) return;
    try {
        step();
        return;
    } catch (const OutputFileError& error) {
        failure_ = error.what();
    } catch (const std::exception& error) {
        failure_ = path_.empty() ? std::string(error.what()) : "cannot write " + path_ + ": " + error.what();
    } catch (...) {
        failure_ = "cannot write " + path_ + ": unknown error";
    }
    // Set after the text, so whoever sees the flag finds the reason already written.
    failed_ = true;
}

void Recorder::fail(const std::string& reason) {
    // The file is discarded before the throw, so a failed recording is not left for the caller to
    // clean up.
    if (file_) file_->discard();
    throw RecordingError(reason);
}

}  // namespace pc
