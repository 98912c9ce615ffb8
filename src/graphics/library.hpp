// SPDX-License-Identifier: MIT
// The graphics library's state, as the BGI kept it, in one object over a machine; the
// free functions of graphics.hpp work on the current one (pc::Current<Library>).
#pragma once

#include <cstdint>
#include <string>

#include "graphics/buffer.hpp"
#include "graphics/graphics.hpp"
#include "graphics/screen_mode.hpp"
#include "pc/machine/machine.hpp"

namespace graphics {

class Library {
public:
    explicit Library(pc::Machine& machine) : machine_(machine) {}
    Library(const Library&) = delete;
    Library& operator=(const Library&) = delete;

    void initgraph(std::int16_t* graphdriver, std::int16_t* graphmode, const char* path);
    [[nodiscard]] std::int16_t graphresult();
    [[nodiscard]] const char* grapherrormsg(std::int16_t errorcode);
    void clearviewport();
    void putpixel(int x, int y, int colour);
    void closegraph();

    [[nodiscard]] pc::Machine& machine() { return machine_; }

private:
    struct Viewport {
        int left = 0, top = 0, right = -1, bottom = -1;  // inclusive
    };

    void release();
    // A failure before the mode is set: the display stays as it was.
    void fail(std::int16_t code, std::int16_t* graphdriver);
    void open_graph(const ModeDescription& mode);

    pc::Machine& machine_;
    bool open_ = false;  // a graph is open
    std::int16_t result_ = grOk;
    Buffer driver_buffer_;
    Buffer work_buffer_;
    Viewport viewport_;
    std::uint8_t colour_mask_ = 1;
    std::uint8_t background_ = 0;
    int x_ = 0, y_ = 0;        // current position
    std::string driver_file_;  // the one initgraph last tried
    std::string font_file_;    // no fonts are loaded: stays empty
    std::string message_;
};

}  // namespace graphics
