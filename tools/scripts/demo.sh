#!/usr/bin/env bash
# Demonstration of the programs, one section each: tools/scripts/demo.sh BUILD_DIR
set -euo pipefail

build=$(cd "${1:?usage: demo.sh BUILD_DIR}" && pwd)
root=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

section() { printf '\n=== %s ===\n\n' "$1"; }
say() { printf '%s\n' "$*"; }
# Messages and reports go to standard error; here they are shown in line with the rest.
run() { printf '$ %s\n' "$*"; "$@" 2>&1; }
# Johab text made readable on a UTF-8 terminal.
show() { iconv -f JOHAB -t UTF-8 "$1" | tr -d '\r' | sed -n "${2:-1,\$}p"; }

demo_qmcnv() {
  section "qmcnv: a Korean BASIC program to English keywords and back"
  cp "$root/examples/grades.bas" "$work/"
  cd "$work"
  say "grades.bas is stored in Johab with CR LF line ends; shown here in UTF-8:"
  show grades.bas 1,12
  say "..."
  say
  say "Korean to English (the default): keywords become English, Korean names are"
  say "romanized, strings and comments stay. The report goes to standard error."
  run "$build/qmcnv" grades.bas grades-en.bas
  say
  show grades-en.bas 1,12
  say "..."
  say
  say "English to Korean (-e): only keywords change; the names stay romanized."
  run "$build/qmcnv" -e grades-en.bas grades-ko.bas > /dev/null
  printf '$ iconv -f JOHAB -t UTF-8 grades-ko.bas\n'
  show grades-ko.bas 1,12
  say "..."
  say
  say "A failed conversion leaves OutFile as it was: a string left open at a line end."
  printf '10 PRINT "open\r\n' > broken.bas
  run "$build/qmcnv" broken.bas grades-en.bas || say "(exit status $?)"
  cmp -s grades-en.bas "$root/examples/grades-en.bas" && say "grades-en.bas is unchanged."
  cd - > /dev/null
}

demo_qmcfg() {
  section "qmcfg: setting colours and the help directory, headless"
  local pics="$build/demo"
  mkdir -p "$pics" "$work/cfg"
  cd "$work/cfg"
  cat > keys.txt <<'KEYS'
# colours > user-defined > main menu > background: the picker opens on black on white
"C" "U" "M" "B" snap demo-picker.png
Up Right Right Enter           # one row up, two cells right: green on yellow
Esc Esc Esc                    # back to the main menu
"H" "C:\QM\도움말" Enter      # the help directory, Korean included
snap demo-main.png
"S"                            # save and quit
KEYS
  say "Key script (QMCFG_KEYS):"
  sed 's/^/    /' keys.txt
  say
  run env QMCFG_FRONTEND=headless QMCFG_KEYS=keys.txt QMCFG_DOS_ROOT="$work/cfg" \
    QMCFG_SNAPSHOT="$pics/demo-end.png" "$build/qmcfg"
  mv demo-*.png "$pics/" 2>/dev/null || true
  say
  say "qm.cfg (142 bytes: header, help directory, 36 colour bytes):"
  od -A x -t x1z -v qm.cfg
  say
  say "Pictures of the screens: $pics/demo-picker.png, $pics/demo-main.png"
  say "On a desktop, run $build/qmcfg for the window (QMCFG_ADAPTER=hercules for a Hercules card)."
  cd - > /dev/null
}

demo_qmrun() {
  section "qmrun: a Korean program run as it was written, by PC-BASIC"
  if ! command -v pcbasic > /dev/null; then
    say "(PC-BASIC is not installed: sudo apt install python3-pcbasic)"
    return
  fi
  cd "$work"
  # qmrun writes the program's text in the locale's code; the C locale has no Korean, and a
  # terminal today is UTF-8.
  if [ "$(locale charmap 2> /dev/null)" = ANSI_X3.4-1968 ]; then export LC_ALL=C.UTF-8; fi
  printf '10 인쇄 "안녕하세요"\r\n20 수 = 6 * 7\r\n30 인쇄 "답:"; 수\r\n' |
    iconv -f UTF-8 -t JOHAB > hello.bas
  say "hello.bas, in Johab; shown here in UTF-8:"
  show hello.bas
  say
  say "Standard input is no terminal here, so PC-BASIC runs as a filter:"
  run "$build/qmrun" hello.bas < /dev/null
  say
  say "A stop on an error names the Korean line as written (20 값 = 1: 값 is VAL):"
  printf '10 인쇄 1\r\n20 값 = 1\r\n' | iconv -f UTF-8 -t JOHAB > stop.bas
  run "$build/qmrun" stop.bas < /dev/null || say "(exit status $?)"
}

demo_qmcnv
demo_qmrun
demo_qmcfg
