#!/usr/bin/env bash
# Writes the message template of both programs (every _() and N_() text of the sources that
# include i18n/i18n.h or i18n/mark.h, tests left out) to OUT: po/make-pot.sh OUT.pot
# witherror(TEXT, ...) and puttranslated(TEXT) in qmcnv translate their first argument.
set -euo pipefail
out=$(realpath -m "$1")
cd "$(dirname "$0")/.."
mapfile -t sources < <(grep -rlE --include='*.cpp' --include='*.h' '"i18n/(i18n|mark)\.h"' \
  convert config pc johab hangul i18n run | grep -v '_test\.cpp$' | grep -v '/testing/' | LC_ALL=C sort)
xgettext --language=C++ --from-code=UTF-8 --keyword=_ --keyword=N_ --keyword=witherror:1 --keyword=puttranslated:1 \
  --add-comments=TRANSLATORS: --add-location=file --sort-by-file --force-po \
  --package-name=qm --package-version="$(dpkg-parsechangelog -l debian/changelog -S Version)" \
  --copyright-holder="The qm makers" -o "$out" "${sources[@]}"
