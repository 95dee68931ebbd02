#!/usr/bin/env bash
# Sources each completion script in bash with bash-completion's helpers and checks what an
# empty "-", a partial option and partial names complete to; the options offered are those
# the programs' --help lists, and none that they refuse.
# Usage: completion/completion_test.sh QMCNV QMCFG [QMRUN]
set -uo pipefail
qmcnv=$(realpath "$1")
qmcfg=$(realpath "$2")
qmrun=$(realpath "${3:-/nonexistent}")
here=$(cd "$(dirname "$0")" && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
failures=0
fail() { echo "completion test: $*" >&2; failures=$((failures + 1)); }

source /usr/share/bash-completion/bash_completion || { echo "no bash-completion" >&2; exit 1; }
source "$here/qmcnv"
source "$here/qmcfg"
source "$here/qmrun"
# compopt works only inside a completion that readline runs; note what was asked instead.
compopt() { printf '%s\n' "$*" >>"$tmp/compopt"; }

# Completes the last word of a command line given as words (bash splits "--a=b" into
# "--a" "=" "b"; so do the callers) and prints the candidates, sorted, on one line.
completion() {
  local func=$1
  shift
  COMP_WORDS=("$@")
  COMP_CWORD=$(($# - 1))
  # The line as typed: no blanks around the "=" that bash split off.
  local w prev=
  COMP_LINE=
  for w in "$@"; do
    if [ -n "$COMP_LINE" ] && [ "$w" != "=" ] && [ "$prev" != "=" ]; then COMP_LINE+=" "; fi
    COMP_LINE+=$w
    prev=$w
  done
  COMP_POINT=${#COMP_LINE}
  COMPREPLY=()
  : >"$tmp/compopt"
  "$func" "$1" "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
  printf '%s\n' "${COMPREPLY[@]}" | sort | tr '\n' ' ' | sed 's/ $//'
}

expect() {  # expect "WANTED" func word...
  local want=$1
  shift
  local got
  got=$(completion "$@")
  [ "$got" = "$want" ] || fail "${*:2}: got [$got], want [$want]"
}

mkdir -p "$tmp/dir/project" "$tmp/dir/qmdir" "$tmp/dir/other"
touch "$tmp/dir/prog.bas" "$tmp/dir/PROG2.BAS" "$tmp/dir/prog.txt" "$tmp/dir/qm.cfg" \
  "$tmp/dir/qmold.cfg" "$tmp/dir/qm.png" "$tmp/dir/project/qm.cfg" "$tmp/dir/-e.BAS"
cd "$tmp/dir" || exit 1

qmcnv_options="--commands --cp949 --english --help --in-place --johab --korean --plain-names \
--quiet --to= --utf8 --variables --version -c -e -h -i -j -k -q -t -u -v -w"
qmcfg_options="--adapter= --dos-root= --frontend= --headless --help --keys= --scale= \
--snapshot= --version"

# qmcnv
expect "$qmcnv_options" _comp_qmcnv qmcnv -
expect "$qmcnv_options" _comp_qmcnv qmcnv -c -
expect "--english" _comp_qmcnv qmcnv --e
expect "--utf8" _comp_qmcnv qmcnv -k --u
expect "prog.bas project" _comp_qmcnv qmcnv pr
expect "PROG2.BAS" _comp_qmcnv qmcnv -e PR
expect "prog.bas project" _comp_qmcnv qmcnv -i prog.bas pr
# Options stand anywhere before "--"; after it a word starting with "-" is a name.
expect "$qmcnv_options" _comp_qmcnv qmcnv prog.bas -
expect "--plain-names" _comp_qmcnv qmcnv prog.bas --p
expect "-e.BAS" _comp_qmcnv qmcnv -- -
expect "-e.BAS" _comp_qmcnv qmcnv -- prog.bas -
# The code of -t and --to, also after short options and with "=".
expect "cp949 johab utf8" _comp_qmcnv qmcnv -t ""
expect "utf8" _comp_qmcnv qmcnv prog.bas -et u
expect "cp949" _comp_qmcnv qmcnv --to = c
expect "johab" _comp_qmcnv qmcnv --to j
expect "--to=" _comp_qmcnv qmcnv --t
grep -qx -- "-o nospace" "$tmp/compopt" || fail "--t: no nospace after --to="
# -tu is -t with the code "u": the next word is a name again.
expect "prog.bas project" _comp_qmcnv qmcnv -tu pr

# qmcfg
expect "$qmcfg_options" _comp_qmcfg qmcfg -
expect "--scale=" _comp_qmcfg qmcfg --sc
grep -qx -- "-o nospace" "$tmp/compopt" || fail "--sc: no nospace after --scale="
expect "--headless --help" _comp_qmcfg qmcfg --adapter = vga --h
expect "hercules" _comp_qmcfg qmcfg --adapter = h
expect "headless window" _comp_qmcfg qmcfg --frontend = ""
expect "1 2 3 4 5 6 7 8" _comp_qmcfg qmcfg --scale = ""
expect "qm.png qmdir" _comp_qmcfg qmcfg --snapshot = q
expect "qmdir" _comp_qmcfg qmcfg --dos-root = q
expect "qm.cfg qmdir" _comp_qmcfg qmcfg q
expect "project/qm.cfg" _comp_qmcfg qmcfg project/
expect "other" _comp_qmcfg qmcfg --headless o

# qmrun: options before PROGRAM only, and nothing after it.
qmrun_options="--check --cp949 --help --johab --stay --utf8 --version --window -j -u -w"
expect "$qmrun_options" _comp_qmrun qmrun -
expect "--check --cp949" _comp_qmrun qmrun --c
expect "prog.bas project" _comp_qmrun qmrun pr
expect "prog.bas project" _comp_qmrun qmrun --window -u pr
expect "" _comp_qmrun qmrun prog.bas -
expect "" _comp_qmrun qmrun prog.bas p
expect "-e.BAS" _comp_qmrun qmrun -- -

# Every option the programs' --help lists is offered after "-"; and none offered is refused.
listed() { "$1" --help 2>&1 | grep -oE -- '(^|[[:space:]])--?[a-z0-9][a-z0-9-]*=?' | tr -d ' \t' | sort -u; }
programs=(qmcnv qmcfg)
[ -x "$qmrun" ] && programs+=(qmrun)
for prog in "${programs[@]}"; do
  offered=$(completion "_comp_$prog" "$prog" - | tr ' ' '\n')
  for option in $(listed "${!prog}"); do
    grep -qxF -- "$option" <<<"$offered" || fail "$prog --help lists $option, the completion lacks it"
  done
  for option in $offered; do
    said=$(cd "$tmp" && env -u DISPLAY -u WAYLAND_DISPLAY LC_ALL=C timeout 10 "${!prog}" \
      "${option%=}" </dev/null 2>&1 >/dev/null | head -c 2000) || true
    grep -qiE 'unknown option|unrecognized option|invalid option' <<<"$said" &&
      fail "$prog refuses $option: $said"
  done
done

[ "$failures" -eq 0 ] || exit 1
echo "completion test: ${programs[*]} complete as expected"
