#!/usr/bin/env bash
# Start-up benchmark (not a test): time from launch to the first drawn menu
# frame with the settings dialog's own wait left out, and the resident memory
# at the menu. Runs the built game under a private Xvfb on a free display,
# RUNS times.
#   tools/bench-startup.sh [RUNS]
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-5}
game=$PWD/build/run/tessaline
shot=$PWD/build/tests/e2e/windowshot
[ -x "$game" ] && [ -x "$shot" ] || { echo "build first: bash tools/build.sh"; exit 1; }

work=$(mktemp -d)
xvfb=
pid=
cleanup() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# Xvfb picks a display no other server holds and writes its number to fd 3.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$work/display" 2>"$work/xvfb.log" &
xvfb=$!
for _ in $(seq 1 100); do
  [ -s "$work/display" ] && break
  kill -0 "$xvfb" 2>/dev/null || break
  sleep 0.1
done
if [ ! -s "$work/display" ]; then
  echo "bench-startup: Xvfb did not start; its output:" >&2
  cat "$work/xvfb.log" >&2
  exit 1
fi
export DISPLAY=:$(head -1 "$work/display")
now() { date +%s%N; }
# How long the dialog may take to come before the run is given up.
dialog_wait_ms=60000

for run in $(seq 1 "$runs"); do
  (cd build/run && exec ./tessaline) >"$work/game.log" 2>&1 &
  pid=$!
  t0=$(now)
  until id=$(xdotool search --name '^Rendering Settings$' 2>/dev/null | head -1) && [ -n "$id" ]; do
    if ! kill -0 "$pid" 2>/dev/null; then
      echo "bench-startup: the game ended before its settings dialog came; its output:" >&2
      cat "$work/game.log" >&2
      exit 1
    fi
    if [ $(( ($(now) - t0) / 1000000 )) -ge $dialog_wait_ms ]; then
      echo "bench-startup: no settings dialog within $((dialog_wait_ms / 1000)) s on $DISPLAY; giving up." >&2
      exit 1
    fi
    sleep 0.01
  done
  t1=$(now)
  eval "$(xdotool getwindowgeometry --shell "$id")"
  sleep 0.3
  xdotool mousemove $((X + 446)) $((Y + 353)) click 1
  t2=$(now)
  until out=$("$shot" Tessaline 2>/dev/null) && awk -v o="$out" 'BEGIN{split(o,a," "); exit !(a[1] >= 8 && a[2] > 0.002)}'; do
    if ! kill -0 "$pid" 2>/dev/null; then
      echo "bench-startup: the game ended before its menu was drawn; its output:" >&2
      cat "$work/game.log" >&2
      exit 1
    fi
    sleep 0.01
  done
  t3=$(now)
  rss=$(awk '/VmRSS/{print $2}' /proc/$pid/status)
  ms=$(( ((t1 - t0) + (t3 - t2)) / 1000000 ))
  echo "run $run: start-up ${ms} ms (to dialog $(( (t1 - t0) / 1000000 )) ms, dialog to menu $(( (t3 - t2) / 1000000 )) ms), resident memory at the menu $((rss / 1024)) MiB"
  xdotool key --window "$(xdotool search --name '^Tessaline$' | head -1)" Escape 2>/dev/null || true
  wait $pid || true
  pid=
done
