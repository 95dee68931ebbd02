// The keyword groups that put a program in PC-BASIC's window.
#include "run/enginewords.h"

#include "convert/keywords.h"

namespace {

constexpr std::uint16_t GRAPHICS_GROUPS[] = {
    keywordbuild::groupof("screen"), keywordbuild::groupof("circle"), keywordbuild::groupof("pset"),
    keywordbuild::groupof("preset"), keywordbuild::groupof("paint"),  keywordbuild::groupof("draw"),
    keywordbuild::groupof("point"),  keywordbuild::groupof("window"),
};

}  // namespace

bool isgraphicsgroup(std::uint16_t group) {
  for (const std::uint16_t g : GRAPHICS_GROUPS) {
    if (g == group) return true;
  }
  return false;
}
