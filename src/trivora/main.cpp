// trivora's entry point: the command line, then the program.
#include "pc/machine/command_line.hpp"
#include "trivora/help_text.hpp"
#include "trivora/trivora.hpp"

int main(int argc, char** argv) {
    pc::handle_command_line(argc, argv, trivora::help_text);
    trivora::run();
}
