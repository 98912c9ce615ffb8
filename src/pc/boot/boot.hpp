// SPDX-License-Identifier: MIT
// The machine of this process, booted from RETROPC_* with the backend the table picks, and
// the libraries' objects over it made current. Only a program's entry uses this: the
// libraries and the core never do.
#pragma once

#include "pc/machine/current.hpp"
#include "pc/machine/machine.hpp"

namespace pc::boot {

// Booted on the first call. A malformed setting or a backend that cannot start is one line
// on standard error and exit status 2.
[[nodiscard]] Machine& process_machine();

// A library's object over the process's machine, current while this lives: what a
// program's entry holds for each library it calls.
template <typename Library>
class ProcessLibrary {
public:
    ProcessLibrary() : library_(process_machine()), current_(library_) {}

    [[nodiscard]] Library& get() { return library_; }

private:
    Library library_;
    Current<Library> current_;
};

}  // namespace pc::boot
