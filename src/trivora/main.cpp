// SPDX-License-Identifier: MIT
// trivora's entry point: the command line, the run-time over the process's machine, then the
// program.
#include "pc/boot/boot.hpp"
#include "pc/machine/command_line.hpp"
#include "screen/runtime.hpp"
#include "trivora/help_text.hpp"
#include "trivora/trivora.hpp"

int main(int argc, char** argv) {
    pc::handle_command_line(argc, argv, trivora::help_text);
    const pc::boot::ProcessLibrary<screen::Runtime> runtime;
    trivora::run();
}
