// Lookups in the generated table of symbols and hanja.
#include "johab/kstable.h"

#include <algorithm>

namespace johab::kstable {

uint16_t find(const KsEntry* list, std::size_t count, char32_t key) {
  if (key > 0xffff) return 0;
  const KsEntry* end = list + count;
  const KsEntry* e = std::lower_bound(
      list, end, key, [](const KsEntry& entry, char32_t k) { return entry.key < k; });
  return e != end && e->key == key ? e->value : 0;
}

}  // namespace johab::kstable
