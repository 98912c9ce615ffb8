// SPDX-License-Identifier: MIT
#include "pc/input/key_sources.hpp"

#include <algorithm>
#include <string>

namespace pc {

// Polls the typed-ahead source and then the people's sources, sending people's keys to a holding
// queue until the typed-ahead one has ended. Alongside, it counts the empty checks since the last
// key and writes people's keys, with those waits, into a script. A null typed-ahead source is
// replaced here, so the other methods use it without a test.
KeySources::KeySources(std::unique_ptr<InputSource> typed_ahead, std::vector<std::unique_ptr<InputSource>> people)
    : typed_ahead_(typed_ahead ? std::move(typed_ahead) : make_no_source()), people_(std::move(people)) {}

void KeySources::start(KeyQueue& keys) {
    from_typed_ahead(keys, [&] { typed_ahead_->start(keys); });
}

void KeySources::on_empty_checks(std::uint64_t count, KeyQueue& keys) {
    // Checks a poll has already counted are taken off: after 3 counted early, a settled count of 5
    // adds only 2.
    checks_since_key_ += count - std::min(count, unsettled_counted_);
    unsettled_counted_ = 0;
    from_typed_ahead(keys, [&] { typed_ahead_->on_empty_checks(count, keys); });
}

void KeySources::on_waiting_read(KeyQueue& keys) {
    from_typed_ahead(keys, [&] { typed_ahead_->on_waiting_read(keys); });
}

template <typename Call>
void KeySources::from_typed_ahead(KeyQueue& keys, Call call) {
    const auto before = keys.size();
    call();
    if (keys.size() != before) checks_since_key_ = 0;
}

// The argument is a running total, so only its growth is added: polls reporting 2 and then 5 add 2
// and 3.
void KeySources::count_unsettled(std::uint64_t unsettled_checks) {
    if (unsettled_checks > unsettled_counted_) checks_since_key_ += unsettled_checks - unsettled_counted_;
    unsettled_counted_ = std::max(unsettled_counted_, unsettled_checks);
}

void KeySources::enter_people_key(Key key, KeyQueue& keys) {
    keys.push(key);
    if (const auto text = key_script_text(key)) {
        if (checks_since_key_ > 0) people_script_ += "<wait:" + std::to_string(checks_since_key_) + ">";
        people_script_ += *text;
    }
    checks_since_key_ = 0;
}

ViewerCommands KeySources::poll(KeyQueue& keys, std::uint64_t unsettled_checks) {
    count_unsettled(unsettled_checks);
    ViewerCommands commands;
    from_typed_ahead(keys, [&] { commands = typed_ahead_->poll(keys); });
    // Asked after the poll above, so a source that ends during it lets people's keys through in
    // the same call. Held keys go first, being older.
    const bool typed_ahead_done = typed_ahead_->ended();
    KeyQueue typed;
    for (const auto& person : people_) commands += person->poll(typed_ahead_done ? typed : held_);
    if (typed_ahead_done) {
        while (auto key = held_.pop()) enter_people_key(*key, keys);
        while (auto key = typed.pop()) enter_people_key(*key, keys);
    }
    return commands;
}

std::vector<int> KeySources::wait_fds() const {
    std::vector<int> fds;
    if (const int fd = typed_ahead_->wait_fd(); fd >= 0) fds.push_back(fd);
    for (const auto& person : people_) {
        if (const int fd = person->wait_fd(); fd >= 0) fds.push_back(fd);
    }
    return fds;
}

bool KeySources::ended() const {
    // Held keys still need a poll to reach the queue, even when every source has ended.
    return typed_ahead_->ended() && held_.empty() &&
           std::all_of(people_.begin(), people_.end(), [](const auto& person) { return person->ended(); });
}

}  // namespace pc

namespace pc {

bool KeySources::keys_handed_over() const {
    return std::any_of(people_.begin(), people_.end(), [](const auto& person) { return person->keys_handed_over(); });
}

}  // namespace pc
