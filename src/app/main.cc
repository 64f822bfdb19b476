// quorvex: maps the command line to one run and its exit code.
#include <iostream>
#include <string>
#include <vector>

#include "app/driver.h"

int main(int argc, char** argv) {
  std::vector<std::string> params(argv + 1, argv + argc);
  return static_cast<int>(qv::runQuorvex(params, std::cout));
}
