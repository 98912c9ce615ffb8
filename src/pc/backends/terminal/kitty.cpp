// SPDX-License-Identifier: MIT
#include "pc/backends/terminal/kitty.hpp"

#include <algorithm>
#include <string_view>

namespace pc {

// Builds the escape strings that show a PNG in the terminal and delete it again. The whole PNG
// becomes base64 first, then that text is cut into chunks; only the first chunk carries the image
// id and the cell area, and deletion goes by the same id.
std::string base64_encode(std::span<const std::uint8_t> bytes) {
    constexpr std::string_view alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        const std::size_t left = bytes.size() - i;
        // Three bytes form 24 bits, read as four 6-bit indexes, with absent bytes as zero. The
        // single byte 0x4D gives indexes 19 and 16, then padding: TQ==.
        const std::uint32_t group = std::uint32_t(bytes[i]) << 16 | (left > 1 ? std::uint32_t(bytes[i + 1]) << 8 : 0) |
                                    (left > 2 ? std::uint32_t(bytes[i + 2]) : 0);
        out += alphabet[(group >> 18) & 63];
        out += alphabet[(group >> 12) & 63];
        out += left > 1 ? alphabet[(group >> 6) & 63] : '=';
        out += left > 2 ? alphabet[group & 63] : '=';
    }
    return out;
}

std::string encode_kitty(std::span<const std::uint8_t> png, const KittyPlacement& placement) {
    // Chunks are slices of one base64 text, so padding only ever ends the last one.
    const std::string data = base64_encode(png);
    std::string out;
    std::size_t offset = 0;
    // The body runs at least once, so empty data still yields one complete command with m=0. 5000
    // characters go out as 4096 with m=1, then 904 with m=0.
    do {
        const std::size_t length = std::min(kitty_chunk_size, data.size() - offset);
        const bool last = offset + length >= data.size();
        out += "\x1b_G";
        if (offset == 0) {
            out += "a=T,f=100,q=2,C=1,i=" + std::to_string(placement.image_id) +
                   ",c=" + std::to_string(placement.columns) + ",r=" + std::to_string(placement.rows) + ",";
        }
        out += last ? "m=0;" : "m=1;";
        out.append(data, offset, length);
        out += "\x1b\\";
        offset += length;
    } while (offset < data.size());
    return out;
}

std::string kitty_delete(int image_id) { return "\x1b_Ga=d,d=I,q=2,i=" + std::to_string(image_id) + "\x1b\\"; }

}  // namespace pc
