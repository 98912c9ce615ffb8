// ginger's entry point.
#include "ginger/ginger.hpp"

int main() { ginger::run(); }
