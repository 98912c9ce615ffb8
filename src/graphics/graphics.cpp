// SPDX-License-Identifier: MIT
// The library's six operations on its state. Drawing goes straight to the machine's
// framebuffer; the driver file only decides the mode's size and colours.
#include "graphics/graphics.hpp"

#include <cassert>
#include <string>

#include "graphics/detection.hpp"
#include "graphics/driver_loader.hpp"
#include "graphics/library.hpp"
#include "graphics/messages.hpp"
#include "pc/machine/current.hpp"

namespace graphics {

// Runs one graphics session at a time. initgraph detects the adapter, loads its driver file,
// chooses a mode and obtains the work buffer before it switches the screen, so a failed start does
// not set a graphics mode. Drawing and closing need an open session and otherwise record an error,
// which stays in result_ until graphresult collects it. The free functions at the end forward to
// the current Library.
void Library::release() {
    driver_buffer_.release();
    work_buffer_.release();
    open_ = false;
}

void Library::fail(std::int16_t code, std::int16_t* graphdriver) {
    release();
    result_ = code;
    *graphdriver = code;
}

void Library::open_graph(const ModeDescription& mode) {
    machine_.set_graphics_mode(video_mode_for(mode));
    open_ = true;
    // Edges are inclusive: a width of 640 gives a right edge of 639.
    viewport_ = {0, 0, mode.width - 1, mode.height - 1};
    colour_mask_ = static_cast<std::uint8_t>(mode.palette.size() - 1);
    background_ = 0;
    x_ = 0;
    y_ = 0;
}

void Library::initgraph(std::int16_t* graphdriver, std::int16_t* graphmode, const char* path) {
    assert(graphdriver != nullptr && graphmode != nullptr && "initgraph stores into the driver and mode variables");
    // Closing first returns the screen to text and frees the old buffers, even if this call then
    // fails.
    if (open_) closegraph();
    // Only 0 asks for detection. Success and failure both store into this variable, so it must be
    // set to 0 again before another call.
    const auto detected = *graphdriver == 0 ? detect(machine_.adapter()) : std::nullopt;
    if (!detected) return fail(grNotDetected, graphdriver);
    *graphmode = detected->mode;

    // Kept before loading, so that grapherrormsg has the file name when the load fails.
    driver_file_ = driver_file_name(detected->driver);
    auto loaded = load_driver(path != nullptr ? path : "", detected->driver, driver_file_);
    if (loaded.code != grOk) return fail(loaded.code, graphdriver);
    driver_buffer_ = std::move(loaded.buffer);

    const ModeDescription* mode = find_mode(*loaded.driver, detected->mode, detected->adapter_code);
    if (mode == nullptr) return fail(grInvalidMode, graphdriver);
    work_buffer_ = Buffer::allocate(BufferKind::work, work_buffer_size);
    if (work_buffer_.empty()) return fail(grNoLoadMem, graphdriver);
    // Tested after both allocations, so a lack of memory is reported ahead of the driver's own
    // status; fail releases both buffers.
    if (loaded.driver->status_on_start != 0) return fail(loaded.driver->status_on_start, graphdriver);

    open_graph(*mode);
    *graphdriver = detected->adapter_code;
    result_ = grOk;
}

// Reading clears the result: a second call returns grOk, so a caller needing the code twice must
// save it.
std::int16_t Library::graphresult() {
    const auto result = result_;
    result_ = grOk;
    return result;
}

const char* Library::grapherrormsg(std::int16_t errorcode) {
    // The library owns the text; the returned pointer is good until the next call replaces
    // message_.
    message_ = error_message(errorcode, driver_file_, font_file_);
    return message_.c_str();
}

void Library::clearviewport() {
    if (!open_) {
        result_ = grNoInitGraph;
        return;
    }
    // The viewport is always the whole screen: initgraph sets it so and nothing changes it.
    machine_.clear_graphics(background_);
    x_ = 0;
    y_ = 0;
}

// Points outside the viewport are dropped without setting an error. With 16 colours, colour 17 is
// drawn as 1 and -1 as 15.
void Library::putpixel(int x, int y, int colour) {
    if (!open_) {
        result_ = grNoInitGraph;
        return;
    }
    const auto& v = viewport_;
    const int sx = x + v.left;
    const int sy = y + v.top;
    if (sx < v.left || sx > v.right || sy < v.top || sy > v.bottom) return;
    // The driver sees the low 8 bits; the mode keeps as many bits as it has planes.
    machine_.plot(sx, sy, static_cast<std::uint8_t>(static_cast<std::uint8_t>(colour) & colour_mask_));
}

void Library::closegraph() {
    if (!open_) {
        result_ = grNoInitGraph;
        return;
    }
    machine_.set_text_mode();
    // Clears open_ too, so a second closegraph records grNoInitGraph.
    release();
}

// ---------------------------------------------------------------- as the programs call it

namespace {
Library& current() { return pc::Current<Library>::get(); }
}  // namespace

void initgraph(std::int16_t* graphdriver, std::int16_t* graphmode, const char* path) {
    current().initgraph(graphdriver, graphmode, path);
}
std::int16_t graphresult() { return current().graphresult(); }
const char* grapherrormsg(std::int16_t errorcode) { return current().grapherrormsg(errorcode); }
void clearviewport() { current().clearviewport(); }
void putpixel(int x, int y, int colour) { current().putpixel(x, y, colour); }
void closegraph() { current().closegraph(); }

}  // namespace graphics
