// qmcnv's entry point.
#include "convert/qmcnv.h"

int main(int argc, char** argv) {
  return qmcnvmain(argc, argv);
}
