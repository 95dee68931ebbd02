#!/usr/bin/env bash
# Measures qmcfg's window under Xvfb: the time from launch to the first presented frame, the
# CPU it uses while it sits in the main menu, and its peak resident memory; and the peak
# resident memory of a headless run that visits every screen.
# Usage: bench/qmcfg_window_measure.sh [BUILD_DIR] [IDLE_SECONDS]
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
idle=${2:-10}
qmcfg=$build/qmcfg
firstframe=$build/qmcfg_firstframe
for p in Xvfb "$qmcfg" "$firstframe"; do
  command -v "$p" >/dev/null || { echo "missing: $p" >&2; exit 1; }
done

work=$(mktemp -d)
trap 'kill ${qpid:-} ${xpid:-} 2>/dev/null || true; rm -rf "$work"' EXIT
mkfifo "$work/fd"
Xvfb -displayfd 5 -screen 0 1280x1024x24 -nolisten tcp 5>"$work/fd" 2>/dev/null &
xpid=$!
read -r display < "$work/fd"
export DISPLAY=:$display
cd "$work"

echo "== start to first presented frame (5 runs)"
for i in 1 2 3 4 5; do
  QMCFG_SCALE=1 "$firstframe" "$(date +%s%N)"
done

echo "== sitting in the main menu for ${idle} s"
QMCFG_SCALE=1 "$qmcfg" &
qpid=$!
sleep 2
cpu0=$(awk '{print $1}' /proc/$qpid/schedstat)
t0=$(date +%s%N)
sleep "$idle"
cpu1=$(awk '{print $1}' /proc/$qpid/schedstat)
t1=$(date +%s%N)
awk -v c=$((cpu1 - cpu0)) -v t=$((t1 - t0)) \
  'BEGIN { printf "CPU: %.2f%% of one core (%.1f ms of CPU in %.1f s)\n", 100 * c / t, c / 1e6, t / 1e9 }'
grep -E 'VmHWM|VmRSS' /proc/$qpid/status | sed 's/^/window: /'
kill $qpid
wait $qpid 2>/dev/null || true
qpid=

echo "== headless run through every screen"
cat > keys.txt <<'KEYS'
"C" "U" "M" "B" Enter Esc "W" "O" Enter Esc "O" "H" Enter Esc Esc "C" Esc
"H" "D:\도움말" Enter "A" "Y"
KEYS
/usr/bin/time -f 'headless: peak resident %M KB, %e s' env QMCFG_FRONTEND=headless \
  QMCFG_KEYS=keys.txt "$qmcfg"
