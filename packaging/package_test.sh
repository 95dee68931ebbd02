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
failures=0
check() {  # check CONDITION-COMMAND... -- MESSAGE: a failed check is counted, the test goes on
  local message=${*: -1}
  "${@:1:$#-1}" || { echo "package test: $message" >&2; failures=$((failures + 1)); }
}
has() { grep -qF -- "$2" "$1"; }
lacks() { ! grep -qF -- "$2" "$1"; }

DEB_BUILD_OPTIONS=nocheck DEB_BUILD_PROFILES=nocheck JOBS=${JOBS:-4} QM_DEB_SOURCE=1 \
  "$src/packaging/build-deb.sh" "$tmp/out" >"$tmp/build.log" 2>&1 ||
  { cat "$tmp/build.log" >&2; fail "the package build failed"; }
debs=("$tmp"/out/qm_"$version"_*.deb)
[ -f "${debs[0]}" ] || fail "no package qm_${version}_*.deb in: $(ls "$tmp/out")"
deb=${debs[0]}

# lintian on the binary and the source package: no error and no warning; of the information
# tags, none about hardening, static linking or unneeded sections.
lintian --pedantic -I -E "$deb" "$tmp/out/debian-build/qm_$version.dsc" >"$tmp/lintian.txt" 2>/dev/null ||
  true
if grep -E '^(E|W): |^I: [^ ]+ (hardening-|statically-linked|binary-has-unneeded-section)' \
  "$tmp/lintian.txt" >/dev/null; then
  check false "lintian found:
$(cat "$tmp/lintian.txt")"
fi

root=$tmp/root
dpkg-deb -x "$deb" "$root"
doc=usr/share/doc/qm
for f in usr/bin/qmcfg usr/bin/qmcnv usr/share/man/man1/qmcfg.1.gz usr/share/man/man1/qmcnv.1.gz \
  usr/share/man/ko/man1/qmcfg.1.gz usr/share/man/ko/man1/qmcnv.1.gz \
  usr/share/locale/ko/LC_MESSAGES/qm.mo \
  usr/share/bash-completion/completions/qmcnv usr/share/bash-completion/completions/qmcfg \
  $doc/copyright $doc/changelog.gz $doc/examples/grades.bas; do
  check [ -f "$root/$f" ] "the package lacks $f"
done

# The dependencies come from the binaries: the C++ runtime, SDL2, libpng and the X library.
depends=$(dpkg-deb -f "$deb" Depends)
names=$(tr ',' '\n' <<<"$depends" | awk '{ print $1 }')
for lib in libc6 libstdc++6 libsdl2-2.0-0 libpng16-16 libx11-6; do
  check grep -Fqx "$lib" <<<"$names" "Depends lacks $lib: $depends"
done

# Both binaries: dynamically linked, position-independent, full RELRO with BIND_NOW, stripped.
for b in qmcnv qmcfg; do
  elf=$root/usr/bin/$b
  check grep -q 'Requesting program interpreter' <(readelf -lW "$elf") "$b is not dynamically linked"
  check grep -q 'Type: *DYN' <(readelf -hW "$elf") "$b is not position-independent"
  check grep -q GNU_RELRO <(readelf -lW "$elf") "$b has no RELRO"
  check grep -q 'FLAGS.*NOW' <(readelf -dW "$elf") "$b is not linked with BIND_NOW"
  check lacks <(readelf -SW "$elf") '.symtab' "$b is not stripped"
done

bin=$root/usr/bin
# A clean environment: only the locale (LC_ALL), the compiled locales and where the unpacked
# root keeps its catalogue.
"$src/i18n/testing/make-locales.sh" "$tmp/locales" ko_KR.UTF-8 ko_KR.EUC-KR ||
  fail "no Korean locale for the test"
run() {
  local locale=$1
  shift
  env -i PATH=/usr/bin:/bin LOCPATH="$tmp/locales" QM_LOCALEDIR="$root/usr/share/locale" \
    LC_ALL="$locale" "$@"
}

check [ "$(run C "$bin/qmcnv" --version)" = "qmcnv $version" ] "qmcnv --version"
check [ "$(run C "$bin/qmcfg" --version)" = "qmcfg $version" ] "qmcfg --version"

# In the C locale the bundled example converts to the files it comes with, the report byte for
# byte; under Korean the converted text is the same, the report Korean.
examples=$root/$doc/examples
w=$tmp/work
for locale in C ko_KR.UTF-8; do
  mkdir -p "$w/$locale"
  cp "$examples/grades.bas" "$w/$locale/"
  (cd "$w/$locale" && run "$locale" "$bin/qmcnv" grades.bas grades-en.bas 2>report.txt) ||
    check false "qmcnv failed under $locale: $(cat "$w/$locale/report.txt")"
  check cmp -s "$w/$locale/grades-en.bas" "$examples/grades-en.bas" \
    "the converted example differs under $locale"
done
check cmp -s "$w/C/report.txt" "$examples/grades-report.txt" "the report differs under C"
check has "$w/ko_KR.UTF-8/report.txt" "변환을 마쳤습니다." "the report is not Korean under ko_KR.UTF-8"
check lacks "$w/ko_KR.UTF-8/report.txt" "Conversion Completed." "English left in the Korean report"

# Messages, the system's reason and getopt's: the specified bytes under C, Korean in UTF-8 and
# in EUC-KR under the Korean locales (the failing runs' statuses are other tests' concern).
for locale in C ko_KR.UTF-8 ko_KR.EUC-KR; do
  (cd "$w" && run "$locale" "$bin/qmcnv" missing.bas) 2>"$w/open-$locale.txt" >/dev/null || true
  (cd "$w" && run "$locale" "$bin/qmcnv" -x grades.bas) 2>"$w/option-$locale.txt" >/dev/null || true
  (cd "$w" && run "$locale" "$bin/qmcnv" --help) >"$w/help-$locale.txt" 2>/dev/null || true
  (cd "$w" && run "$locale" "$bin/qmcfg" --bogus) 2>"$w/cfgoption-$locale.txt" >/dev/null || true
  (cd "$w" && run "$locale" "$bin/qmcfg" --help) >"$w/cfghelp-$locale.txt" 2>/dev/null || true
done
check has "$w/open-C.txt" "File open error: missing.bas (No such file or directory)" \
  "qmcnv's open message under C: $(cat "$w/open-C.txt")"
check has "$w/option-C.txt" "Try 'qmcnv --help' for more information." "qmcnv's option message under C"
check has "$w/help-C.txt" "QMCNV - Convert Korean/English Command (or Variable) to English/Korean." \
  "qmcnv --help under C"
check has "$w/cfgoption-C.txt" 'qmcfg: unknown option "--bogus"' "qmcfg's option message under C"
check has "$w/cfghelp-C.txt" "Usage: qmcfg [OPTION]..." "qmcfg --help under C"
ko=ko_KR.UTF-8
check has "$w/open-$ko.txt" "파일을 열 수 없습니다: missing.bas (그런 파일이나 디렉터리가 없습니다)" \
  "qmcnv's open message under $ko: $(cat "$w/open-$ko.txt")"
check has "$w/option-$ko.txt" "부적절한 옵션 -- 'x'" "getopt's message under $ko"
check has "$w/option-$ko.txt" "자세한 정보는 'qmcnv --help'를 입력하십시오." "qmcnv's option hint under $ko"
check has "$w/help-$ko.txt" "사용법:" "qmcnv --help under $ko: $(head -3 "$w/help-$ko.txt")"
check has "$w/cfgoption-$ko.txt" "알 수 없는 옵션" "qmcfg's option message under $ko: $(cat "$w/cfgoption-$ko.txt")"
check has "$w/cfghelp-$ko.txt" "사용법:" "qmcfg --help under $ko: $(head -1 "$w/cfghelp-$ko.txt")"
for f in open option help cfgoption cfghelp; do
  iconv -f UTF-8 -t EUC-KR "$w/$f-$ko.txt" >"$w/$f-expected-euc.txt" 2>/dev/null ||
    check false "$f under $ko is no UTF-8 text EUC-KR holds"
  check cmp -s "$w/$f-ko_KR.EUC-KR.txt" "$w/$f-expected-euc.txt" "$f under ko_KR.EUC-KR is not the EUC-KR form of $ko's"
done

# qmcfg starts from the package and draws the same first screen under every locale.
for locale in C ko_KR.UTF-8; do
  (cd "$w" && run "$locale" env QMCFG_FRONTEND=headless QMCFG_SNAPSHOT="menu-$locale.png" \
    "$bin/qmcfg") || check false "qmcfg did not run headless under $locale"
done
check [ -s "$w/menu-C.png" ] "qmcfg wrote no snapshot"
check cmp -s "$w/menu-C.png" "$w/menu-ko_KR.UTF-8.png" "qmcfg's screen differs under ko_KR.UTF-8"

[ "$failures" -eq 0 ] || fail "$failures checks failed"
echo "package test: $(basename "$deb") is lintian-clean, hardened, runs and speaks Korean"
