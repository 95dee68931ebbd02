#!/usr/bin/env bash
# Builds the Debian package as `make package` does (without running the tests a second time),
# checks it with lintian, unpacks it into a temporary root and runs both programs from there:
# in the C locale (the exact English bytes) and in Korean locales compiled into a temporary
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

# Messages and the system's reason: the exact English bytes under C, Korean in UTF-8 and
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
check has "$w/option-C.txt" 'qmcnv: unknown option "-x"' "qmcnv's option message under C"
check has "$w/option-C.txt" "Try 'qmcnv --help' for more information." "qmcnv's option hint under C"
check has "$w/help-C.txt" "QMCNV - Convert Korean/English Command (or Variable) to English/Korean." \
  "qmcnv --help under C"
check has "$w/cfgoption-C.txt" 'qmcfg: unknown option "--bogus"' "qmcfg's option message under C"
check has "$w/cfghelp-C.txt" "Usage: qmcfg [OPTION]..." "qmcfg --help under C"
ko=ko_KR.UTF-8
check has "$w/open-$ko.txt" "파일을 열 수 없습니다: missing.bas (그런 파일이나 디렉터리가 없습니다)" \
  "qmcnv's open message under $ko: $(cat "$w/open-$ko.txt")"
check has "$w/option-$ko.txt" 'qmcnv: 알 수 없는 옵션 "-x"' "qmcnv's option message under $ko: $(cat "$w/option-$ko.txt")"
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

# Every manual page renders without a warning under the four locales (docs/ko/manpages_test.sh).
"$src/docs/ko/manpages_test.sh" --root "$root" >"$tmp/manpages.txt" 2>&1 ||
  check false "the installed manual pages:
$(cat "$tmp/manpages.txt")"

# Every file a manual page or a README names under /usr or /etc is in the package (a README's
# {a,b} standing for each), and every page of ours a manual page refers to (NAME(N) of a program
# or page the package installs); a page names the README by its path.
pages=$(find "$root/usr/share/man" -name '*.gz' | sort)
ours=$(find "$root/usr/bin" -type f -printf '%f\n'; find "$root/usr/share/man" -name '*.gz' -printf '%f\n' |
  sed 's/\.[0-9]\.gz$//')
named=0
expand() {  # expand PATH: PATH with each {a,b} group replaced by each of its words
  if [[ $1 =~ ^([^{]*)\{([^}]*)\}(.*)$ ]]; then
    local pre=${BASH_REMATCH[1]} post=${BASH_REMATCH[3]} word words
    IFS=, read -ra words <<<"${BASH_REMATCH[2]}"
    for word in "${words[@]}"; do expand "$pre$word$post"; done
  else
    printf '%s\n' "$1"
  fi
}
# A file of another package counts when that package is one this package depends on, recommends
# or suggests (and is installed here, for dpkg to name the file's owner).
related=$(dpkg-deb -f "$deb" Depends Recommends Suggests | sed 's/^[A-Za-z]*: //' | tr ',|' '\n\n' |
  awk 'NF { print $1 }')
namesexist() {  # namesexist NAME TEXT: every /usr or /etc path in TEXT is in the package
  local path owner
  while IFS= read -r path; do
    path=${path%.}
    named=$((named + 1))
    [ -e "$root$path" ] && continue
    owner=$(dpkg -S "$path" 2>/dev/null | sed -n '1s/:.*//p' || true)
    [ -n "$owner" ] && grep -qFx "$owner" <<<"$related" && continue
    check false "$1 names $path, which the package lacks${owner:+ (a file of $owner, which the package does not name)}"
  done < <(grep -oE '(^|[^~A-Za-z0-9_.])/(usr|etc)/([^][ ,;:()"'"'"'*`{}<>]|\{[^}]*\})+' <<<"$2" |
    sed 's|^[^/]||' | while IFS= read -r p; do expand "$p"; done | sort -u)
}
readmes=$(find "$root/$doc" -name 'README*' | sort)
[ -n "$readmes" ] || check false "the package holds no README"
for readme in $readmes; do
  namesexist "${readme#"$root"/}" "$(zcat -f "$readme")"
done
for page in $pages; do
  text=$(zcat "$page" | grep -v '^\.\\"' | sed 's/\\-/-/g; s/\\&//g; s/\\%//g; s/\\e/\\/g')
  short=${page#"$root"/}
  namesexist "$short" "$text"
  while IFS= read -r ref; do
    name=${ref%(*} section=${ref#*(}
    section=${section%)}
    grep -qFx "$name" <<<"$ours" || continue
    check [ -n "$(find "$root/usr/share/man" -path "*/man$section/$name.$section.gz" -print -quit)" ] \
      "$short refers to $name($section), which the package lacks"
  done < <(sed -n 's/^\.BR  *\([a-z0-9_-]*\) (\([0-9]\)).*/\1(\2)/p' <<<"$text" | sort -u)
  check lacks <(grep -oE '(^|[^/])README(\.md)?' <<<"$text") README \
    "$short names a README without its path /$doc/README.md.gz"
done
check [ "$named" -gt 0 ] "no manual page names a file"

# The VS Code extension: a valid manifest naming the language configuration and the grammar it
# holds, the .vsix the same, and the grammar marks the corpus as qmcnv does (vscode-textmate).
# The engine is the one tools/scripts/install-deps.sh installs (tools/editorgen/tests/install-engine.sh).
modules=$src/tools/editorgen/tests/node_modules
[ -d "$modules/vscode-textmate" ] || fail "no TextMate engine in $modules: run tools/scripts/install-deps.sh"
python3 "$src/tools/editorgen/tests/editor_test.py" vscode --extension "$root/usr/share/qm/vscode" \
  --source "$src" --build "$1" --modules "$modules" --work "$tmp/vscode" \
  >"$tmp/vscode.txt" 2>&1 || check false "the VS Code extension: $(tail -n 20 "$tmp/vscode.txt")"

# One version and one year everywhere: each program's --version, every manual page's header,
# the metainfo's release (the same date as the changelog's), the changelog and the copyright.
year=$(dpkg-parsechangelog -l "$src/debian/changelog" -S Date | awk '{ print $4 }')
released=$(date -u -d "$(dpkg-parsechangelog -l "$src/debian/changelog" -S Date)" +%Y-%m-%d)
for b in "$root"/usr/bin/*; do
  check [ "$(run C "$b" --version | head -n 1)" = "$(basename "$b") $version" ] "$(basename "$b") --version"
done
for page in $pages; do
  header=$(zcat "$page" | grep -m1 '^\.TH ')
  check grep -qF "\"$year\" \"qm $version\"" <<<"$header" \
    "${page#"$root"/} says $header, not \"$year\" \"qm $version\""
done
metainfo=$(ls "$root"/usr/share/metainfo/*.xml)
check grep -qF "<release version=\"$version\" date=\"$released\"/>" "$metainfo" \
  "the metainfo's release is not $version of $released"
check [ "$(zcat "$root/$doc/changelog.gz" | head -n 1 | sed 's/.*(\(.*\)).*/\1/')" = "$version" ] \
  "the installed changelog is not of $version"
check grep -qE "^Copyright: ([0-9]+-)?$year The qm makers" "$root/$doc/copyright" "the copyright is not of $year"
for code in Johab UTF-8 CP949; do
  check has "$metainfo" "$code" "the metainfo does not say qmcnv reads $code"
done
appstreamcli validate --no-net "$metainfo" >"$tmp/appstream.txt" 2>&1 &&
  lacks "$tmp/appstream.txt" 'W: ' || check false "appstreamcli validate: $(cat "$tmp/appstream.txt")"

[ "$failures" -eq 0 ] || fail "$failures checks failed"
echo "package test: $(basename "$deb") is lintian-clean, hardened, runs and speaks Korean; its $named named files are there"
grep '^vscode:' "$tmp/vscode.txt"
