#!/usr/bin/env bash
# Pictures of a Korean listing in the editors, for the documentation: vim in an xterm, and
# gedit (GtkSourceView 4), under a private Xvfb server, the Johab example opened as it is.
# Needs xterm, gedit, imagemagick (import) and a Korean monospaced font (fonts-nanum) besides
# the test packages; not run by the tests.
#
#   tools/editorgen/screenshots.sh BUILD_DIR OUT_DIR    (writes editor-vim.png, editor-gtksourceview.png)
set -euo pipefail
build=$(cd "$1" && pwd)
out=$(mkdir -p "$2" && cd "$2" && pwd)
root=$(cd "$(dirname "$0")/../.." && pwd)
example=$root/examples/grades.bas
display=:$((90 + RANDOM % 9))

Xvfb "$display" -screen 0 940x880x24 -nolisten tcp &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null || true' EXIT
export DISPLAY=$display
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done

# vim: the Johab file is recognised and read by the editor support alone.
xterm -geometry 92x39+0+0 -bg white -fg black -fa 'DejaVu Sans Mono' -fd 'NanumGothicCoding' \
  -fs 13 -xrm 'XTerm*cursorColor: white' -e env LANG=C.UTF-8 TERM=xterm-256color vim -Nu NONE -i NONE \
  --cmd "set encoding=utf-8 runtimepath^=$build/editors/vim background=light" \
  --cmd 'filetype plugin on' --cmd 'syntax on' \
  -c 'set laststatus=2 statusline=%f\ \ [fileencoding=%{&fenc}]\ [filetype=%{&ft}]' \
  "$example" &
term=$!
sleep 3
import -window root "$out/editor-vim.png"
kill "$term"
wait "$term" 2>/dev/null || true

# gedit (GtkSourceView 4) with the installed language file, told to read Johab, in a D-Bus
# session and a home of its own so that its settings touch nobody's.
stage=$(mktemp -d)
trap 'kill "$xvfb" 2>/dev/null || true; rm -rf "$stage"' EXIT
DESTDIR=$stage/root cmake --install "$build" --prefix /usr >/dev/null
mkdir -p "$stage/home"
HOME=$stage/home XDG_DATA_DIRS=$stage/root/usr/share:/usr/share NO_AT_BRIDGE=1 \
  dbus-run-session -- bash -c '
    gsettings set org.gnome.gedit.preferences.editor scheme classic
    gsettings set org.gnome.gedit.preferences.editor use-default-font false
    gsettings set org.gnome.gedit.preferences.editor editor-font "NanumGothicCoding 12"
    gsettings set org.gnome.gedit.preferences.editor display-line-numbers true
    gedit --standalone --encoding=JOHAB "$1" &
    editor=$!
    sleep 6
    import -window root -crop 910x755+0+0 "$2"
    kill "$editor"' _ "$example" "$out/editor-gtksourceview.png" 2>/dev/null
