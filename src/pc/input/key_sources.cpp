#include "pc/input/key_sources.hpp"

#include <algorithm>

namespace pc {

KeySources::KeySources(std::unique_ptr<InputSource> typed_ahead, std::vector<std::unique_ptr<InputSource>> people)
    : typed_ahead_(typed_ahead ? std::move(typed_ahead) : make_no_source()), people_(std::move(people)) {}

void KeySources::start(KeyQueue& keys) { typed_ahead_->start(keys); }

ViewerCommands KeySources::poll(KeyQueue& keys) {
    ViewerCommands commands = typed_ahead_->poll(keys);
    const bool typed_ahead_done = typed_ahead_->ended();
    if (typed_ahead_done) {
        while (auto key = held_.pop()) keys.push(*key);
    }
    for (const auto& person : people_) commands += person->poll(typed_ahead_done ? keys : held_);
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
    return typed_ahead_->ended() && held_.empty() &&
           std::all_of(people_.begin(), people_.end(), [](const auto& person) { return person->ended(); });
}

}  // namespace pc

namespace pc {

bool KeySources::keys_handed_over() const {
    return std::any_of(people_.begin(), people_.end(), [](const auto& person) { return person->keys_handed_over(); });
}

}  // namespace pc
