// SPDX-License-Identifier: MIT
// PNG in memory without libpng, for the WebAssembly build, which has none: 8-bit palette
// images written chunk by chunk here, compressed with stb's deflate. Writing only; the
// reader is the tests', which run natively.
#include "pc/images/png.hpp"

#include <array>
#include <cstdlib>
#include <memory>
#include <string_view>

#define STBIW_ASSERT(x)
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#if defined(__clang__)
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Weverything"
#endif
#include <stb_image_write.h>
#if defined(__clang__)
#pragma clang diagnostic pop
#endif

namespace pc {
namespace {

void append_u32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(value >> shift));
}

// Length, type, data and the CRC over type and data.
void append_chunk(std::vector<std::uint8_t>& out, std::string_view type, const std::uint8_t* data, std::size_t size) {
    append_u32(out, static_cast<std::uint32_t>(size));
    const std::size_t start = out.size();
    out.insert(out.end(), type.begin(), type.end());
    out.insert(out.end(), data, data + size);
    append_u32(out, stbiw__crc32(out.data() + start, static_cast<int>(out.size() - start)));
}

struct FreeDeleter {
    void operator()(unsigned char* bytes) const { std::free(bytes); }
};

}  // namespace

std::vector<std::uint8_t> encode_png(const Framebuffer& screen, const Palette& palette) {
    if (screen.width() <= 0 || screen.height() <= 0 || palette.empty() || palette.size() > 256) {
        throw ImageError("cannot encode a PNG of this size or palette");
    }
    const auto width = static_cast<std::size_t>(screen.width());
    // Each row is filter byte 0 (none) and its colour numbers.
    std::vector<std::uint8_t> rows;
    rows.reserve((width + 1) * static_cast<std::size_t>(screen.height()));
    for (int y = 0; y < screen.height(); ++y) {
        rows.push_back(0);
        const auto row = screen.row(y);
        rows.insert(rows.end(), row.begin(), row.end());
    }
    int compressed_size = 0;
    const std::unique_ptr<unsigned char, FreeDeleter> compressed(
        stbi_zlib_compress(rows.data(), static_cast<int>(rows.size()), &compressed_size, stbi_write_png_compression_level));
    if (!compressed) throw ImageError("out of memory compressing the PNG");

    std::vector<std::uint8_t> out{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<std::uint8_t> header;
    append_u32(header, static_cast<std::uint32_t>(screen.width()));
    append_u32(header, static_cast<std::uint32_t>(screen.height()));
    header.insert(header.end(), {8, 3, 0, 0, 0});  // 8 bits, palette, deflate, filters, no interlace
    append_chunk(out, "IHDR", header.data(), header.size());
    std::vector<std::uint8_t> entries;
    for (const auto& colour : palette) entries.insert(entries.end(), {colour.r, colour.g, colour.b});
    append_chunk(out, "PLTE", entries.data(), entries.size());
    append_chunk(out, "IDAT", compressed.get(), static_cast<std::size_t>(compressed_size));
    append_chunk(out, "IEND", nullptr, 0);
    return out;
}

}  // namespace pc
