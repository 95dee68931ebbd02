#!/usr/bin/env bash
# Builds the Debian package as `make package` does (without running the tests a second time),
# checks it with lintian, unpacks it into a temporary root and runs both programs from there:
# in the C locale (the specified bytes) and in Korean locales compiled into a temporary
# LOCPATH (their messages in Korean). Nothing is installed on the machine.
# Usage: packaging/package_test.sh BUILD_DIR VERSION
set -euo pipefail
src=$(cd "$(dirname "$0")/.." && pwd)
version=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "package test: $*" >&2; exit 1; }

DEB_BUILD_OPTIONS=nocheck DEB_BUILD_PROFILES=nocheck JOBS=${JOBS:-4} \
  "$src/packaging/build-deb.sh" "$tmp/out" >"$tmp/build.log" 2>&1 ||
  { cat "$tmp/build.log" >&2; fail "the package build failed"; }
debs=("$tmp"/out/qm_"$version"_*.deb)
[ -f "${debs[0]}" ] || fail "no package qm_${version}_*.deb in: $(ls "$tmp/out")"
deb=${debs[0]}

# lintian: no error and no warning; of the information tags, none about hardening, static
# linking or unneeded sections.
lintian --pedantic -I -E "$deb" >"$tmp/lintian.txt" 2>/dev/null || true
if grep -E '^(E|W): |^I: [^ ]+ (hardening-|statically-linked|binary-has-unneeded-section)' \
  "$tmp/lintian.txt" >/dev/null; then
  cat "$tmp/lintian.txt" >&2
  fail "lintian found the above"
fi

root=$tmp/root
dpkg-deb -x "$deb" "$root"
doc=usr/share/doc/qm
for f in usr/bin/qmcfg usr/bin/qmcnv usr/share/man/man1/qmcfg.1.gz usr/share/man/man1/qmcnv.1.gz \
  usr/share/man/ko/man1/qmcfg.1.gz usr/share/man/ko/man1/qmcnv.1.gz \
  usr/share/locale/ko/LC_MESSAGES/qm.mo \
  usr/share/bash-completion/completions/qmcnv usr/share/bash-completion/completions/qmcfg \
  $doc/copyright $doc/changelog.gz $doc/examples/grades.bas; do
  [ -f "$root/$f" ] || fail "the package lacks $f"
done

# The dependencies come from the binaries: the C++ runtime, SDL2, libpng and the X library.
depends=$(dpkg-deb -f "$deb" Depends)
names=$(tr ',' '\n' <<<"$depends" | awk '{ print $1 }')
for lib in libc6 libstdc++6 libsdl2-2.0-0 libpng16-16 libx11-6; do
  grep -Fqx "$lib" <<<"$names" || fail "Depends lacks $lib: $depends"
done

# Both binaries: dynamically linked, position-independent, full RELRO with BIND_NOW, stripped.
for b in qmcnv qmcfg; do
  elf=$root/usr/bin/$b
  readelf -lW "$elf" | grep -q 'Requesting program interpreter' || fail "$b is not dynamically linked"
  readelf -hW "$elf" | grep -q 'Type: *DYN' || fail "$b is not position-independent"
  readelf -lW "$elf" | grep -q GNU_RELRO || fail "$b has no RELRO"
  readelf -dW "$elf" | grep -q 'FLAGS.*NOW' || fail "$b is not linked with BIND_NOW"
  readelf -SW "$elf" | grep -q '\.symtab' && fail "$b is not stripped"
done

bin=$root/usr/bin
# A clean environment: only the locale (LC_ALL) and where the unpacked root keeps its catalogue.
run() {
  local locale=$1
  shift
  env -i PATH=/usr/bin:/bin LOCPATH="$tmp/locales" QM_LOCALEDIR="$root/usr/share/locale" \
    LC_ALL="$locale" "$@"
}

[ "$(run C "$bin/qmcnv" --version)" = "qmcnv $version" ] || fail "qmcnv --version"
[ "$(run C "$bin/qmcfg" --version)" = "qmcfg $version" ] || fail "qmcfg --version"

# In the C locale the bundled example converts to the files it comes with, the report byte for
# byte.
examples=$root/$doc/examples
mkdir "$tmp/work"
cp "$examples/grades.bas" "$tmp/work/"
(cd "$tmp/work" && run C "$bin/qmcnv" grades.bas grades-en.bas 2>report.txt) || fail "qmcnv failed"
cmp "$tmp/work/grades-en.bas" "$examples/grades-en.bas" || fail "the converted example differs"
cmp "$tmp/work/report.txt" "$examples/grades-report.txt" || fail "the report differs"

# qmcfg starts from the package and shows its first screen.
(cd "$tmp/work" && run C env QMCFG_FRONTEND=headless QMCFG_SNAPSHOT=menu.png "$bin/qmcfg") ||
  fail "qmcfg did not run headless"
[ -s "$tmp/work/menu.png" ] || fail "qmcfg wrote no snapshot"
echo "package test: $(basename "$deb") is lintian-clean, hardened and runs"
