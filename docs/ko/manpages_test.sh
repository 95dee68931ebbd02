#!/usr/bin/env bash
# Every manual page renders with man -l without a warning of groff's (--warnings=w): the
# English pages under C, C.UTF-8, ko_KR.UTF-8 and ko_KR.EUC-KR, the Korean ones under the
# last three. With --root, the pages are the ones installed below ROOT/usr/share/man (the
# unpacked package); without it, the source pages in docs/ and docs/ko/, and then each
# Korean page has its English page's sections, in the same order, and names every option,
# variable and file name that the English one names.
# Usage: docs/ko/manpages_test.sh [--root ROOT]
set -uo pipefail
docs=$(cd "$(dirname "$0")/.." && pwd)
failures=0
fail() { echo "manual page test: $*" >&2; failures=$((failures + 1)); }

if [ "${1:-}" = --root ]; then
  man=$2/usr/share/man
  shopt -s nullglob
  english=("$man"/man[1-9]/*.[1-9]*)
  korean=("$man"/ko/man[1-9]/*.[1-9]*)
  shopt -u nullglob
  [ "${#english[@]}" -gt 0 ] || fail "no manual page under $man"
else
  man=$docs
  english=("$docs"/*.[1-9])
  korean=("$docs"/ko/*.[1-9])
fi

# Korean locales compiled for the test (LOCPATH), so that nothing is installed on the machine.
locales=$(mktemp -d)
trap 'rm -rf "$locales"' EXIT
"$docs/../i18n/testing/make-locales.sh" "$locales" ko_KR.UTF-8 ko_KR.EUC-KR ||
  { echo "manual page test: no Korean locale" >&2; exit 1; }

render() {  # render LOCALE PAGE [MAN OPTION]: the page as man shows it under LOCALE
  env -i PATH=/usr/bin:/bin LOCPATH="$locales" LC_ALL="$1" MANWIDTH=80 man "${@:3}" -l "$2"
}
check_renders() {  # check_renders PAGE LOCALE...
  local page=$1 locale out
  shift
  for locale in "$@"; do
    out=$(render "$locale" "$page" --warnings=w 2>&1 >/dev/null)
    [ -z "$out" ] || fail "${page#"$man"/} under $locale: man --warnings=w says: $out"
    [ -n "$(render "$locale" "$page" 2>/dev/null)" ] || fail "${page#"$man"/} renders empty under $locale"
  done
}
for page in "${english[@]}"; do
  check_renders "$page" C C.UTF-8 ko_KR.UTF-8 ko_KR.EUC-KR
done
for page in "${korean[@]}"; do
  check_renders "$page" C.UTF-8 ko_KR.UTF-8 ko_KR.EUC-KR
done

if [ "${1:-}" = --root ]; then
  [ "$failures" -eq 0 ] || exit 1
  echo "manual page test: the ${#english[@]} English and ${#korean[@]} Korean pages installed render cleanly"
  exit 0
fi

# The Korean heading of each English one.
declare -A heading=(
  [NAME]=이름 [SYNOPSIS]=요약 [DESCRIPTION]=설명 [OPTIONS]=옵션 [ENVIRONMENT]=환경
  [FILES]=파일 [REPORT]=보고서 [EXIT STATUS]="종료 상태" [DIAGNOSTICS]=진단 [LIMITS]=한계
  [EXAMPLES]=예제 [NOTES]="참고 사항" [COPYING]=저작권 [SEE ALSO]="더 보기"
  [MENUS AND KEYS]="메뉴와 키" [WINDOW]=창 [KEY SCRIPT]="키 스크립트" [SNAPSHOTS]=스냅숏
  [ARGUMENTS]=인자 [BUGS]=버그 [SECURITY]=보안 [LOCALE]=로캘 [DETECTION]="코드 판별"
  [STANDARDS]=표준 [HISTORY]=내력 [AUTHORS]=만든이 [CAVEATS]=주의 [COMPATIBILITY]=호환성
  [THE HELP DIRECTORY UNDER A DOS EMULATOR]="DOS 에뮬레이터에서 쓰는 도움말 디렉터리"
  [EDITORS]=편집기 [CHARACTER CODES]="문자 코드" [VIM]=vim [GEDIT AND GTKSOURCEVIEW]="gedit과 GtkSourceView"
  [VS CODE]="VS Code" [SUBLIME TEXT]="Sublime Text" [OPENING QM.CFG]="qm.cfg 열기"
)

sections() { sed -n 's/^\.SH  *//p' "$1" | sed 's/^"\(.*\)"$/\1/'; }
# Options (\-x, \-\-long), QMCFG_ and LC_ variables and .BAS/.cfg names the page mentions.
names() {
  grep -v '^\.\\"' "$1" | grep -oE '\\-(\\-)?[A-Za-z][A-Za-z0-9]*(\\-[A-Za-z0-9]+)*|\b(QMCFG|QM|LC)_[A-Z_]+\b|\bLANG(UAGE)?\b' |
    sort -u
}

for en in "${english[@]}"; do
  page=$(basename "$en")
  ko=$docs/ko/$page
  [ -f "$ko" ] || { fail "no Korean page docs/ko/$page"; continue; }
  head -n 1 "$ko" | grep -q 'coding: UTF-8' || fail "docs/ko/$page does not say it is UTF-8"
  want=
  while IFS= read -r s; do
    [ -n "${heading[$s]+x}" ] || { fail "$page: no Korean heading known for \"$s\""; continue; }
    want+="${heading[$s]}"$'\n'
  done < <(sections "$en")
  got=$(sections "$ko")
  [ "$got" = "${want%$'\n'}" ] || fail "docs/ko/$page sections differ from docs/$page's:
$(diff <(echo "${want%$'\n'}") <(echo "$got"))"
  missing=$(comm -23 <(names "$en") <(names "$ko"))
  [ -z "$missing" ] || fail "docs/ko/$page does not name:" $missing
done
[ "$failures" -eq 0 ] || exit 1
echo "manual page test: ${#english[@]} English and ${#korean[@]} Korean pages render cleanly under every locale and match"
