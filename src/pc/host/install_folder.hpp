// SPDX-License-Identifier: MIT
// Where an installed program finds its data: the installation's share/retropc/, found
// from the executable's own location so that the installed tree can move. Lookup only.
#pragma once

#include <optional>
#include <string>

namespace pc {

// The folder, when this executable sits in an installation that has one; a build tree
// (build/bin) has none. Looks at the file system without opening any file.
[[nodiscard]] std::optional<std::string> installed_data_folder();

}  // namespace pc
