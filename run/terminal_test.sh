#!/usr/bin/env bash
# qmrun on a real terminal: tmux runs it in a pane of a private server, the keys arrive as a
# terminal sends them (a Korean word and Enter in one write, as an input method sends its
# last syllable with the Enter), and the pane shows what the user would see: CLS and LOCATE
# placing the text, INKEY$ getting a key, the input echoed with no note sign for the Enter,
# Ctrl-C ending the run with status 130 and nothing of it left running.
# Waits are for conditions on the pane, each with a generous cap.
# Usage: run/terminal_test.sh QMRUN
set -uo pipefail
qmrun=$(realpath "$1")
command -v tmux >/dev/null || { echo "terminal test: no tmux, skipped"; exit 0; }
command -v pcbasic >/dev/null || { echo "terminal test: no PC-BASIC, skipped"; exit 0; }
tmp=$(mktemp -d)
server=
trap 'for s in "$tmp"/server.*; do s=${s##*/}; tmux -L "${s#server.}" kill-server 2>/dev/null; done; rm -rf "$tmp"' EXIT
mkdir "$tmp/tmp"
failures=0
fail() { echo "terminal test: $*" >&2; failures=$((failures + 1)); }

screen() { tmux -L "$server" capture-pane -p -t run 2>/dev/null; }
# waitfor TEXT [SECONDS]: until the pane shows TEXT (a fixed string).
waitfor() {
  local cap=$((${2:-60} * 10)) i
  for ((i = 0; i < cap; i++)); do
    screen | grep -qF -- "$1" && return 0
    tmux -L "$server" has-session -t run 2>/dev/null || break
    sleep 0.1
  done
  fail "the pane never showed [$1]; it shows:"
  screen >&2
  return 1
}
# start PROGRAM: qmrun PROGRAM in a new pane of 80x25 under a UTF-8 locale.
start() {
  [ -n "$server" ] && tmux -L "$server" kill-server 2>/dev/null
  server="qmrun-test-$$-$1"
  touch "$tmp/server.$server"
  tmux -L "$server" -f /dev/null new-session -d -s run -x 80 -y 25 \
    "cd '$tmp' && env LC_ALL=C.UTF-8 TERM=xterm TMPDIR='$tmp/tmp' '$qmrun' '$1'; echo \"STATUS=\$?\"; sleep 600"
}
keys() { tmux -L "$server" send-keys -t run "$@"; }
nothingleft() {  # no process runs with the test's TMPDIR, and the folder is empty
  local p
  for p in /proc/[0-9]*; do
    grep -qzxF "TMPDIR=$tmp/tmp" "$p/environ" 2>/dev/null &&
      [ "$(readlink "$p/exe" 2>/dev/null)" != "$(command -v tmux)" ] &&
      ! grep -qF "sleep" "$p/cmdline" 2>/dev/null && return 1
  done
  [ -z "$(ls -A "$tmp/tmp")" ]
}

# CLS, LOCATE, Korean input with its Enter in one write, INKEY$.
cat >"$tmp/screen.bas" <<'BAS'
10 깨끗이
20 위치 5, 10: 인쇄 "여기";
30 위치 8, 1: 입력 "이름"; 이름$
40 인쇄 이름$; "님 안녕"
50 인쇄 "키를 누르세요"
60 키$ = INKEY$: 만약 키$ = "" 그러면 60
70 인쇄 "키:"; ASC(키$); "- 끝내려면 아무 키나"
80 키$ = INPUT$(1)
90 끝
BAS
start screen.bas
if waitfor "이름?"; then
  keys "박민수" Enter
  waitfor "키를 누르세요" && keys x
  if waitfor "끝내려면"; then
    shown=$(screen)
    grep -q "♪" <<<"$shown" && fail "the Enter showed as a note sign: $shown"
    grep -qF "박민수님 안녕" <<<"$shown" || fail "the input did not arrive whole: $shown"
    grep -qF "키: 120" <<<"$shown" || fail "INKEY$ did not get x: $shown"
    # LOCATE 5, 10: row 5, from column 10.
    [ "$(sed -n 5p <<<"$shown")" = "         여기" ] || fail "LOCATE 5, 10 put the text elsewhere: $shown"
    keys y
  fi
  waitfor "STATUS=" && { screen | grep -qx "STATUS=0" || fail "status: $(screen | grep STATUS=)"; }
fi
nothingleft || fail "something of the run is left after it ended"

# Ctrl-C ends an endless program.
cat >"$tmp/loop.bas" <<'BAS'
10 인쇄 "돈다"
20 가기 20
BAS
start loop.bas
if waitfor "돈다"; then
  keys C-c
  waitfor "STATUS=" && { screen | grep -qx "STATUS=130" || fail "Ctrl-C: $(screen | grep STATUS=)"; }
fi
nothingleft || fail "something of the run is left after Ctrl-C"

[ "$failures" -eq 0 ] || exit 1
echo "terminal test: the text interface shows, reads Korean with its Enter, and ends on Ctrl-C"
