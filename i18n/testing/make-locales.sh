#!/usr/bin/env bash
# Compiles locales for tests into DIR (for LOCPATH=DIR), so that nothing is installed on the
# machine: make-locales.sh DIR ko_KR.UTF-8 ko_KR.EUC-KR ... (the name is SOURCE.CHARMAP).
# Test processes running side by side may ask for the same locale: each is compiled in a
# folder of its own and renamed into place whole, so that none is ever seen half made.
set -euo pipefail
dir=$1
shift
mkdir -p "$dir"
for name in "$@"; do
  [ -f "$dir/$name/LC_CTYPE" ] && continue
  work=$(mktemp -d "$dir/.$name.XXXXXX")
  # localedef exits 1 for warnings it still compiles through; the files tell success.
  localedef --no-archive -c -i "${name%%.*}" -f "${name#*.}" "$work/locale" >/dev/null 2>&1 || true
  if [ -f "$work/locale/LC_CTYPE" ]; then
    mv -T "$work/locale" "$dir/$name" 2>/dev/null || true  # another process may have won
  fi
  rm -rf "$work"
  [ -f "$dir/$name/LC_CTYPE" ] || { echo "make-locales: localedef could not make $name" >&2; exit 1; }
done
