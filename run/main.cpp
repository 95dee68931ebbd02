// qmrun: runs a Korean BASIC program with PC-BASIC.
#include "run/qmrun.h"

int main(int argc, char** argv) {
  return qmrunmain(argc, argv);
}
