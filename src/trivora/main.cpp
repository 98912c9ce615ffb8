// trivora's entry point.
#include "trivora/trivora.hpp"

int main() { trivora::run(); }
