// SPDX-License-Identifier: MIT
// Our driver file format: data only, never code. Encoding, and decoding that checks every
// byte before it is trusted. Reading the file from disk is driver_loader's business.
//
// All numbers little-endian. A file is, in this order:
//   8 bytes  tag "RPCGDRV" followed by 0x1A
//   1 byte   format version, 1
//   1 byte   name length N, 1..8;  N bytes  the driver's name, 'A'-'Z' and '0'-'9'
//   1 byte   status on start: 0 normally; 1..255 is reported by initgraph as its result
//   1 byte   mode count M, 1..16;  M mode entries:
//              1 byte  mode number
//              1 byte  adapter code the entry is for; 0 = every adapter the driver serves.
//                      An entry for one code wins over an entry for 0 with the same mode
//                      number: that is how the EGA on a monochrome display (code 5) gets a
//                      640x350 2-colour mode 0 from the same file as the colour EGAs.
//              2 bytes width, 2 bytes height, each 1..1024
//              1 byte  colour count C: 2, 4, 8 or 16 (a colour keeps its low log2(C) bits)
//              C * 3 bytes palette: 8-bit red, green, blue per colour number
//            no two entries with the same mode number and adapter code
//   4 bytes  CRC-32 (IEEE, as zlib) of every byte before it
// The whole file is 1..32767 bytes and ends exactly after the checksum.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "pc/video/palette.hpp"

namespace graphics {

inline constexpr std::size_t max_driver_file_size = 32767;

struct ModeDescription {
    std::uint8_t mode = 0;
    std::uint8_t adapter_code = 0;  // 0: every adapter the driver serves
    std::uint16_t width = 0;
    std::uint16_t height = 0;
    pc::Palette palette;  // one entry per colour number
    friend bool operator==(const ModeDescription&, const ModeDescription&) = default;
};

struct DriverDescription {
    std::string name;
    std::uint8_t status_on_start = 0;
    std::vector<ModeDescription> modes;
    friend bool operator==(const DriverDescription&, const DriverDescription&) = default;
};

// Why a file is not a valid driver; every one of them is code -4 to the program.
enum class DriverFault { none, size, tag, version, name, wrong_driver, table, checksum };

struct DecodedDriver {
    std::optional<DriverDescription> driver;
    DriverFault fault = DriverFault::none;
};

// Throws std::invalid_argument for a description the format cannot hold.
[[nodiscard]] std::vector<std::uint8_t> encode_driver(const DriverDescription& driver);
// `expected_name` is the driver-table entry the file was loaded for.
[[nodiscard]] DecodedDriver decode_driver(std::span<const std::uint8_t> file, std::string_view expected_name);
// CRC-32 of `bytes`, as stored in the last four bytes of a file.
[[nodiscard]] std::uint32_t driver_checksum(std::span<const std::uint8_t> bytes);

// The entry for `mode` on adapter `adapter_code`; nothing when the driver has none.
[[nodiscard]] const ModeDescription* find_mode(const DriverDescription& driver, int mode, int adapter_code);

}  // namespace graphics
