// SPDX-License-Identifier: MIT
// Build tool: writes our four driver files (CGA.BGI, EGAVGA.BGI, HERC.BGI, PC3270.BGI)
// into the folder given, with the library's own encoder. Not part of any program.
#include <cstdio>
#include <exception>
#include <fstream>
#include <string>

#include "graphics/detection.hpp"
#include "graphics/standard_drivers.hpp"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: write_drivers FOLDER\n");
        return 2;
    }
    try {
        for (const auto& driver : graphics::standard_drivers()) {
            const std::string path = std::string(argv[1]) + "/" + graphics::driver_file_name(driver.name);
            const auto bytes = graphics::encode_driver(driver);
            std::ofstream out(path, std::ios::binary | std::ios::trunc);
            out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
            out.close();
            if (!out) {
                std::fprintf(stderr, "write_drivers: cannot write %s\n", path.c_str());
                return 1;
            }
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "write_drivers: %s\n", error.what());
        return 1;
    }
    return 0;
}
