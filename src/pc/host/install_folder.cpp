// SPDX-License-Identifier: MIT
// The installation's data folder from /proc/self/exe, which names the real executable
// (symbolic links resolved) wherever the tree was moved to.
#include "pc/host/install_folder.hpp"

#include <filesystem>
#include <system_error>

#ifndef RETROPC_DATA_FROM_BIN
#error "the build defines RETROPC_DATA_FROM_BIN, the data folder relative to the installed programs"
#endif

namespace pc {

std::optional<std::string> installed_data_folder() {
    std::error_code error;
    const auto executable = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error || executable.empty()) return std::nullopt;
    const auto folder = (executable.parent_path() / RETROPC_DATA_FROM_BIN).lexically_normal();
    if (!std::filesystem::is_directory(folder, error)) return std::nullopt;
    return folder.string();
}

}  // namespace pc
