// SPDX-License-Identifier: MIT
// GIF through giflib's low-level calls, so frames go out one by one as they come.
#include "pc/images/gif.hpp"

#include <gif_lib.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <utility>

namespace pc {
namespace {

// Encodes and decodes animated GIFs through giflib, turning its error codes into GifError.
// GifWriter hands itself to giflib as user data, and the encoded bytes come back through
// write_bytes to the sink; a sink failure is kept in sink_error_ until check or finish rethrows
// it. The constructor sends the header, global table and loop block, frames follow in call order,
// and finish ends the stream. In the other direction decode_gif reads from memory through a
// ReadCursor and copies the frames out, and GifPlayer draws them over one another.
struct MapDeleter {
    void operator()(ColorMapObject* map) const { GifFreeMapObject(map); }
};
using ColourMap = std::unique_ptr<ColorMapObject, MapDeleter>;

// giflib takes tables of 2, 4, ... 256 entries; the rest is black.
ColourMap make_colour_map(const Palette& colours) {
    if (colours.empty() || colours.size() > 256) {
        throw GifError("a GIF colour table holds 1 to 256 colours, not " + std::to_string(colours.size()));
    }
    // GifMakeMapObject accepts powers of two only, so 5 colours get a table of 8 in which entries
    // 5 to 7 are padding.
    const int count = gif_table_size(colours.size());
    ColourMap map(GifMakeMapObject(count, nullptr));
    if (!map) throw GifError("out of memory for a GIF colour table");
    std::fill(map->Colors, map->Colors + count, GifColorType{0, 0, 0});
    for (std::size_t i = 0; i < colours.size(); ++i) map->Colors[i] = {colours[i].r, colours[i].g, colours[i].b};
    return map;
}

// The first colour number that is neither in the table nor the transparent one; -1: none.
int colour_beyond(const Framebuffer& pixels, std::size_t colours, int transparent) {
    // Pixels are held against the real colour count, not the padded size: with 5 colours and
    // transparent 6, a pixel of 6 passes, while one of 5 or 7 is returned.
    for (const std::uint8_t colour : pixels.pixels()) {
        if (colour >= colours && colour != transparent) return colour;
    }
    return -1;
}

// Takes the stored table whole, so 5 colours written by GifWriter come back as 8.
Palette palette_of(const ColorMapObject* map) {
    Palette colours;
    for (int i = 0; i < map->ColorCount; ++i) colours.push_back({map->Colors[i].Red, map->Colors[i].Green, map->Colors[i].Blue});
    return colours;
}

// The NETSCAPE2.0 block's loop count among the first frame's extensions, if there is one.
std::optional<int> loop_count_of(const SavedImage& image) {
    // The name and its data are two neighbouring extension blocks, so the search stops one short
    // of the end.
    for (int i = 0; i + 1 < image.ExtensionBlockCount; ++i) {
        const ExtensionBlock& block = image.ExtensionBlocks[i];
        const ExtensionBlock& data = image.ExtensionBlocks[i + 1];
        if (block.Function == APPLICATION_EXT_FUNC_CODE && block.ByteCount == 11 &&
            std::memcmp(block.Bytes, "NETSCAPE2.0", 11) == 0 && data.Function == CONTINUE_EXT_FUNC_CODE &&
            data.ByteCount >= 3 && data.Bytes[0] == 1) {
            // The count is stored low byte first: bytes 5 and 1 give 5 + 256 = 261.
            return data.Bytes[1] | (data.Bytes[2] << 8);
        }
    }
    return std::nullopt;
}

// How far giflib has read. It only views the bytes, which must outlive the decoder, and offset
// never passes their end.
struct ReadCursor {
    std::span<const std::uint8_t> bytes;
    std::size_t offset = 0;
};

int read_bytes(GifFileType* gif, GifByteType* out, int length) {
    auto* cursor = static_cast<ReadCursor*>(gif->UserData);
    // With 4 bytes left and 10 asked for, 4 are copied and returned; giflib takes a short count as
    // a failed read.
    const std::size_t count = std::min<std::size_t>(std::size_t(length), cursor->bytes.size() - cursor->offset);
    if (count > 0) std::memcpy(out, cursor->bytes.data() + cursor->offset, count);
    cursor->offset += count;
    return static_cast<int>(count);
}

}  // namespace

int gif_table_size(std::size_t colours) {
    // Doubling from 2 gives 2 for one colour, 4 for three and 256 for two hundred.
    int count = 2;
    while (std::size_t(count) < colours) count *= 2;
    return count;
}

GifWriter::GifWriter(ByteSink sink, int width, int height, const Palette& colours)
    : sink_(std::move(sink)), width_(width), height_(height), colours_(colours) {
    // The format stores each side in 16 bits, hence the upper limit. Refusing here, before giflib
    // is opened, leaves nothing to close.
    if (width < 1 || height < 1 || width > 65535 || height > 65535) {
        throw GifError("a GIF screen is 1 to 65535 pixels each way, not " + std::to_string(width) + "x" +
                       std::to_string(height));
    }
    const ColourMap map = make_colour_map(colours);
    int error = 0;
    // giflib keeps this pointer for its callbacks, so the writer must stay at its address while
    // the encoder is open.
    gif_ = EGifOpen(this, write_bytes, &error);
    if (gif_ == nullptr) throw GifError(std::string("cannot start the GIF encoder: ") + GifErrorString(error));
    try {
        // Must come before the screen descriptor, which writes the version: the loop block and
        // frame delays are GIF89a extensions.
        EGifSetGifVersion(gif_, true);
        check(EGifPutScreenDesc(gif_, width, height, 8, 0, map.get()), "writing the GIF screen");
        put_loop_forever();
    } catch (...) {
        // An object whose constructor throws gets no destructor call, so the encoder is closed
        // here.
        EGifCloseFile(gif_, nullptr);
        gif_ = nullptr;
        throw;
    }
}

GifWriter::~GifWriter() {
    // Closing may still write, but write_bytes catches what the sink throws, so no exception of
    // the sink leaves the destructor.
    if (gif_ != nullptr) EGifCloseFile(gif_, nullptr);
}

void GifWriter::put_loop_forever() {
    static const std::uint8_t application[] = {'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0'};
    // Sub-block number 1, then the loop count in two bytes; a count of 0 means forever.
    static const std::uint8_t forever[] = {1, 0, 0};
    check(EGifPutExtensionLeader(gif_, APPLICATION_EXT_FUNC_CODE), "writing the GIF loop block");
    check(EGifPutExtensionBlock(gif_, sizeof application, application), "writing the GIF loop block");
    check(EGifPutExtensionBlock(gif_, sizeof forever, forever), "writing the GIF loop block");
    check(EGifPutExtensionTrailer(gif_), "writing the GIF loop block");
}

void GifWriter::add_frame(const GifFrame& frame) {
    // The checks and the building of the local table all come before the first write, so a refused
    // frame leaves the stream as it was and another can follow.
    if (gif_ == nullptr) throw GifError("the GIF is finished: no more frames");
    const int width = frame.pixels.width();
    const int height = frame.pixels.height();
    if (width < 1 || height < 1 || frame.left < 0 || frame.top < 0 || frame.left + width > width_ ||
        frame.top + height > height_) {
        throw GifError("a GIF frame must lie inside the " + std::to_string(width_) + "x" + std::to_string(height_) +
                       " screen");
    }
    if (frame.delay < 0 || frame.delay > max_gif_delay) {
        throw GifError("a GIF delay is 0 to 65535 hundredths, not " + std::to_string(frame.delay));
    }
    const Palette& colours = frame.colours ? *frame.colours : colours_;
    // Measured against the padded table: with 5 colours 7 is allowed and 8 refused, so padding can
    // serve as the transparent number without giving up a real colour.
    if (frame.transparent < -1 || frame.transparent >= gif_table_size(colours.size())) {
        throw GifError("transparent colour " + std::to_string(frame.transparent) + " is beyond the frame's table");
    }
    if (const int beyond = colour_beyond(frame.pixels, colours.size(), frame.transparent); beyond >= 0) {
        throw GifError("colour " + std::to_string(beyond) + " is beyond the frame's " + std::to_string(colours.size()) +
                       "-colour table");
    }
    // Null means that no local table is written and the global one applies.
    const ColourMap local = frame.colours ? make_colour_map(*frame.colours) : nullptr;

    GraphicsControlBlock control{};
    // A transparent pixel shows the earlier picture only because frames are left in place.
    control.DisposalMode = DISPOSE_DO_NOT;
    control.UserInputFlag = false;
    control.DelayTime = frame.delay;
    control.TransparentColor = frame.transparent < 0 ? NO_TRANSPARENT_COLOR : frame.transparent;
    GifByteType extension[4];
    const auto length = static_cast<int>(EGifGCBToExtension(&control, extension));
    // The control extension applies to the image that follows it, so it has to go out before the
    // image descriptor.
    check(EGifPutExtension(gif_, GRAPHICS_EXT_FUNC_CODE, length, extension), "writing a GIF frame's delay");
    // giflib 5.2.1 drops, without freeing, the previous frame's local table when this frame
    // has none; freeing it first is harmless where giflib does it itself.
    if (!local && gif_->Image.ColorMap != nullptr) {
        GifFreeMapObject(gif_->Image.ColorMap);
        gif_->Image.ColorMap = nullptr;
    }
    check(EGifPutImageDesc(gif_, frame.left, frame.top, width, height, false, local.get()), "writing a GIF frame");
    // giflib masks the row it is given in place, so it gets a copy.
    row_.resize(std::size_t(width));
    for (int y = 0; y < height; ++y) {
        const auto source = frame.pixels.row(y);
        std::copy(source.begin(), source.end(), row_.begin());
        check(EGifPutLine(gif_, row_.data(), width), "writing a GIF frame");
    }
}

void GifWriter::finish() {
    if (gif_ == nullptr) throw GifError("the GIF is finished already");
    int error = 0;
    const int status = EGifCloseFile(gif_, &error);
    // Cleared before anything below can throw, so the destructor does not close the encoder a
    // second time.
    gif_ = nullptr;
    // The sink's own exception goes first, as giflib knows only that a write failed.
    if (sink_error_) std::rethrow_exception(std::exchange(sink_error_, nullptr));
    if (status == GIF_ERROR) throw GifError(std::string("finishing the GIF: ") + GifErrorString(error));
}

int GifWriter::write_bytes(GifFileType* gif, const std::uint8_t* bytes, int length) {
    auto* self = static_cast<GifWriter*>(gif->UserData);
    // While a failure is kept the sink gets nothing more; returning 0 tells giflib that the write
    // failed.
    if (self->sink_error_) return 0;
    // An exception must not cross giflib's C frames: it is kept and rethrown by check().
    try {
        self->sink_(std::span<const std::uint8_t>(bytes, std::size_t(length)));
        return length;
    } catch (...) {
        self->sink_error_ = std::current_exception();
        return 0;
    }
}

void GifWriter::check(int status, const char* what) {
    if (status != GIF_ERROR) return;
    // Callers get the sink's exception with its own type, and the exchange empties the slot so
    // that it is thrown once.
    if (sink_error_) std::rethrow_exception(std::exchange(sink_error_, nullptr));
    throw GifError(std::string(what) + ": " + GifErrorString(gif_->Error));
}

DecodedGif decode_gif(std::span<const std::uint8_t> bytes) {
    ReadCursor cursor{bytes};
    int error = 0;
    GifFileType* gif = DGifOpen(&cursor, read_bytes, &error);
    if (gif == nullptr) throw GifError(std::string("not a readable GIF: ") + GifErrorString(error));
    // Closes the decoder on every way out, throws included. giflib's images go with it, which is
    // why the frames are copied into decoded.
    const std::unique_ptr<GifFileType, void (*)(GifFileType*)> closer(gif, [](GifFileType* g) { DGifCloseFile(g, nullptr); });
    if (DGifSlurp(gif) == GIF_ERROR) throw GifError(std::string("not a readable GIF: ") + GifErrorString(gif->Error));

    DecodedGif decoded;
    decoded.width = gif->SWidth;
    decoded.height = gif->SHeight;
    if (gif->SColorMap != nullptr) decoded.colours = palette_of(gif->SColorMap);
    if (gif->ImageCount > 0) decoded.loop_count = loop_count_of(gif->SavedImages[0]);
    for (int i = 0; i < gif->ImageCount; ++i) {
        const SavedImage& image = gif->SavedImages[i];
        const GifImageDesc& place = image.ImageDesc;
        DecodedGifFrame frame;
        frame.left = place.Left;
        frame.top = place.Top;
        frame.pixels = Framebuffer(place.Width, place.Height);
        // giflib keeps one byte per pixel and no gaps between rows, so a single copy fills the
        // frame.
        std::copy_n(image.RasterBits, std::size_t(place.Width) * place.Height, frame.pixels.pixels().begin());
        frame.local_colours = place.ColorMap != nullptr;
        frame.colours = frame.local_colours ? palette_of(place.ColorMap) : decoded.colours;
        GraphicsControlBlock control{};
        control.TransparentColor = NO_TRANSPARENT_COLOR;
        // A frame without a control extension keeps its defaults: delay 0, disposal 0 and no
        // transparent colour.
        if (DGifSavedExtensionToGCB(gif, i, &control) == GIF_OK) {
            frame.delay = control.DelayTime;
            frame.disposal = control.DisposalMode;
            frame.transparent = control.TransparentColor;
        }
        decoded.frames.push_back(std::move(frame));
    }
    return decoded;
}

void GifPlayer::show(const DecodedGifFrame& frame) {
    // Tested before drawing, so a refused frame leaves the screen untouched.
    if (frame.disposal != DISPOSAL_UNSPECIFIED && frame.disposal != DISPOSE_DO_NOT) {
        throw GifError("this player shows frames that stay in place, not disposal " + std::to_string(frame.disposal));
    }
    for (int y = 0; y < frame.pixels.height(); ++y) {
        for (int x = 0; x < frame.pixels.width(); ++x) {
            const int colour = frame.pixels.at(x, y);
            const int screen_x = frame.left + x;
            const int screen_y = frame.top + y;
            // Transparency is tested before the table bound, because a transparent number may lie
            // beyond the table. What reaches past the right or bottom edge is cut off.
            if (colour == frame.transparent || screen_x >= width_ || screen_y >= height_) continue;
            if (colour >= static_cast<int>(frame.colours.size())) {
                throw GifError("colour " + std::to_string(colour) + " is beyond the frame's table");
            }
            pixels_[std::size_t(screen_y) * width_ + screen_x] = frame.colours[std::size_t(colour)];
        }
    }
}

}  // namespace pc
