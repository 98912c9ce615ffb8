// ginger's entry point: the command line, then the program.
#include "pc/machine/command_line.hpp"
#include "ginger/help_text.hpp"
#include "ginger/ginger.hpp"

int main(int argc, char** argv) {
    pc::handle_command_line(argc, argv, ginger::help_text);
    ginger::run();
}
