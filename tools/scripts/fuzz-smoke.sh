#!/usr/bin/env bash
# Short fuzz run of every libFuzzer target under AddressSanitizer and
# UndefinedBehaviorSanitizer, as CI does it. Exits non-zero when a target crashes, hangs
# or breaks one of its checks; the input that did it is left as BUILD_DIR/<target>-crash-*.
#
#   tools/scripts/fuzz-smoke.sh BUILD_DIR [SECONDS]      (SECONDS for all targets, default 60)
#
# A long run of the converter's target, on all cores, keeping what it learns:
#   tools/scripts/fuzz-smoke.sh build-fuzz 1
#   mkdir -p fuzz-corpus/convert
#   build-fuzz/convert_fuzz -jobs=$(nproc) -workers=$(nproc) -max_total_time=14400 \
#       -max_len=70000 -timeout=10 -rss_limit_mb=2048 fuzz-corpus/convert
# (-max_len above 65,520 lets inputs reach the converter's text limit.)
#
# To add a target: append its name to `targets` and give it a seeds_<name> function that
# writes a few seed inputs into the directory it is given.
set -euo pipefail

build=${1:?usage: fuzz-smoke.sh BUILD_DIR [SECONDS]}
total=${2:-60}
root=$(cd "$(dirname "$0")/../.." && pwd)

targets=(convert_fuzz)

# The first byte chooses the options (bit 0 -e, bit 1 -c, bit 2 -v, bit 3 a source file's
# bytes in any of the three codes, bit 4 with -u, bit 5 with -w); the rest is a text.
seeds_convert_fuzz() {
  local dir=$1 n=0 f
  seed() { printf "$1" > "$dir/seed$n"; n=$((n + 1)); }
  seed '\x00'
  seed '\x00만약 가>1 그러면 가기 100\r\n'
  seed '\x01FOR I=1 TO 10: ? A$; "x": NEXT I\r\n'
  seed '\x06?A:?1:A?B:??\r\n'
  seed '\x00REM \x22open\r\n10 PRINT \x22open\r\n'
  seed '\x0110 A\r\n10 B\r\n'
  seed '\x00\x88\x05\xff\xff\x1b!@$\r\n'
  seed '\x0810 인쇄 "안녕": 가 = 1\n20 ? "漢字 ※"\r\n'
  seed '\x09\xef\xbb\xbf10 PRINT A\n10 B\n'
  seed '\x1910 FOR I=1 TO 3: ? "\xc3(": NEXT\n'
  seed '\x0810 \xc0\xce\xbc\xe2 "\xb0\xa1 \x8c\x63": \xb0\xa1 = 1\r\n'
  seed '\x2910 ? "\xa1\xd8 \xa2\xe6 \xc9\xa1"\r\n'
  seed '\x18'
  seed '\x08\xef\xbb\xbf'
  seed '\x0810 \xec\x9d\xb8\xec\x87\x84 "caf\xe9"\n20 \xeb\x81\x9d\n'
  seed '\x0010 \x88\x73 = 1: \x88\x7c! = 2: \xaf\xa5$ = "": GAP = 3: \xb7\xa5\xad\xe1 \x88\x73; \x88\x7c\r\n'
  for f in "$root"/examples/*.bas; do
    { printf '\x00'; cat "$f"; } > "$dir/seed$n"
    n=$((n + 1))
    { printf '\x08'; cat "$f"; } > "$dir/seed$n"
    n=$((n + 1))
  done
  for f in "$root"/examples/*cp949*.bas; do
    [ -e "$f" ] || continue
    { printf '\x28'; cat "$f"; } > "$dir/seed$n"
    n=$((n + 1))
  done
}

mkdir -p "$build"
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DQM_FUZZ=ON -DQM_SANITIZE=ON -DQM_TESTS=OFF -DQM_BENCH=OFF > "$build/configure.log" 2>&1 ||
  { cat "$build/configure.log"; exit 1; }
cmake --build "$build" --target "${targets[@]}" -j"$(nproc)"

seconds=$(( total / ${#targets[@]} ))
[ "$seconds" -ge 1 ] || seconds=1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for target in "${targets[@]}"; do
  corpus="$work/$target"
  mkdir -p "$corpus"
  if declare -F "seeds_$target" > /dev/null; then "seeds_$target" "$corpus"; fi
  # Each seed first in a process of its own: a fault of a first input (a read of memory
  # that an earlier input would have allocated) shows only there.
  echo "replaying the seeds of $target"
  for f in "$corpus"/*; do
    "$build/$target" -artifact_prefix="$build/$target-" "$f" > "$work/replay.log" 2>&1 ||
      { cat "$work/replay.log"; echo "$target fails on $f (kept as $build/$target-seed)"; cp "$f" "$build/$target-seed"; exit 1; }
  done
  echo "fuzzing $target for $seconds s"
  "$build/$target" -max_total_time="$seconds" -max_len=70000 -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$build/$target-" "$corpus"
done
echo "fuzz smoke run: no crash"
