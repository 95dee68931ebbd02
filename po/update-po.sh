#!/usr/bin/env bash
# make update-po: regenerates po/qm.pot from the sources and merges it into every catalogue
# named in po/LINGUAS. New and changed texts come out untranslated or fuzzy, which the
# catalogue test refuses until they are translated.
set -euo pipefail
cd "$(dirname "$0")"
./make-pot.sh qm.pot
for lang in $(cat LINGUAS); do
  msgmerge --quiet --update --backup=none --add-location=file --sort-by-file "$lang.po" qm.pot
  msgfmt --check --statistics -o /dev/null "$lang.po"
done
