// SPDX-License-Identifier: MIT
// Fuzzes the driver-file decoder. Before any input: the four files our build writes are
// accepted, and every change of any one of their bytes is rejected (the checksum covers all
// of them). For each input: no crash, and an accepted file re-encodes to exactly its bytes.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "fuzz/property.hpp"
#include "graphics/driver_file.hpp"
#include "graphics/standard_drivers.hpp"

namespace {

void check_standard_drivers() {
    for (const auto& driver : graphics::standard_drivers()) {
        auto bytes = graphics::encode_driver(driver);
        const auto decoded = graphics::decode_driver(bytes, driver.name);
        fuzz::require(decoded.driver && *decoded.driver == driver, "a standard driver is accepted as written");
        for (std::size_t at = 0; at < bytes.size(); ++at) {
            const std::uint8_t original = bytes[at];
            for (int flip = 1; flip < 256; ++flip) {
                bytes[at] = static_cast<std::uint8_t>(original ^ flip);
                fuzz::require(!graphics::decode_driver(bytes, driver.name).driver,
                              "a one-byte change of a standard driver is rejected");
            }
            bytes[at] = original;
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    check_standard_drivers();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> file(data, size);
    // The entry the file is loaded for: each of ours, and one no file may claim.
    for (const char* entry : {"CGA", "EGAVGA", "HERC", "PC3270", "IBM8514"}) {
        const auto decoded = graphics::decode_driver(file, entry);
        fuzz::require(decoded.driver.has_value() == (decoded.fault == graphics::DriverFault::none),
                      "a driver comes with no fault, a fault with no driver");
        if (!decoded.driver) continue;
        fuzz::require(decoded.driver->name == entry, "an accepted file names the entry it was loaded for");
        const auto again = graphics::encode_driver(*decoded.driver);
        fuzz::require(std::vector<std::uint8_t>(file.begin(), file.end()) == again,
                      "an accepted file re-encodes to the same bytes");
    }
    return 0;
}
