// SPDX-License-Identifier: MIT
// The kitty graphics protocol: a PNG sent as base64 in chunks of at most 4096 bytes, each
// in its own APC (m=1 while more follow, m=0 on the last), placed over a cell area at the
// cursor without moving it and without a reply. Pure functions.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace pc {

inline constexpr std::size_t kitty_chunk_size = 4096;

struct KittyPlacement {
    int image_id = 1;
    int columns = 0;
    int rows = 0;
};

[[nodiscard]] std::string base64_encode(std::span<const std::uint8_t> bytes);
[[nodiscard]] std::string encode_kitty(std::span<const std::uint8_t> png, const KittyPlacement& placement);
// Frees the image and its placements.
[[nodiscard]] std::string kitty_delete(int image_id);

}  // namespace pc
