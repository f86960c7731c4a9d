// kestrune-cli: restore, atlas cut and fitting from the command line.
#include <iostream>
#include <string>
#include <vector>

#include "dispatch.h"

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    return kestrune::cli::run(args, std::cout, std::cerr);
}
