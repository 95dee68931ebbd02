#!/usr/bin/env bash
# qmcfg's desktop files: the entry, the software centre's metainfo and the type of qm.cfg pass
# their own validators; `cmake --install` puts them, and every icon, where the desktop looks;
# the type, installed into a private XDG_DATA_HOME, names a qm.cfg that qmcfg wrote, by its name
# in any letter case and by its header under another name, and no other file.
# Usage: desktop/desktop_test.sh BUILD_DIR DESKTOP_SOURCE_DIR APP_ID "ICON SIZES"
set -euo pipefail
build=$1 dir=$2 id=$3 sizes=$4
type=application/x-qm-configuration
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
failures=0
fail() { echo "desktop test: $*" >&2; failures=$((failures + 1)); }

desktop-file-validate "$dir/$id.desktop" >"$tmp/dfv.txt" 2>&1 || fail "desktop-file-validate:
$(cat "$tmp/dfv.txt")"
[ ! -s "$tmp/dfv.txt" ] || fail "desktop-file-validate has remarks: $(cat "$tmp/dfv.txt")"
grep -qx 'Exec=qmcfg %f' "$dir/$id.desktop" || fail "the entry does not open a file or folder"
grep -qx "MimeType=$type;" "$dir/$id.desktop" || fail "the entry does not claim $type"

# appstreamcli: no error and no warning (information is allowed).
appstreamcli validate --no-net "$dir/$id.metainfo.xml" >"$tmp/as.txt" 2>&1 ||
  fail "appstreamcli validate: $(cat "$tmp/as.txt")"
! grep -E '^(E|W): ' "$tmp/as.txt" || fail "appstreamcli found errors or warnings"

# The MIME XML: parsed, the glob case-insensitive on qm.cfg, the magic the file's 26-byte header;
# each screenshot's address ends in a picture's path in the source tree.
python3 - "$dir" "$id" "$type" <<'PY' || fail "the MIME or metainfo XML is not what qm.cfg needs"
import os, sys, xml.etree.ElementTree as ET
d, appid, mtype = sys.argv[1:]
ns = {"m": "http://www.freedesktop.org/standards/shared-mime-info"}
t = ET.parse(os.path.join(d, "qm-configuration.xml")).getroot().find("m:mime-type", ns)
assert t.get("type") == mtype, t.get("type")
globs = [(g.get("pattern"), g.get("case-sensitive", "false")) for g in t.findall("m:glob", ns)]
assert globs == [("qm.cfg", "false")], globs
(match,) = t.findall("m:magic/m:match", ns)
value = match.get("value").encode().decode("unicode_escape").encode("latin-1")
assert (match.get("type"), match.get("offset")) == ("string", "0")
assert value == b"QM CONFIGURATION FILE.\r\n\x1a\0", value
src = os.path.dirname(d.rstrip("/"))
images = [i.text for i in ET.parse(os.path.join(d, appid + ".metainfo.xml")).iter("image")]
assert images
for url in images:
    path = url.split("://", 1)[1].split("/", 1)[1]
    assert path.startswith("docs/screenshots/") and os.path.isfile(os.path.join(src, path)), url
PY

# Installed (the component desktop alone) where the desktop looks, with an icon of the right size at each size.
prefix=$tmp/prefix
cmake --install "$build" --component desktop --prefix "$prefix" >"$tmp/install.txt" 2>&1 ||
  fail "cmake --install: $(cat "$tmp/install.txt")"
share=$prefix/share
for f in "applications/$id.desktop" "metainfo/$id.metainfo.xml" mime/packages/qm-configuration.xml; do
  [ -f "$share/$f" ] || fail "not installed: share/$f"
done
for size in $sizes; do
  png=$share/icons/hicolor/${size}x${size}/apps/qmcfg.png
  [ -f "$png" ] || { fail "no ${size}x${size} icon"; continue; }
  # The PNG header: signature, then IHDR's width, height, bit depth 8 and colour type 6 (RGBA).
  head=$(od -A n -t x1 -j 16 -N 10 "$png" | tr -d ' \n')
  want=$(printf '%08x%08x0806' "$size" "$size")
  [ "$head" = "$want" ] || fail "icon ${size}x${size} is $head, not $want"
done
appstreamcli validate-tree --no-net "$prefix" >"$tmp/tree.txt" 2>&1 ||
  fail "appstreamcli validate-tree: $(cat "$tmp/tree.txt")"

# The type at work: a private data home that holds only this package's type, over the system's.
export XDG_DATA_HOME=$tmp/data XDG_DATA_DIRS=/usr/share XDG_CURRENT_DESKTOP=GNOME
export GIO_USE_VFS=local DBUS_SESSION_BUS_ADDRESS=unix:path=$tmp/no-bus
mkdir -p "$XDG_DATA_HOME/mime/packages" "$tmp/folder" "$tmp/other"
cp "$share/mime/packages/qm-configuration.xml" "$XDG_DATA_HOME/mime/packages/"
update-mime-database "$XDG_DATA_HOME/mime" || fail "update-mime-database failed"
printf '"S"\n' >"$tmp/save.txt"
(cd "$tmp/folder" && QMCFG_FRONTEND=headless QMCFG_KEYS=$tmp/save.txt "$build/qmcfg") ||
  fail "qmcfg did not save"
cp "$tmp/folder/qm.cfg" "$tmp/other/QM.CFG"
cp "$tmp/folder/qm.cfg" "$tmp/other/colours-of-monday"
printf 'QM CONFIGURATION FILE?\r\n' >"$tmp/other/notes"
query() { xdg-mime query filetype "$1" 2>/dev/null || true; }
for f in folder/qm.cfg other/QM.CFG other/colours-of-monday; do
  got=$(query "$tmp/$f")
  [ "$got" = "$type" ] || fail "$f is \"$got\", not $type"
done
got=$(query "$tmp/other/notes")
[ -n "$got" ] && [ "$got" != "$type" ] || fail "a file of another header is \"$got\""

# A plain window-manager session (no desktop named, no session bus): xdg-utils asks `mimetype`
# (libfile-mimeinfo-perl) for the type, which reads the same database, and finds the entry by
# its MimeType; `xdg-open qm.cfg` then starts qmcfg (here a stand-in that notes its arguments)
# and no browser. Without `mimetype` and `mimeopen` it falls back to the browser, as the
# README says. The entry and a database of this type alone are in a private data home.
plain=$tmp/plain
mkdir -p "$plain/data/applications" "$plain/bin" "$plain/nomime" "$plain/home/qm" "$plain/config"
cp -r "$XDG_DATA_HOME/mime" "$plain/data/"
cp "$share/applications/$id.desktop" "$plain/data/applications/"
printf '#!/bin/sh\necho "$*" >"%s/$(basename "$0")"\n' "$plain" >"$plain/bin/qmcfg"
cp "$plain/bin/qmcfg" "$plain/bin/browser"
printf '#!/bin/sh\nexit 127\n' >"$plain/nomime/mimetype"
cp "$plain/nomime/mimetype" "$plain/nomime/mimeopen"  # and no mailcap entry that opens it:
cp "$plain/nomime/mimetype" "$plain/nomime/run-mailcap"
chmod +x "$plain"/bin/* "$plain"/nomime/*
cp "$tmp/folder/qm.cfg" "$plain/home/qm/qm.cfg"
session() {  # session PATH-PREFIX COMMAND...: the command in the plain session
  local prefix=$1
  shift
  env -i PATH="$prefix$plain/bin:/usr/bin:/bin" HOME="$plain/home" DISPLAY=:99 \
    XDG_DATA_HOME="$plain/data" XDG_DATA_DIRS="$plain/none" XDG_CONFIG_HOME="$plain/config" \
    XDG_CONFIG_DIRS="$plain/config" DBUS_SESSION_BUS_ADDRESS="unix:path=$tmp/no-bus" \
    BROWSER=browser "$@" </dev/null 2>>"$plain/stderr.txt"
}
if ! mimetype --version >/dev/null 2>&1; then
  fail "no mimetype (libfile-mimeinfo-perl, which tools/scripts/install-deps.sh installs)"
else
  got=$(session "" xdg-mime query filetype "$plain/home/qm/qm.cfg" || true)
  [ "$got" = "$type" ] || fail "in a plain session qm.cfg is \"$got\", not $type"
  got=$(session "" xdg-mime query default "$type" || true)
  [ "$got" = "$id.desktop" ] || fail "in a plain session $type opens with \"$got\", not $id.desktop"
  session "" xdg-open "$plain/home/qm/qm.cfg" || fail "xdg-open failed: $(cat "$plain/stderr.txt")"
  [ "$(cat "$plain/qmcfg" 2>/dev/null)" = "$plain/home/qm/qm.cfg" ] && [ ! -e "$plain/browser" ] ||
    fail "xdg-open did not start qmcfg on qm.cfg: $(cat "$plain/stderr.txt")"
  rm -f "$plain/qmcfg"
  session "$plain/nomime:" xdg-open "$plain/home/qm/qm.cfg" || true
  [ -e "$plain/browser" ] && [ ! -e "$plain/qmcfg" ] ||
    fail "without mimetype and mimeopen xdg-open did not fall back to the browser"
fi

[ "$failures" -eq 0 ] || { echo "desktop test: $failures failures" >&2; exit 1; }
echo "desktop test: passed"
