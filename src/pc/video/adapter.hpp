// SPDX-License-Identifier: MIT
// The display adapter fitted in the emulated PC. Only which adapter it is lives here;
// what each library makes of it (modes, detection codes) belongs to that library.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace pc {

enum class Adapter { vga, mcga, ega, ega64, ega200, egamono, cga, herc, pc3270, none };

struct AdapterName {
    std::string_view name;
    Adapter adapter;
    std::string_view description;
};

[[nodiscard]] std::span<const AdapterName> adapter_names();
[[nodiscard]] std::optional<Adapter> parse_adapter(std::string_view name);
[[nodiscard]] std::string_view adapter_name(Adapter adapter);
// "vga, mcga, ..." for error messages.
[[nodiscard]] std::string adapter_name_list();

}  // namespace pc
