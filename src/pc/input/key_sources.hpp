// SPDX-License-Identifier: MIT
// Every source of keys as one: what was typed ahead (a key script, a pipe or a file)
// comes first, then what people type (at the terminal, into the window or the page). Keys
// people type meanwhile are read, so that Ctrl+C works, and held until the typed-ahead
// input is used up. The input ends only when that is used up and nobody can type any more.
#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "pc/input/input_source.hpp"

namespace pc {

class KeySources {
public:
    // `typed_ahead` may be null: nothing was typed ahead.
    KeySources(std::unique_ptr<InputSource> typed_ahead, std::vector<std::unique_ptr<InputSource>> people);

    void start(KeyQueue& keys);
    // Moves what is available now into the queue; never waits. The viewer's commands that
    // came with the keys, from every source together. `unsettled_checks`: the empty checks
    // made since the last on_empty_checks, which the keys people typed came after.
    ViewerCommands poll(KeyQueue& keys, std::uint64_t unsettled_checks = 0);
    // The descriptors a wait should wake for.
    [[nodiscard]] std::vector<int> wait_fds() const;
    // No key will ever come again.
    [[nodiscard]] bool ended() const;
    // Someone handed keys over that a poll would take now (see InputSource).
    [[nodiscard]] bool keys_handed_over() const;

    // A key script's waits count empty checks and end at a waiting read.
    void on_empty_checks(std::uint64_t count, KeyQueue& keys);
    [[nodiscard]] std::uint64_t checks_until_release() const { return typed_ahead_->checks_until_release(); }
    void on_waiting_read(KeyQueue& keys);
    // A script still holds keys back for a number of checks.
    [[nodiscard]] bool script_wait_pending() const {
        return typed_ahead_->checks_until_release() != std::numeric_limits<std::uint64_t>::max();
    }

    // The keys people typed so far as a key script that, typed ahead after what was typed
    // ahead, gives the program each of them at the same check: a key comes after
    // <wait:N>, N the empty checks since the key before it reached the queue. Keys a
    // script has no name for are left out.
    [[nodiscard]] const std::string& people_keys_script() const { return people_script_; }

private:
    // Calls the typed-ahead source; keys it released start the count of checks afresh.
    template <typename Call>
    void from_typed_ahead(KeyQueue& keys, Call call);
    void count_unsettled(std::uint64_t unsettled_checks);
    void enter_people_key(Key key, KeyQueue& keys);

    std::unique_ptr<InputSource> typed_ahead_;
    std::vector<std::unique_ptr<InputSource>> people_;
    KeyQueue held_;  // typed by people before the typed-ahead input was used up
    std::string people_script_;
    std::uint64_t checks_since_key_ = 0;   // empty checks since a key last reached the queue
    std::uint64_t unsettled_counted_ = 0;  // of the checks not yet settled, those counted
};

}  // namespace pc
