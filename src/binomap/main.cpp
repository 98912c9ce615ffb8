// SPDX-License-Identifier: MIT
// binomap: opens the graphics display with detection, asks for a modulus and draws the
// binomial triangle reduced by it, one pixel per cell; a key during the sweep ends it.
#include <cstdint>

#include "binomap/help_text.hpp"
#include "binomap/residue_table.hpp"
#include "console/console.hpp"
#include "graphics/graphics.hpp"
#include "graphics/library.hpp"
#include "pc/boot/boot.hpp"
#include "pc/machine/command_line.hpp"

namespace binomap {

// Prompt, modulus, clear, boundary, then the sweep with a key check before every cell.
void start() {
    console::cout << "Enter modulous\n";
    console::cin >> t;
    graphics::clearviewport();
    init_boundary();
    sweep([](int e, int d) {
        if (console::kbhit()) console::exit(0);
        test(e, d);
        if (a[e][d] != t) graphics::putpixel(e, d, a[e][d]);  // residue zero stays background
    });
}

}  // namespace binomap

int main(int argc, char** argv) {
    pc::handle_command_line(argc, argv, binomap::help_text);
    const pc::boot::ProcessLibrary<graphics::Library> graphics_library;
    const pc::boot::ProcessLibrary<console::Console> console_library;
    std::int16_t gdriver = 0;
    std::int16_t gmode = 0;
    graphics::initgraph(&gdriver, &gmode, "");
    const std::int16_t errorcode = graphics::graphresult();
    if (errorcode != graphics::grOk) {
        console::printf("Graphics error: %s\n", graphics::grapherrormsg(errorcode));
        console::printf("Press any key to halt:");
        console::getch();
        console::exit(1);
    }
    binomap::start();
    console::getch();
    graphics::closegraph();
    return 0;
}
