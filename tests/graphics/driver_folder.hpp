// SPDX-License-Identifier: MIT
// Test helper: a fresh temporary folder made the current one for the test's lifetime,
// with small helpers to put driver files into it. The old folder comes back afterwards.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "graphics/driver_file.hpp"
#include "graphics/standard_drivers.hpp"

namespace graphics_test {

class DriverFolder {
public:
    DriverFolder() : previous_(std::filesystem::current_path()) {
        std::string pattern = (std::filesystem::temp_directory_path() / "retropc-graphics-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
        folder_ = pattern;
        std::filesystem::current_path(folder_);
    }
    DriverFolder(const DriverFolder&) = delete;
    DriverFolder& operator=(const DriverFolder&) = delete;
    ~DriverFolder() {
        std::error_code ignored;
        std::filesystem::current_path(previous_, ignored);
        std::filesystem::remove_all(folder_, ignored);
    }

    [[nodiscard]] const std::filesystem::path& path() const { return folder_; }

    void write(const std::filesystem::path& name, const std::vector<std::uint8_t>& bytes) const {
        std::ofstream out(folder_ / name, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!out) throw std::runtime_error("cannot write " + name.string());
    }

private:
    std::filesystem::path previous_;
    std::filesystem::path folder_;
};

inline graphics::DriverDescription standard_driver(const std::string& name) {
    for (auto& driver : graphics::standard_drivers()) {
        if (driver.name == name) return driver;
    }
    throw std::runtime_error("no standard driver " + name);
}

inline std::vector<std::uint8_t> standard_driver_bytes(const std::string& name) {
    return graphics::encode_driver(standard_driver(name));
}

// Stores a fresh checksum after editing a file, so that only the edited field is wrong.
inline void reseal(std::vector<std::uint8_t>& file) {
    file.resize(file.size() - 4);
    const auto crc = graphics::driver_checksum(file);
    for (int shift = 0; shift < 32; shift += 8) file.push_back(static_cast<std::uint8_t>((crc >> shift) & 0xFF));
}

}  // namespace graphics_test
