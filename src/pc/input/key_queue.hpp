// SPDX-License-Identifier: MIT
// The keyboard queue: keys in the order typed, from every source.
#pragma once

#include <deque>
#include <optional>

#include "pc/input/key.hpp"

namespace pc {

class KeyQueue {
public:
    [[nodiscard]] bool empty() const { return keys_.empty(); }
    [[nodiscard]] std::size_t size() const { return keys_.size(); }
    void push(Key key) { keys_.push_back(key); }
    [[nodiscard]] std::optional<Key> pop() {
        if (keys_.empty()) return std::nullopt;
        Key key = keys_.front();
        keys_.pop_front();
        return key;
    }
    [[nodiscard]] const Key& front() const { return keys_.front(); }
    void clear() { keys_.clear(); }

private:
    std::deque<Key> keys_;
};

}  // namespace pc
