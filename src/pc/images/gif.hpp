// SPDX-License-Identifier: MIT
// Animated GIF through giflib: a writer that streams frames through a write callback,
// never holding the file, and the reader and player the tests use. Which frames to
// write and when is the recorder's business (recording.hpp), not this file's.
#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <optional>
#include <span>
#include <stdexcept>
#include <vector>

#include "pc/video/framebuffer.hpp"
#include "pc/video/palette.hpp"

struct GifFileType;

namespace pc {

class GifError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Receives the file's bytes in order; reports a failure by throwing.
using ByteSink = std::function<void(std::span<const std::uint8_t>)>;

struct GifFrame {
    int left = 0;
    int top = 0;
    Framebuffer pixels;             // colour numbers of the frame's table
    std::optional<Palette> colours; // set: a local table; unset: the global one
    int delay = 0;                  // hundredths of a second, 0 to max_gif_delay
    int transparent = -1;           // a colour number that leaves the pixel as it was; -1: none
};

inline constexpr int max_gif_delay = 65535;

// How many entries giflib stores for a table of `colours` entries: a power of two from 2.
[[nodiscard]] int gif_table_size(std::size_t colours);

// Every frame stays on the screen as drawn (disposal "do not dispose"); the animation
// loops forever. Tables are padded with black to giflib's power-of-two sizes, so a
// transparent colour number may also be one of the padding's.
class GifWriter {
public:
    // Writes the header, the global table and the loop block. Throws GifError, or what
    // the sink threw.
    GifWriter(ByteSink sink, int width, int height, const Palette& colours);
    GifWriter(const GifWriter&) = delete;
    GifWriter& operator=(const GifWriter&) = delete;
    // Without finish the file stays incomplete; the sink may still receive its last byte.
    ~GifWriter();

    void add_frame(const GifFrame& frame);
    // Writes the trailer.
    void finish();

    [[nodiscard]] int width() const { return width_; }
    [[nodiscard]] int height() const { return height_; }
    [[nodiscard]] const Palette& colours() const { return colours_; }

private:
    static int write_bytes(GifFileType* gif, const std::uint8_t* bytes, int length);
    void check(int status, const char* what);
    void put_loop_forever();

    ByteSink sink_;
    std::exception_ptr sink_error_;
    GifFileType* gif_ = nullptr;
    int width_;
    int height_;
    Palette colours_;
    std::vector<std::uint8_t> row_;
};

struct DecodedGifFrame {
    int left = 0;
    int top = 0;
    Framebuffer pixels;
    Palette colours;            // the table in force: the local one, else the global one
    bool local_colours = false;
    int delay = 0;
    int disposal = 0;
    int transparent = -1;       // -1: none
};

struct DecodedGif {
    int width = 0;
    int height = 0;
    Palette colours;                  // the global table as stored (padded)
    std::optional<int> loop_count;    // 0: forever; unset: plays once
    std::vector<DecodedGifFrame> frames;
};

// Throws GifError when the bytes are not a GIF giflib can read.
[[nodiscard]] DecodedGif decode_gif(std::span<const std::uint8_t> bytes);

// Plays frames onto the logical screen as a viewer does, honouring disposal "none" and
// "do not dispose" (others throw GifError) and transparency. Starts black.
class GifPlayer {
public:
    GifPlayer(int width, int height) : width_(width), height_(height), pixels_(std::size_t(width) * height) {}
    void show(const DecodedGifFrame& frame);
    [[nodiscard]] const std::vector<Rgb>& pixels() const { return pixels_; }
    [[nodiscard]] Rgb at(int x, int y) const { return pixels_[std::size_t(y) * width_ + x]; }

private:
    int width_;
    int height_;
    std::vector<Rgb> pixels_;
};

}  // namespace pc
