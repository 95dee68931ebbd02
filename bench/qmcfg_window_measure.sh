#!/usr/bin/env bash
# Measures qmcfg's window under Xvfb against the floor of a minimal SDL2 window of each kind
# (qmcfg_sdlfloor: a GL renderer, and the software framebuffer), in one run:
#   - first frame: from the launch to the first presented frame (median of 5 runs);
#   - peak resident memory (VmHWM) while the window sits;
#   - CPU (share of one core) and wake-ups (voluntary plus involuntary context switches a
#     second), counted over every thread of the process, in the main menu; for qmcfg also
#     with the help-directory editor open (cursor blinking) and the colour picker open
#     (spinner turning), and the picker again in a window switched to the whole of a
#     1920x1080 screen (F11), where every frame is scaled smoothly.
# Usage: bench/qmcfg_window_measure.sh [BUILD_DIR] [SECONDS] [SCALE]
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
seconds=${2:-10}
scale=${3:-1}
qmcfg=$build/qmcfg
for p in Xvfb openbox xdotool "$qmcfg" "$build/qmcfg_firstframe" "$build/qmcfg_sdlfloor" "$build/qmcfg_xdrive"; do
  command -v "$p" >/dev/null || { echo "missing: $p" >&2; exit 1; }
done

work=$(mktemp -d)
pids=()
trap 'kill ${pids[@]+"${pids[@]}"} 2>/dev/null || true; wait; rm -rf "$work"' EXIT
mkfifo "$work/fd"
# -noreset: each program measured is the server's only client, and a server that reset itself
# whenever the last one left could refuse the next one while it does.
Xvfb -displayfd 5 -screen 0 2048x1600x24 -nolisten tcp -noreset 5>"$work/fd" 2>/dev/null &
pids+=($!)
read -r display < "$work/fd"
export DISPLAY=:$display QMCFG_SCALE=$scale
mkdir "$work/QM"
cd "$work/QM"
export QMCFG_DOS_ROOT=$work
# No session bus: each SDL program would otherwise autolaunch a dbus-launch that outlives it.
export DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent/qmcfg-bench-bus

median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

firstframe() {  # command... -> median ms
  for _ in 1 2 3 4 5; do
    "$@" "$(date +%s%N)" | awk '{ print $4 }'
  done | median
}

# CPU nanoseconds and context switches of every thread of a process, summed.
usage() {
  local cpu=0 switches=0 t
  for t in /proc/"$1"/task/*; do
    cpu=$((cpu + $(awk '{ print $1 }' "$t/schedstat" 2>/dev/null || echo 0)))
    switches=$((switches + $(awk '/ctxt_switches/ { s += $2 } END { print s + 0 }' \
      "$t/status" 2>/dev/null || echo 0)))
  done
  echo "$cpu $switches"
}

# Watches a running process for $seconds: "cpu_percent wakeups_per_s".
watch() {
  local u0 u1 t0 t1
  u0=$(usage "$1"); t0=$(date +%s%N)
  sleep "$seconds"
  u1=$(usage "$1"); t1=$(date +%s%N)
  echo "$u0 $u1 $t0 $t1" | awk '{ t = $6 - $5; printf "%.2f %.1f\n", 100 * ($3 - $1) / t, ($4 - $2) * 1e9 / t }'
}

peak() { awk '/VmHWM/ { printf "%.1f\n", $2 / 1024 }' /proc/"$1"/status; }

# Starts a program, lets it settle (or drives it somewhere), and measures it sitting there.
measure() {  # name "xdrive commands" command...
  local name=$1 drive=$2 pid
  shift 2
  "$@" >/dev/null 2>&1 &
  pid=$!
  pids+=($pid)
  # shellcheck disable=SC2086
  if [ -n "$drive" ] && ! "$build/qmcfg_xdrive" $drive; then
    kill $pid
    wait $pid 2>/dev/null || true
    echo "$name: the window did not get ready" >&2
    return 1
  fi
  sleep 1
  read -r cpu wake < <(watch $pid)
  echo "$name $cpu $wake $(peak $pid)"
  kill $pid
  wait $pid 2>/dev/null || true
}

echo "scale $scale, ${seconds} s a measure, display :$display"
ff_qmcfg=$(firstframe "$build/qmcfg_firstframe")
ff_gl=$(firstframe "$build/qmcfg_sdlfloor" gl "$scale" --first-frame)
ff_sw=$(firstframe "$build/qmcfg_sdlfloor" software "$scale" --first-frame)

read -r _ menu_cpu menu_wake menu_rss < <(measure menu "window qmcfg" "$qmcfg")
read -r _ edit_cpu edit_wake _ < <(measure editor "window qmcfg key h" "$qmcfg")
read -r _ pick_cpu pick_wake pick_rss < <(measure picker "window qmcfg key c key u key m key b" "$qmcfg")
# The whole of a 1920x1080 screen, on a server of its own with a window manager (which is
# what makes a window fullscreen).
mkfifo "$work/fd2"
Xvfb -displayfd 6 -screen 0 1920x1080x24 -nolisten tcp -noreset 6>"$work/fd2" 2>/dev/null &
pids+=($!)
read -r display2 < "$work/fd2"
DISPLAY=:$display2 openbox --sm-disable >/dev/null 2>&1 &
pids+=($!)
until DISPLAY=:$display2 xdotool get_num_desktops >/dev/null 2>&1; do sleep 0.1; done
read -r _ full_cpu full_wake _ < <(DISPLAY=:$display2 measure fullscreen \
  "window qmcfg key F11 key c key u key m key b" "$qmcfg")
read -r _ gl_cpu gl_wake gl_rss < <(measure floor-gl "window qmcfg_sdlfloor" "$build/qmcfg_sdlfloor" gl "$scale")
read -r _ sw_cpu sw_wake sw_rss < <(measure floor-sw "window qmcfg_sdlfloor" "$build/qmcfg_sdlfloor" software "$scale")
rss=$(printf '%s\n%s\n' "$menu_rss" "$pick_rss" | sort -n | tail -1)

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.2f", a / b; else print "-" }'; }
printf '\n%-34s %10s %10s %10s %12s\n' measure qmcfg "GL floor" "SW floor" "qmcfg/SW"
printf '%-34s %10s %10s %10s %12s\n' "first frame (ms, median of 5)" "$ff_qmcfg" "$ff_gl" "$ff_sw" \
  "$(ratio "$ff_qmcfg" "$ff_sw")"
printf '%-34s %10s %10s %10s %12s\n' "peak resident memory (MB)" "$rss" "$gl_rss" "$sw_rss" \
  "$(ratio "$rss" "$sw_rss")"
printf '%-34s %10s %10s %10s\n' "main menu: CPU (% of a core)" "$menu_cpu" "$gl_cpu" "$sw_cpu"
printf '%-34s %10s %10s %10s\n' "main menu: wake-ups a second" "$menu_wake" "$gl_wake" "$sw_wake"
printf '%-34s %10s\n' "editor open: CPU (% of a core)" "$edit_cpu"
printf '%-34s %10s\n' "editor open: wake-ups a second" "$edit_wake"
printf '%-34s %10s\n' "picker open: CPU (% of a core)" "$pick_cpu"
printf '%-34s %10s\n' "picker open: wake-ups a second" "$pick_wake"
printf '%-34s %10s\n' "picker, 1920x1080 full: CPU (%)" "$full_cpu"
printf '%-34s %10s\n' "picker, 1920x1080 full: wake-ups/s" "$full_wake"

echo
printf '"C" "U" "M" "B" Enter Esc "W" "O" Enter Esc "O" "H" Enter Esc Esc "C" Esc\n"H" "D:\\도움말" Enter "A" "Y"\n' > keys.txt
/usr/bin/time -f 'headless run through every screen: peak resident %M KB, %e s' env \
  QMCFG_FRONTEND=headless QMCFG_KEYS=keys.txt "$qmcfg"
