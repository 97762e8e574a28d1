// scrtool: the picture converter.

#include <iostream>
#include <string>
#include <vector>

#include "tools/scrtool.h"

int main(int argc, char** argv) {
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  return tools::RunScrtool(arguments, std::cout, std::cerr);
}
