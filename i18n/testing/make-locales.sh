#!/usr/bin/env bash
# Compiles locales for tests into DIR (for LOCPATH=DIR), so that nothing is installed on the
# machine: make-locales.sh DIR ko_KR.UTF-8 ko_KR.EUC-KR ... (the name is SOURCE.CHARMAP).
set -euo pipefail
dir=$1
shift
mkdir -p "$dir"
for name in "$@"; do
  [ -d "$dir/$name" ] && continue
  # localedef exits 1 for warnings it still compiles through; the folder tells success.
  localedef --no-archive -c -i "${name%%.*}" -f "${name#*.}" "$dir/$name" >/dev/null 2>&1 || true
  [ -f "$dir/$name/LC_CTYPE" ] || { echo "make-locales: localedef could not make $name" >&2; exit 1; }
done
