// SPDX-License-Identifier: MIT
// PNG in memory through libpng: 8-bit palette images, written and read back.
#include "pc/images/png.hpp"

#include <png.h>

#include <cstring>

namespace pc {
namespace {

// Writes a Framebuffer and its palette as an 8-bit palette PNG into a byte vector, and reads such
// a PNG back. libpng moves the data through callbacks: append_bytes grows the output, and
// read_bytes walks a ReadCursor over the input. Errors arrive in on_png_error, which throws
// ImageError; the catch blocks of encode_png and decode_png destroy libpng's structs before
// passing it on.
void append_bytes(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

// A vector needs no flushing, but given a null callback libpng would use its own, which expects a
// FILE.
void flush_nothing(png_structp) {}

[[noreturn]] void on_png_error(png_structp, png_const_charp message) { throw ImageError(message); }
void on_png_warning(png_structp, png_const_charp) {}

struct ReadCursor {
    const std::vector<std::uint8_t>* bytes;
    std::size_t offset;
};

void read_bytes(png_structp png, png_bytep data, png_size_t length) {
    auto* cursor = static_cast<ReadCursor*>(png_get_io_ptr(png));
    // Tested before the copy: at offset 90 of 100 bytes a request for 10 still fits, and one for
    // 20 is an error.
    if (cursor->offset + length > cursor->bytes->size()) png_error(png, "truncated PNG");
    std::memcpy(data, cursor->bytes->data() + cursor->offset, length);
    cursor->offset += length;
}

}  // namespace

std::vector<std::uint8_t> encode_png(const Framebuffer& screen, const Palette& palette) {
    std::vector<std::uint8_t> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, on_png_error, on_png_warning);
    if (png == nullptr) throw ImageError("cannot start the PNG encoder");
    png_infop info = png_create_info_struct(png);
    try {
        // Tested inside the try, so that the catch also frees png when only info could not be
        // made.
        if (info == nullptr) throw ImageError("cannot start the PNG encoder");
        png_set_write_fn(png, &out, append_bytes, flush_nothing);
        png_set_IHDR(png, info, static_cast<png_uint_32>(screen.width()), static_cast<png_uint_32>(screen.height()), 8,
                     PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        std::vector<png_color> entries;
        for (const auto& colour : palette) entries.push_back({colour.r, colour.g, colour.b});
        png_set_PLTE(png, info, entries.data(), static_cast<int>(entries.size()));
        // Sends the header and palette, so both must be set before it, and the rows can only
        // follow it.
        png_write_info(png, info);
        for (int y = 0; y < screen.height(); ++y) {
            png_write_row(png, const_cast<png_bytep>(screen.row(y).data()));
        }
        png_write_end(png, nullptr);
    } catch (...) {
        png_destroy_write_struct(&png, &info);
        throw;
    }
    png_destroy_write_struct(&png, &info);
    return out;
}

DecodedImage decode_png(const std::vector<std::uint8_t>& bytes) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, on_png_error, on_png_warning);
    if (png == nullptr) throw ImageError("cannot start the PNG decoder");
    png_infop info = png_create_info_struct(png);
    ReadCursor cursor{&bytes, 0};
    DecodedImage image;
    try {
        if (info == nullptr) throw ImageError("cannot start the PNG decoder");
        png_set_read_fn(png, &cursor, read_bytes);
        png_read_info(png, info);
        // In this form each pixel is one whole byte, its colour number, so a decoded row fits a
        // Framebuffer row.
        if (png_get_color_type(png, info) != PNG_COLOR_TYPE_PALETTE || png_get_bit_depth(png, info) != 8) {
            throw ImageError("not an 8-bit palette PNG");
        }
        const auto width = static_cast<int>(png_get_image_width(png, info));
        const auto height = static_cast<int>(png_get_image_height(png, info));
        png_colorp entries = nullptr;
        int count = 0;
        // entries points into memory that libpng owns, so the colours are copied before the
        // structs are destroyed.
        png_get_PLTE(png, info, &entries, &count);
        for (int i = 0; i < count; ++i) image.palette.push_back({entries[i].red, entries[i].green, entries[i].blue});
        image.pixels = Framebuffer(width, height);
        for (int y = 0; y < height; ++y) png_read_row(png, image.pixels.row(y).data(), nullptr);
        // Reads on to the closing chunk, so a file cut off after its last row is refused too.
        png_read_end(png, nullptr);
    } catch (...) {
        png_destroy_read_struct(&png, &info, nullptr);
        throw;
    }
    png_destroy_read_struct(&png, &info, nullptr);
    return image;
}

}  // namespace pc
