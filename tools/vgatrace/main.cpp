// vgatrace: replays a trace from standard input.
#include <iostream>

#include "tools/vgatrace/trace.h"

int main(int argc, char**) {
  if (argc > 1) {
    std::cerr << "usage: vgatrace < TRACE\n";
    return 2;
  }
  return run_trace(std::cin, std::cout, std::cerr);
}
