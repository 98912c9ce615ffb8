// The machine of this process, booted from RETROPC_* on first use with the backend the
// table picks. The libraries the programs call stand on it; the core never does.
#pragma once

#include "pc/machine/machine.hpp"

namespace pc {

// A malformed setting or a backend that cannot start is one line on standard error and
// exit status 2.
[[nodiscard]] Machine& machine();

}  // namespace pc
