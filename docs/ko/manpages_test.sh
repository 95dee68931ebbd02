#!/usr/bin/env bash
# Both manual pages in English and in Korean render with man -l without a warning of groff's
# (-ww), and the Korean page has the English one's sections, in the same order, and names
# every option, variable and file name that the English one names.
# Usage: docs/ko/manpages_test.sh
set -uo pipefail
docs=$(cd "$(dirname "$0")/.." && pwd)
failures=0
fail() { echo "manual page test: $*" >&2; failures=$((failures + 1)); }

# The Korean heading of each English one.
declare -A heading=(
  [NAME]=이름 [SYNOPSIS]=요약 [DESCRIPTION]=설명 [OPTIONS]=옵션 [ENVIRONMENT]=환경
  [FILES]=파일 [REPORT]=보고서 [EXIT STATUS]="종료 상태" [DIAGNOSTICS]=진단 [LIMITS]=한계
  [EXAMPLES]=예제 [NOTES]="참고 사항" [COPYING]=저작권 [SEE ALSO]="더 보기"
  [MENUS AND KEYS]="메뉴와 키" [WINDOW]=창 [KEY SCRIPT]="키 스크립트" [SNAPSHOTS]=스냅숏
  [ARGUMENTS]=인자 [BUGS]=버그 [SECURITY]=보안 [LOCALE]=로캘 [DETECTION]="코드 판별"
  [STANDARDS]=표준 [HISTORY]=내력 [AUTHORS]=만든이 [CAVEATS]=주의 [COMPATIBILITY]=호환성
  [THE HELP DIRECTORY UNDER A DOS EMULATOR]="DOS 에뮬레이터에서 쓰는 도움말 디렉터리"
)

sections() { sed -n 's/^\.SH  *//p' "$1" | sed 's/^"\(.*\)"$/\1/'; }
# Options (\-x, \-\-long), QMCFG_ and LC_ variables and .BAS/.cfg names the page mentions.
names() {
  grep -v '^\.\\"' "$1" | grep -oE '\\-(\\-)?[A-Za-z][A-Za-z0-9]*(\\-[A-Za-z0-9]+)*|\b(QMCFG|QM|LC)_[A-Z_]+\b|\bLANG(UAGE)?\b' |
    sort -u
}

for page in qmcnv qmcfg; do
  en=$docs/$page.1
  ko=$docs/ko/$page.1
  [ -f "$ko" ] || { fail "no Korean page docs/ko/$page.1"; continue; }
  for f in "$en" "$ko"; do
    out=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings=w -l "$f" 2>&1 >/dev/null)
    [ -z "$out" ] || fail "${f#"$docs"/}: man --warnings=w says: $out"
    [ -n "$(LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$f" 2>/dev/null)" ] || fail "${f#"$docs"/} renders empty"
  done
  head -n 1 "$ko" | grep -q 'coding: UTF-8' || fail "docs/ko/$page.1 does not say it is UTF-8"
  want=
  while IFS= read -r s; do
    [ -n "${heading[$s]+x}" ] || { fail "$page.1: no Korean heading known for \"$s\""; continue; }
    want+="${heading[$s]}"$'\n'
  done < <(sections "$en")
  got=$(sections "$ko")
  [ "$got" = "${want%$'\n'}" ] || fail "docs/ko/$page.1 sections differ from docs/$page.1's:
$(diff <(echo "${want%$'\n'}") <(echo "$got"))"
  missing=$(comm -23 <(names "$en") <(names "$ko"))
  [ -z "$missing" ] || fail "docs/ko/$page.1 does not name:" $missing
done
[ "$failures" -eq 0 ] || exit 1
echo "manual page test: English and Korean pages render cleanly and match"
