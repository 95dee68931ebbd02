#!/usr/bin/env bash
# Fails when a message of the sources is missing from a catalogue, or is there untranslated or
# fuzzy, or when msgfmt --check finds fault with a catalogue (format directives that differ,
# a line end that one side lacks, a bad header).
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
failures=0
"$here/make-pot.sh" "$tmp/fresh.pot" || exit 1
for lang in $(cat "$here/LINGUAS"); do
  po=$here/$lang.po
  if ! msgfmt --check --statistics -o /dev/null "$po" 2>"$tmp/stats"; then
    cat "$tmp/stats" >&2
    echo "catalogue test: msgfmt --check finds fault with po/$lang.po" >&2
    failures=$((failures + 1))
  elif grep -qE 'fuzzy|untranslated' "$tmp/stats"; then
    echo "catalogue test: po/$lang.po: $(cat "$tmp/stats")" >&2
    failures=$((failures + 1))
  fi
  # msgcmp counts a message that is untranslated or fuzzy in the catalogue as missing.
  if ! msgcmp "$po" "$tmp/fresh.pot" 2>"$tmp/missing"; then
    cat "$tmp/missing" >&2
    echo "catalogue test: po/$lang.po lacks messages of the sources (make update-po, then translate)" >&2
    failures=$((failures + 1))
  fi
done
[ "$failures" -eq 0 ] || exit 1
echo "catalogue test: every message of the sources is translated in: $(cat "$here/LINGUAS")"
