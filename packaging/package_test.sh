#!/usr/bin/env bash
# Builds the Debian package from a built tree, checks its files and dependencies, unpacks it
# into a temporary root with dpkg-deb -x and runs both programs from there.
# Usage: packaging/package_test.sh BUILD_DIR VERSION
set -euo pipefail
build=$(cd "$1" && pwd)
version=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "package test: $*" >&2; exit 1; }

cpack -G DEB -B "$tmp/out" --config "$build/CPackConfig.cmake" >"$tmp/cpack.log" 2>&1 ||
  { cat "$tmp/cpack.log" >&2; fail "cpack failed"; }
debs=("$tmp"/out/*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "cpack made no single .deb: ${debs[*]}"
deb=${debs[0]}

doc=usr/share/doc/qm
expected=$(printf '%s\n' usr/bin/qmcfg usr/bin/qmcnv \
  usr/share/man/man1/qmcfg.1 usr/share/man/man1/qmcnv.1 \
  $doc/LICENSE $doc/LICENSE-unifont.txt \
  $doc/examples/README.md $doc/examples/grades.bas $doc/examples/grades-utf8.bas \
  $doc/examples/grades-en.bas $doc/examples/grades-en-ko.bas $doc/examples/grades-report.txt |
  sort)
listed=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { sub(/^\.\//, "", $6); print $6 }' | sort)
[ "$listed" = "$expected" ] || fail "unexpected file list:
$(diff <(echo "$expected") <(echo "$listed") || true)"

# The dependencies come from the binaries: the C++ runtime, SDL2, libpng and the X library.
depends=$(dpkg-deb -f "$deb" Depends)
names=$(tr ',' '\n' <<<"$depends" | awk '{ print $1 }')
for lib in libc6 libstdc++6 libsdl2-2.0-0 libpng16-16 libx11-6; do
  grep -Fqx "$lib" <<<"$names" || fail "Depends lacks $lib: $depends"
done

dpkg-deb -x "$deb" "$tmp/root"
bin=$tmp/root/usr/bin
[ "$("$bin/qmcnv" --version)" = "qmcnv $version" ] || fail "qmcnv --version: $("$bin/qmcnv" --version)"
[ "$("$bin/qmcfg" --version)" = "qmcfg $version" ] || fail "qmcfg --version: $("$bin/qmcfg" --version)"

# The bundled example converts to what the package says it does.
examples=$tmp/root/$doc/examples
mkdir "$tmp/work"
cp "$examples/grades.bas" "$tmp/work/"
(cd "$tmp/work" && "$bin/qmcnv" grades.bas grades-en.bas 2>report.txt) || fail "qmcnv failed"
cmp "$tmp/work/grades-en.bas" "$examples/grades-en.bas" || fail "the converted example differs"
cmp "$tmp/work/report.txt" "$examples/grades-report.txt" || fail "the report differs"

# qmcfg starts from the package and shows its first screen.
(cd "$tmp/work" && env -u DISPLAY -u WAYLAND_DISPLAY QMCFG_FRONTEND=headless \
  QMCFG_SNAPSHOT=menu.png "$bin/qmcfg") || fail "qmcfg did not run headless"
[ -s "$tmp/work/menu.png" ] || fail "qmcfg wrote no snapshot"
echo "package test: $(basename "$deb") holds $(wc -l <<<"$listed") files and runs"
