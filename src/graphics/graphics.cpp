// The library's state and its six operations. Drawing goes straight to the machine's
// framebuffer; the driver file only decides the mode's size and colours.
#include "graphics/graphics.hpp"

#include <cassert>
#include <string>

#include "graphics/buffer.hpp"
#include "graphics/detection.hpp"
#include "graphics/driver_loader.hpp"
#include "graphics/messages.hpp"
#include "graphics/screen_mode.hpp"
#include "pc/boot/boot.hpp"

namespace graphics {
namespace {

struct Viewport {
    int left = 0, top = 0, right = -1, bottom = -1;  // inclusive
};

// The library's program-wide state, as the BGI kept it.
struct State {
    std::int16_t result = grOk;
    pc::Machine* machine = nullptr;  // set while a graph is open
    Buffer driver_buffer;
    Buffer work_buffer;
    Viewport viewport;
    std::uint8_t colour_mask = 1;
    std::uint8_t background = 0;
    int x = 0, y = 0;  // current position
    std::string driver_file;  // the one initgraph last tried
    std::string font_file;    // no fonts are loaded: stays empty
    std::string message;
};

State state;

void release() {
    state.driver_buffer.release();
    state.work_buffer.release();
    state.machine = nullptr;
}

// A failure before the mode is set: the display stays as it was.
void fail(std::int16_t code, std::int16_t* graphdriver) {
    release();
    state.result = code;
    *graphdriver = code;
}

void open_graph(pc::Machine& machine, const ModeDescription& mode) {
    machine.set_graphics_mode(video_mode_for(mode));
    state.machine = &machine;
    state.viewport = {0, 0, mode.width - 1, mode.height - 1};
    state.colour_mask = static_cast<std::uint8_t>(mode.palette.size() - 1);
    state.background = 0;
    state.x = 0;
    state.y = 0;
}

}  // namespace

void initgraph(std::int16_t* graphdriver, std::int16_t* graphmode, const char* path) {
    assert(graphdriver != nullptr && graphmode != nullptr && "initgraph stores into the driver and mode variables");
    if (state.machine != nullptr) closegraph();
    pc::Machine& machine = pc::machine();
    const auto detected = *graphdriver == 0 ? detect(machine.adapter()) : std::nullopt;
    if (!detected) return fail(grNotDetected, graphdriver);
    *graphmode = detected->mode;

    state.driver_file = driver_file_name(detected->driver);
    auto loaded = load_driver(path != nullptr ? path : "", detected->driver, state.driver_file);
    if (loaded.code != grOk) return fail(loaded.code, graphdriver);
    state.driver_buffer = std::move(loaded.buffer);

    const ModeDescription* mode = find_mode(*loaded.driver, detected->mode, detected->adapter_code);
    if (mode == nullptr) return fail(grInvalidMode, graphdriver);
    state.work_buffer = Buffer::allocate(BufferKind::work, work_buffer_size);
    if (state.work_buffer.empty()) return fail(grNoLoadMem, graphdriver);
    if (loaded.driver->status_on_start != 0) return fail(loaded.driver->status_on_start, graphdriver);

    open_graph(machine, *mode);
    *graphdriver = detected->adapter_code;
    state.result = grOk;
}

std::int16_t graphresult() {
    const auto result = state.result;
    state.result = grOk;
    return result;
}

const char* grapherrormsg(std::int16_t errorcode) {
    state.message = error_message(errorcode, state.driver_file, state.font_file);
    return state.message.c_str();
}

void clearviewport() {
    if (state.machine == nullptr) {
        state.result = grNoInitGraph;
        return;
    }
    // The viewport is always the whole screen: initgraph sets it so and nothing changes it.
    state.machine->clear_graphics(state.background);
    state.x = 0;
    state.y = 0;
}

void putpixel(int x, int y, int colour) {
    if (state.machine == nullptr) {
        state.result = grNoInitGraph;
        return;
    }
    const auto& v = state.viewport;
    const int sx = x + v.left;
    const int sy = y + v.top;
    if (sx < v.left || sx > v.right || sy < v.top || sy > v.bottom) return;
    // The driver sees the low 8 bits; the mode keeps as many bits as it has planes.
    state.machine->plot(sx, sy, static_cast<std::uint8_t>(static_cast<std::uint8_t>(colour) & state.colour_mask));
}

void closegraph() {
    if (state.machine == nullptr) {
        state.result = grNoInitGraph;
        return;
    }
    state.machine->set_text_mode();
    release();
}

}  // namespace graphics
