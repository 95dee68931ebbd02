#!/usr/bin/env bash
# Pictures of a Korean listing in the editors, for the documentation: vim in an xterm, and a
# GtkSourceView 4 view, each under a private Xvfb server, the Johab example opened as it is.
# Needs xterm, imagemagick (import) and a Korean monospaced font (fonts-nanum) besides the
# test packages; not run by the tests.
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

# GtkSourceView 4: a view with the language file and a stock style scheme.
/usr/bin/python3 - "$build/editors/gtksourceview" "$example" "$out/editor-gtksourceview.png" <<'PY'
import sys
import gi
gi.require_version("Gtk", "3.0")
gi.require_version("Gdk", "3.0")
gi.require_version("GtkSource", "4")
from gi.repository import Gdk, GLib, Gtk, GtkSource

langdir, source, picture = sys.argv[1:4]
manager = GtkSource.LanguageManager.new()
manager.set_search_path([langdir] + manager.get_search_path())
buffer = GtkSource.Buffer.new_with_language(manager.get_language("qmbasic"))
buffer.set_style_scheme(GtkSource.StyleSchemeManager.get_default().get_scheme("classic"))
with open(source, "rb") as f:
    buffer.set_text(f.read().decode("johab").replace("\r\n", "\n"))
view = GtkSource.View.new_with_buffer(buffer)
view.set_show_line_numbers(True)
view.set_monospace(True)
css = Gtk.CssProvider()
css.load_from_data(b"textview { font-family: NanumGothicCoding; font-size: 12pt; }")
view.get_style_context().add_provider(css, Gtk.STYLE_PROVIDER_PRIORITY_APPLICATION)
window = Gtk.Window(title="grades.bas (Johab) - Korean BASIC (qmbasic)")
window.set_default_size(940, 880)
scroll = Gtk.ScrolledWindow()
scroll.add(view)
window.add(scroll)
window.show_all()

def snap():
    w = window.get_window()
    shot = Gdk.pixbuf_get_from_window(w, 0, 0, w.get_width(), w.get_height())
    shot.savev(picture, "png", [], [])
    Gtk.main_quit()

GLib.timeout_add(1500, snap)
Gtk.main()
PY
