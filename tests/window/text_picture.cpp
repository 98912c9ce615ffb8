// SPDX-License-Identifier: MIT
// Draws the picture a text screen should show, for the window tests to compare with:
// lines from standard input on the start-up text screen of an adapter, the cursor at a
// place and in a phase, written as a PNG of the picture's own size.
// usage: text_picture OUT.png ADAPTER ROW COLUMN on|off < lines
#include <cstdio>
#include <iostream>
#include <string>

#include "pc/capture/snapshot.hpp"
#include "pc/video/monitor.hpp"

int main(int argc, char** argv) {
    if (argc != 6) {
        std::fprintf(stderr, "usage: text_picture OUT.png ADAPTER ROW COLUMN on|off < lines\n");
        return 2;
    }
    const auto adapter = pc::parse_adapter(argv[2]);
    if (!adapter) {
        std::fprintf(stderr, "text_picture: unknown adapter %s\n", argv[2]);
        return 2;
    }
    pc::Monitor monitor(*adapter);
    for (std::string line; std::getline(std::cin, line);) monitor.teletype().write(line + "\n", pc::light_grey_on_black);
    monitor.teletype().place_cursor({std::stoi(argv[3]), std::stoi(argv[4])});
    monitor.set_cursor_phase(std::string(argv[5]) == "on" ? pc::CursorPhase::on : pc::CursorPhase::off);
    try {
        pc::save_png(argv[1], monitor.picture(), monitor.palette());
    } catch (const pc::SnapshotError& error) {
        std::fprintf(stderr, "text_picture: %s\n", error.what());
        return 1;
    }
    return 0;
}
