// SPDX-License-Identifier: MIT
// Fuzzes the terminal's escape-sequence parser: no crash, the bytes it holds back are
// bounded (however long the input goes on, its memory does not grow with it), and bytes fed
// one at a time give the same keys as the same bytes fed at once.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <sanitizer/allocator_interface.h>

#include "fuzz/property.hpp"
#include "pc/input/terminal_keys.hpp"

namespace {

using Parser = pc::TerminalKeyParser;

// All bytes arrive together, so no pause can split them: feed() with or without a time.
template <typename P>
pc::TerminalInput feed(P& parser, std::string_view bytes) {
    if constexpr (requires { parser.feed(bytes); }) {
        return parser.feed(bytes);
    } else {
        return parser.feed(bytes, std::chrono::steady_clock::time_point{});
    }
}

// Input fed after the fuzzed bytes, and the growth of the heap it may cause at most: a
// parser that kept every byte of an endless sequence would grow by all of it.
constexpr std::size_t follow_on_chunks = 16;
constexpr std::size_t chunk_size = 1024;
constexpr std::size_t growth_limit = 8 * 1024;

struct Collected {
    std::vector<pc::Key> keys;
    bool interrupt = false;

    void add(const pc::TerminalInput& input) {
        keys.insert(keys.end(), input.keys.begin(), input.keys.end());
        interrupt = interrupt || input.commands.interrupts > 0;
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    Parser at_once;
    Collected whole;
    whole.add(feed(at_once, bytes));
    whole.add(at_once.flush());
    fuzz::require(!at_once.pending(), "nothing is held back after a pause");

    Parser one_by_one;
    Collected single;
    for (const char c : bytes) single.add(feed(one_by_one, std::string_view(&c, 1)));
    single.add(one_by_one.flush());
    fuzz::require(single.keys == whole.keys, "bytes one at a time give the same keys as all at once");
    fuzz::require(single.interrupt == whole.interrupt, "bytes one at a time give the same Ctrl+C");

    // The input goes on and on, the same bytes again (a string or sequence never closed).
    if (!bytes.empty()) {
        std::string chunk;
        while (chunk.size() < chunk_size) chunk.append(bytes);
        Parser endless;
        (void)feed(endless, bytes);
        const std::size_t before = __sanitizer_get_current_allocated_bytes();
        for (std::size_t i = 0; i < follow_on_chunks; ++i) {
            (void)feed(endless, chunk);
            const std::size_t now = __sanitizer_get_current_allocated_bytes();
            fuzz::require(now < before + growth_limit, "the bytes held back are bounded");
        }
    }
    return 0;
}
