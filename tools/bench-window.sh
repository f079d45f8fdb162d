#!/usr/bin/env bash
# Window benchmark (not a test): the whole program as a player runs it, in
# its real 800 x 600 window at its own 60 fps cap, under a private Xvfb with
# Mesa's software renderer, on two cores. Accepts the settings dialog,
# starts a game from the menu, holds Space and Left (XTEST, as a keyboard
# does) and, after WARMUP seconds of play, measures MEASURE seconds: the process's
# CPU time per frame (every thread), frames a second, the intervals between
# presented frames (percentiles, the share beyond 1.5x or below 0.5x their
# median, the share over 25 ms), how evenly the camera advances from frame
# to frame (coefficient of variation, the share beyond 1.5x or below 0.5x
# the median advance) and the resident memory.
#   tools/bench-window.sh [RUNS [RUN_DIR...]]   (default 3 runs of build/run)
# Several RUN_DIRs (the run/ folder of any build of the game, also an old
# one) are played in turn, run after run, so a busy machine weighs on each
# alike; a summary gives each one's minimum and median.
# WARMUP (default 8) and MEASURE (default 25) seconds in the environment; the
# display is BENCH_DISPLAY, else the first free one from :90; the cores
# BENCH_CPUS (default 0,1). On a machine busy with other work a frame's
# evenness is the scheduler's as much as the game's: BENCH_RUN="chrt -r 10"
# runs the game and its Xvfb at a real-time priority, nearer a quiet machine.
# The frames are noted from outside the game (tests/bench/frameLog.cpp,
# preloaded), so every build is measured the same way.
# Beside the game, on a core it does not use (BENCH_PROBE_CPU, default the
# last), a probe that only sleeps (tests/bench/wake_probe) notes when the
# machine itself held it up more than 10 ms; each run then tells how many of
# its frames over 25 ms fell in such a stall of the machine, which no change
# to the game can remove (on a virtual machine, the host not running it).
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-3}
shift || true
[ $# -gt 0 ] || set -- build/run
framelog=$PWD/build/tests/bench/libframe_log.so
probe=$PWD/build/tests/bench/wake_probe
probe_cpu=${BENCH_PROBE_CPU:-$(($(nproc) - 1))}
# Real-time when allowed, so only the machine, not its other work, holds
# the probe up.
probe_run=""
chrt -r 10 true 2>/dev/null && probe_run="chrt -r 10"
[ -f "$framelog" ] || { echo "build first: bash tools/build.sh"; exit 1; }
dirs=()
for d in "$@"; do
  [ -x "$d/tessaline" ] || { echo "no game in $d"; exit 1; }
  dirs+=("$(cd "$d" && pwd)")
done
warmup=${WARMUP:-8}
measure=${MEASURE:-25}

display=${BENCH_DISPLAY:-}
if [ -z "$display" ]; then
  for n in $(seq 90 200); do
    [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] || { display=:$n; break; }
  done
fi
${BENCH_RUN:-} Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp -noreset >/dev/null 2>&1 &
xvfb=$!
work=$(mktemp -d /tmp/tessaline-bench.XXXXXX)
pid=""
cleanup() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null
  xdotool keyup space Left 2>/dev/null || true
  kill "$xvfb" 2>/dev/null
  [ -n "${KEEP:-}" ] && echo "kept $work" >&2 || rm -rf "$work"
}
trap cleanup EXIT
export DISPLAY=$display
for _ in $(seq 1 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done

# until_true SECONDS COMMAND...: polls COMMAND, giving up after SECONDS or
# when the game has ended.
until_true() {
  local limit=$((SECONDS + $1))
  shift
  until "$@"; do
    kill -0 "$pid" 2>/dev/null && [ "$SECONDS" -lt "$limit" ] || return 1
    sleep 0.2
  done
}
window() { xdotool search --name "^$1\$" 2>/dev/null | head -1 | grep .; }
gone() { ! window "Rendering Settings" >/dev/null; }
frames() { [ -f "$1" ] && wc -l <"$1" || echo 0; }
drawing() { [ "$(frames "$1")" -gt 30 ]; }
camera() { tail -1 "$1" | cut -d' ' -f6-8; }
left_menu() { [ "$(camera "$1")" != "$2" ]; }

# play DIR LOG: one game; leaves the frame log in LOG and prints the
# measured frames' first and last line numbers and the resident memory.
play() {
  local run=$work/game X Y WIDTH HEIGHT SCREEN dialog wid menu first last rss prober
  rm -rf "$run" && mkdir "$run"
  cp "$1"/plugins.cfg "$1"/resources.cfg "$1"/ogre.cfg "$1"/tessaline "$run"/
  [ -f "$1"/tessaline.bmp ] && cp "$1"/tessaline.bmp "$run"/
  ln -s "$1"/media "$run"/media
  ln -s "$1"/fonts "$run"/fonts
  (cd "$run" && FRAME_LOG=$2 LD_PRELOAD=$framelog LIBGL_ALWAYS_SOFTWARE=1 GALLIUM_DRIVER=llvmpipe \
    exec ${BENCH_RUN:-} taskset -c "${BENCH_CPUS:-0,1}" ./tessaline) >"$run/out.txt" 2>&1 &
  pid=$!
  until_true 60 window "Rendering Settings" >/dev/null || { echo "no settings dialog" >&2; return 1; }
  dialog=$(window "Rendering Settings")
  # Clicks until the dialog takes one (one before it has drawn is lost).
  eval "$(xdotool getwindowgeometry --shell "$dialog")"
  for _ in $(seq 1 60); do
    xdotool mousemove $((X + 446)) $((Y + 353)) click 1
    sleep 0.5
    gone && break
  done
  until_true 60 window Tessaline >/dev/null || { echo "no game window" >&2; return 1; }
  wid=$(window Tessaline)
  eval "$(xdotool getwindowgeometry --shell "$wid")"
  # No window manager: the pointer over the window and the keyboard's focus
  # on it (the dialog's window took it and left none).
  xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2))
  xdotool windowfocus --sync "$wid"
  until_true 60 drawing "$2" || { echo "the menu was never drawn" >&2; return 1; }
  sleep 1
  # Return on the menu's "Play", until the camera moves to the play screen.
  menu=$(camera "$2")
  for _ in 1 2 3 4 5; do
    xdotool key Return
    until_true 5 left_menu "$2" "$menu" && break
  done
  left_menu "$2" "$menu" || { echo "the game never left the menu" >&2; return 1; }
  xdotool keydown space Left
  sleep "$warmup"
  first=$(frames "$2")
  prober=""
  if [ -x "$probe" ]; then
    $probe_run taskset -c "$probe_cpu" "$probe" "$measure" "$2.probe" &
    prober=$!
  fi
  sleep "$measure"
  [ -z "$prober" ] || wait "$prober" || true
  last=$(frames "$2")
  rss=$(awk '/^VmRSS/ {print $2}' "/proc/$pid/status")
  xdotool keyup space Left
  kill "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null || true
  pid=""
  echo "$first $last $rss"
}

# stats LOG FIRST LAST RSS: one result line.
stats() {
  local body=$work/body
  sed -n "$2,$3p" "$1" >"$body"
  # The intervals, sorted, and the camera's advances, sorted.
  awk 'NR > 1 {print ($1 - t) / 1e6} {t = $1}' "$body" | sort -g >"$work/intervals"
  awk '$6 != "-" && c {dx = $6 - x; dy = $7 - y; dz = $8 - z; print sqrt(dx * dx + dy * dy + dz * dz)}
       {c = $6 != "-"; x = $6; y = $7; z = $8}' "$body" | sort -g >"$work/advances"
  # CPU per frame, frames a second, draws and triangles per frame.
  local whole
  whole=$(awk 'NR == 1 {c = $2; t = $1} NR > 1 {d += $3; tr += $4}
    END {n = NR - 1; printf "%.4f %.3f %.1f %.0f", ($2 - c) / 1e6 / n, n / (($1 - t) / 1e9), d / n, tr / n}' "$body")
  awk -v rss="$4" -v whole="$whole" '
    FNR == 1 {file++}
    file == 1 {iv[++ni] = $1; is += $1; iss += $1 * $1}
    file == 2 {ad[++na] = $1; as += $1; ass += $1 * $1}
    function pct(a, n, p) {return a[int(p * (n - 1)) + 1]}
    function cv(s, ss, n,  m) {m = s / n; return n > 1 && m > 0 ? sqrt((ss - n * m * m) / (n - 1)) / m : 0}
    function off(a, n,  i, m, k) {m = pct(a, n, 0.5); k = 0; for (i = 1; i <= n; i++) if (a[i] > 1.5 * m || a[i] < 0.5 * m) k++; return 100 * k / n}
    END {
      split(whole, w, " ")
      over = 0; for (i = 1; i <= ni; i++) if (iv[i] > 25) over++
      printf "%6.2f %6.1f | %5.1f %5.1f %5.1f %5.1f %6.1f %6.3f %5.2f %5.2f | %6.3f %5.2f | %5.1f %5.0f | %4.0f\n",
        w[1], w[2], pct(iv, ni, 0.1), pct(iv, ni, 0.5), pct(iv, ni, 0.9), pct(iv, ni, 0.99), iv[ni],
        cv(is, iss, ni), off(iv, ni), 100 * over / ni,
        na ? cv(as, ass, na) : -1, na ? off(ad, na) : -1, w[3], w[4], rss / 1024
      if (na && pct(ad, na, 0.5) == 0) print "  (the camera stood: the held Left was lost)"
    }' "$work/intervals" "$work/advances"
}

# machine LOG FIRST LAST PROBE: how many of the measured frames over 25 ms
# fell in a stall the probe saw too.
machine() {
  sed -n "$2,$3p" "$1" | awk -v probe="$4" -v cpu="$probe_cpu" '
    BEGIN {while ((getline line < probe) > 0) {split(line, p, " "); s[++n] = p[1]; e[n] = p[2]}}
    NR > 1 && $1 - t > 25e6 {
      long++
      for (i = 1; i <= n; i++) if (s[i] < $1 && e[i] > t) {held++; break}
    }
    {t = $1}
    END {printf "%30s machine: %d stalls over 10 ms seen by a sleeping probe on core %s; %d of the %d frames over 25 ms fall in one\n", "", n, cpu, held, long}'
}

echo "display $display, cores ${BENCH_CPUS:-0,1}, $runs runs, ${warmup} s of play then ${measure} s measured, Space and Left held"
echo "                               cpu/frame  fps | frame interval ms: p10  p50   p90   p99    max     cv  off%  >25% | camera cv off% | draws  tris | RSS MB"
results=$work/results
: >"$results"
for r in $(seq 1 "$runs"); do
  for i in "${!dirs[@]}"; do
    log=$work/frames-$r-$i.log
    if read -r first last rss < <(play "${dirs[$i]}" "$log"); then
      line=$(stats "$log" "$first" "$last" "$rss")
      printf '%-30s %s\n' "${dirs[$i]: -30}" "$line"
      echo "$i $line" >>"$results"
      if [ -f "$log.probe" ]; then machine "$log" "$first" "$last" "$log.probe"; fi
    else
      echo "${dirs[$i]}: run $r failed" >&2
    fi
  done
done
echo "summary (min / median over runs)"
for i in "${!dirs[@]}"; do
  for col in 2 3 6 11 12 14; do
    awk -v i="$i" -v col="$col" '$1 == i {print $col}' "$results" | sort -g |
      awk '{a[NR] = $1} END {if (NR) printf "%s/%s ", a[1], a[int((NR + 1) / 2)]}'
  done | awk -v d="${dirs[$i]}" '{printf "%s: cpu/frame ms %s  fps %s  p50 interval %s  off-median %% %s  >25 ms %% %s  camera cv %s\n", d, $1, $2, $3, $4, $5, $6}'
done
