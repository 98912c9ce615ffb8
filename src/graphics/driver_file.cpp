// SPDX-License-Identifier: MIT
// Encoding and checked decoding of our driver files; the layout is in driver_file.hpp.
#include "graphics/driver_file.hpp"

#include <algorithm>
#include <array>
#include <stdexcept>

namespace graphics {
namespace {

// Turns a driver description into bytes and back, with both directions applying the same limits
// through shared checks. Encoding appends to a vector, throws at the first bad value and adds the
// checksum last. Decoding moves a Reader through the file in format order; the first failed check
// returns its fault without a driver, so a description comes out only once the checksum has
// matched.
constexpr std::array<std::uint8_t, 8> tag{'R', 'P', 'C', 'G', 'D', 'R', 'V', 0x1A};
constexpr std::uint8_t format_version = 1;
constexpr std::size_t max_name_length = 8;
constexpr std::size_t max_modes = 16;
constexpr int max_side = 1024;
constexpr std::size_t checksum_size = 4;

// Explicit ranges keep the test independent of the locale; lower case, dots and slashes are
// refused.
bool valid_name(std::string_view name) {
    if (name.empty() || name.size() > max_name_length) return false;
    return std::all_of(name.begin(), name.end(), [](char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); });
}

// Powers of two, so that the palette size minus one works as the colour mask in
// Library::open_graph: 16 colours give 15.
bool valid_colour_count(std::size_t count) { return count == 2 || count == 4 || count == 8 || count == 16; }

bool valid_side(int side) { return side >= 1 && side <= max_side; }

// The same mode number may appear twice under different adapter codes; only the pair must be
// unique. Callers limit the list to 16 modes first, which keeps this to 120 comparisons.
bool has_duplicates(const std::vector<ModeDescription>& modes) {
    for (std::size_t i = 0; i < modes.size(); ++i) {
        for (std::size_t j = i + 1; j < modes.size(); ++j) {
            if (modes[i].mode == modes[j].mode && modes[i].adapter_code == modes[j].adapter_code) return true;
        }
    }
    return false;
}

void put_u16(std::vector<std::uint8_t>& out, std::uint16_t value) {
    out.push_back(static_cast<std::uint8_t>(value & 0xFF));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

// Low byte first: 0x12345678 is appended as 78 56 34 12.
void put_u32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<std::uint8_t>((value >> shift) & 0xFF));
}

// Reads forward through the file; a read past the end makes it fail, never overrun.
class Reader {
public:
    explicit Reader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    [[nodiscard]] bool ok() const { return ok_; }
    [[nodiscard]] std::size_t position() const { return position_; }

    // position_ never exceeds the size, so the subtraction cannot wrap. A failure sticks: later
    // reads also return an empty span, even if they would fit. Taking 0 bytes succeeds with an
    // empty span too, so only ok() tells the two apart.
    std::span<const std::uint8_t> take(std::size_t count) {
        if (!ok_ || bytes_.size() - position_ < count) {
            ok_ = false;
            return {};
        }
        const auto out = bytes_.subspan(position_, count);
        position_ += count;
        return out;
    }
    // A failed read gives 0, the same as a stored 0, so callers check ok() before relying on the
    // value.
    std::uint8_t u8() {
        const auto b = take(1);
        return b.empty() ? 0 : b[0];
    }
    std::uint16_t u16() {
        const auto b = take(2);
        return b.empty() ? 0 : static_cast<std::uint16_t>(b[0] | (b[1] << 8));
    }

private:
    std::span<const std::uint8_t> bytes_;
    std::size_t position_ = 0;
    bool ok_ = true;
};

std::optional<ModeDescription> read_mode(Reader& in) {
    ModeDescription mode;
    mode.mode = in.u8();
    mode.adapter_code = in.u8();
    mode.width = in.u16();
    mode.height = in.u16();
    const std::size_t colours = in.u8();
    // One check covers the five reads above because failure sticks. The colour count must pass
    // before it sizes the palette read: 16 colours take 48 bytes.
    if (!in.ok() || !valid_side(mode.width) || !valid_side(mode.height) || !valid_colour_count(colours)) {
        return std::nullopt;
    }
    const auto levels = in.take(colours * 3);
    if (!in.ok()) return std::nullopt;
    for (std::size_t i = 0; i < colours; ++i) mode.palette.push_back({levels[i * 3], levels[i * 3 + 1], levels[i * 3 + 2]});
    return mode;
}

DecodedDriver fault(DriverFault why) { return {std::nullopt, why}; }

}  // namespace

std::uint32_t driver_checksum(std::span<const std::uint8_t> bytes) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (const auto byte : bytes) {
        crc ^= byte;
        // The subtraction gives all ones when the low bit is set and 0 otherwise, so the
        // polynomial is mixed in only for a set bit, without a branch.
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

std::vector<std::uint8_t> encode_driver(const DriverDescription& driver) {
    if (!valid_name(driver.name)) throw std::invalid_argument("driver name must be 1 to 8 of A-Z, 0-9");
    if (driver.modes.empty() || driver.modes.size() > max_modes) throw std::invalid_argument("a driver has 1 to 16 modes");
    if (has_duplicates(driver.modes)) throw std::invalid_argument("two modes with the same number and adapter code");
    std::vector<std::uint8_t> out(tag.begin(), tag.end());
    out.push_back(format_version);
    out.push_back(static_cast<std::uint8_t>(driver.name.size()));
    out.insert(out.end(), driver.name.begin(), driver.name.end());
    out.push_back(driver.status_on_start);
    out.push_back(static_cast<std::uint8_t>(driver.modes.size()));
    for (const auto& mode : driver.modes) {
        if (!valid_side(mode.width) || !valid_side(mode.height)) throw std::invalid_argument("mode sides are 1 to 1024");
        if (!valid_colour_count(mode.palette.size())) throw std::invalid_argument("a mode has 2, 4, 8 or 16 colours");
        out.push_back(mode.mode);
        out.push_back(mode.adapter_code);
        put_u16(out, mode.width);
        put_u16(out, mode.height);
        out.push_back(static_cast<std::uint8_t>(mode.palette.size()));
        for (const auto& rgb : mode.palette) out.insert(out.end(), {rgb.r, rgb.g, rgb.b});
    }
    // The checksum is computed before put_u32 appends anything, so it covers exactly the bytes
    // ahead of it.
    put_u32(out, driver_checksum(out));
    return out;
}

DecodedDriver decode_driver(std::span<const std::uint8_t> file, std::string_view expected_name) {
    if (file.empty() || file.size() > max_driver_file_size) return fault(DriverFault::size);
    Reader in(file);
    const auto file_tag = in.take(tag.size());
    // ok() has to come first: a short file gives an empty span, and std::equal would read past it.
    if (!in.ok() || !std::equal(tag.begin(), tag.end(), file_tag.begin())) return fault(DriverFault::tag);
    if (in.u8() != format_version || !in.ok()) return fault(DriverFault::version);

    DriverDescription driver;
    // The length byte is not limited beforehand. Reader refuses one that runs past the file, and
    // valid_name then refuses a name longer than 8.
    const auto name = in.take(in.u8());
    driver.name.assign(name.begin(), name.end());
    if (!in.ok() || !valid_name(driver.name)) return fault(DriverFault::name);
    // A well-formed file for another driver gets its own fault: one naming CGA, loaded for EGAVGA,
    // gives wrong_driver rather than name.
    if (driver.name != expected_name) return fault(DriverFault::wrong_driver);

    driver.status_on_start = in.u8();
    const std::size_t mode_count = in.u8();
    if (!in.ok() || mode_count == 0 || mode_count > max_modes) return fault(DriverFault::table);
    for (std::size_t i = 0; i < mode_count; ++i) {
        auto mode = read_mode(in);
        if (!mode) return fault(DriverFault::table);
        driver.modes.push_back(std::move(*mode));
    }
    if (has_duplicates(driver.modes)) return fault(DriverFault::table);

    // The checksum must be the last four bytes, and nothing may follow it.
    const auto body_size = in.position();
    const auto stored = in.take(checksum_size);
    if (!in.ok() || in.position() != file.size()) return fault(DriverFault::table);
    const std::uint32_t expected = std::uint32_t(stored[0]) | std::uint32_t(stored[1]) << 8 |
                                   std::uint32_t(stored[2]) << 16 | std::uint32_t(stored[3]) << 24;
    // Compared last, so damage that breaks an earlier check is reported as that fault: a changed
    // tag byte gives tag, not checksum.
    if (driver_checksum(file.first(body_size)) != expected) return fault(DriverFault::checksum);
    return {std::move(driver), DriverFault::none};
}

// An exact adapter match wins wherever it stands in the list, so a shared entry is remembered
// while the search goes on. With mode 0 listed for codes 0 and 5, code 5 gets the second entry and
// code 3 the first. The pointer refers into driver.modes and lasts only while that vector is
// unchanged.
const ModeDescription* find_mode(const DriverDescription& driver, int mode, int adapter_code) {
    const ModeDescription* shared = nullptr;
    for (const auto& entry : driver.modes) {
        if (entry.mode != mode) continue;
        if (entry.adapter_code == adapter_code) return &entry;
        if (entry.adapter_code == 0) shared = &entry;
    }
    return shared;
}

}  // namespace graphics
