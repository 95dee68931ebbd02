// The early ends of qmcnv: the message, the unfinished OutFile discarded, the status.
#include "convert/fatal.h"

#include <cstdio>
#include <cstdlib>
#include <new>

#include "convert/output.h"
#include "i18n/i18n.h"

// Ends the program early: each path calls abandonoutput before it prints its message and leaves
// through std::exit. Failed allocations, from new as well as from allocate and allocateunzeroed,
// meet in onnomemory.
void fail(const char* message) {
  abandonoutput();
  std::fprintf(stderr, "%s", message);
  std::exit(FAIL_STATUS);
}

void converror(int code, const char* where) {
  abandonoutput();
  std::fprintf(stderr, _("Conversion error! - error code %d (%x)%s\n\n"), code, code, where);
  std::exit(FAIL_STATUS);
}

void outofmemory(const char* message) {
  abandonoutput();
  std::fputs(message, stderr);
  std::exit(MEMORY_STATUS);
}

namespace {

// It must not return: operator new calls its handler again and again until memory is found.
void onnomemory() {
  outofmemory(_("Not enough memory to run...\n"));
}

void* allocated(void* block) {
  if (block == nullptr) onnomemory();
  return block;
}

}  // namespace

void installmemoryhandler() {
  std::set_new_handler(onnomemory);
}

void* allocate(std::size_t size) {
  return allocated(std::calloc(size, 1));
}

void* allocateunzeroed(std::size_t size) {
  return allocated(std::malloc(size));
}
