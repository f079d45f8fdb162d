# What the end-to-end scripts share: the game's folder laid out fresh, and
# waiting for windows and for the game to end. Sourced; the script sets pid
# (the game's process) before it waits.

# Lays out a fresh game folder DIR as the build does: the shipped
# configuration files and a copy of the executable (the game reads its files
# beside it), with the built media and font linked.
lay_out_game() {  # lay_out_game DIR TESSALINE CONFIGDIR
  local src
  src=$(dirname "$2")
  cp "$3"/plugins.cfg "$3"/resources.cfg "$3"/ogre.cfg "$2" "$1"/
  ln -s "$src"/media "$1"/media
  ln -s "$src"/fonts "$1"/fonts
  cp "$src"/tessaline.bmp "$1"/
}

# Runs COMMAND until it succeeds, for up to SECONDS of wall time; gives up
# at once when the game ($pid, when set) has ended. A window test waits for
# what it checks rather than for a fixed time, so a loaded machine makes it
# slower, never red.
# The game may end (and the shell reap it) between a try that finds it
# running and the look that finds it gone: the command gets one last try
# after the end, so a check of the ended game itself still passes.
poll_until() {  # poll_until SECONDS COMMAND [ARGS...]
  local limit=$((SECONDS + $1))
  shift
  until "$@"; do
    if [ -n "${pid:-}" ] && ! kill -0 "$pid" 2>/dev/null; then
      "$@"
      return
    fi
    [ "$SECONDS" -lt "$limit" ] || return 1
    sleep 0.1
  done
}

# Runs a check that fails the script (fail) in a subshell, without its
# output: for poll_until, which then repeats it until it passes. The caller
# runs the check once more in the open, so a failure still says what failed.
quietly() { ("$@") >/dev/null 2>&1; }

# Prints the id of the window named exactly $1, if there is one.
window_id() { xdotool search --name "^$1\$" 2>/dev/null | head -1 | grep .; }

# Waits up to $2 seconds for a window named exactly $1; prints its id.
wait_window() { poll_until "$2" window_id "$1"; }

# The game's frames, counted through the window tests' controller hook
# (TESS_TEST_PAD): the game reads the hook's file to its end at the start of
# every frame, before that frame's events. use_frame_hook FILE, before the
# game starts, sets the hook; frames N then waits until the game has begun N
# frames since the call, so that N - 1 were drawn whole: each time a line
# the game passes over goes to the file, and the game's read position in it
# is awaited (its file descriptor's offset in /proc).
use_frame_hook() {  # use_frame_hook FILE
  hook_file=$1 hook_fd=""
  : >"$hook_file"
  export TESS_TEST_PAD="$hook_file"
}
# Whether the game has read the hook's file to its end.
hook_read() {
  local f
  if [ -z "$hook_fd" ]; then
    for f in /proc/"$pid"/fd/*; do
      [ "$(readlink "$f")" = "$hook_file" ] && hook_fd=${f##*/} && break
    done
    [ -n "$hook_fd" ] || return 1
  fi
  [ "$(awk '$1 == "pos:" {print $2}' "/proc/$pid/fdinfo/$hook_fd" 2>/dev/null)" = "$(stat -c %s "$hook_file")" ]
}
# Waits (up to 30 s) until the game has read the hook's file to its end:
# a frame has begun since the last line went in.
hook_taken() {
  local limit=$((SECONDS + 30))
  until hook_read; do
    kill -0 "$pid" 2>/dev/null && [ "$SECONDS" -lt "$limit" ] || return 1
    sleep 0.005
  done
}
frames() {  # frames N
  local i
  for ((i = 0; i < $1; i++)); do
    echo frame >>"$hook_file"
    hook_taken || return 1
  done
}

# Waits up to $1 seconds for the game to end; sets status.
game_ended() { ! kill -0 "$pid" 2>/dev/null; }
wait_exit() {
  poll_until "$1" game_ended || return 1
  wait "$pid"
  status=$?
  pid=""
}

# Whether the window named $1 shows a drawn picture, not just a cleared
# one: some colours, and some pixels off the background. Keeps the picture
# in FILE when given. (Needs shot, the window-picture tool.)
window_drawn() {  # window_drawn NAME [FILE]
  local colours share
  read -r colours share < <("$shot" "$1" ${2:+"$2"} 2>/dev/null) || return 1
  [ -n "${share:-}" ] && awk "BEGIN{exit !($colours >= 8 && $share > 0.002)}"
}

# The settings dialog's buttons, from its top-left corner.
DIALOG_ACCEPT="446 353"
DIALOG_CANCEL="376 353"

# Clicks the dialog's button at (dx, dy) from its top-left corner.
click_dialog() {
  local id X Y
  id=$(wait_window "Rendering Settings" 30) || fail "no settings dialog"
  eval "$(xdotool getwindowgeometry --shell "$id")"
  # Clicks before the dialog has drawn itself can miss its buttons.
  poll_until 30 window_drawn "Rendering Settings" || fail "the settings dialog was never drawn"
  xdotool mousemove $((X + $1)) $((Y + $2)) click 1
}

# The line the game prints when the machine has no sound device.
NO_SOUND_LINE='Tessaline: no sound device; playing without sound.'

# The game's output FILE holds nothing from the sound libraries, and at most
# the one line the game prints when the machine has no sound device.
check_sound_output() {  # check_sound_output FILE
  if grep -q '^ALSA lib\|^AL lib' "$1"; then
    fail "the sound libraries printed: $(grep -m1 '^ALSA lib\|^AL lib' "$1")"
  fi
  [ "$(grep -c 'sound' "$1")" -le 1 ] || fail "more than one line about sound"
  if grep -q 'sound' "$1"; then
    grep -qxF "$NO_SOUND_LINE" "$1" || fail "unexpected line: $(grep -m1 sound "$1")"
  fi
}

# Makes sure the display's screen holds a window of WIDTH x HEIGHT: when
# $DISPLAY's screen is smaller, starts a private X server with a screen
# large enough and points DISPLAY at it (a window that reaches past the
# screen's edge cannot be read back). Sets private_xvfb to its process, for
# the script's clean-up to end.
screen_for_window() {  # screen_for_window WIDTH HEIGHT DIR
  local size w h fifo n
  size=$(xdpyinfo 2>/dev/null | awk '/dimensions:/ {print $2}')
  w=${size%x*} h=${size#*x}
  if [ -n "$size" ] && [ "$w" -ge "$1" ] && [ "$h" -ge "$2" ]; then return 0; fi
  fifo="$3/displayfd"
  mkfifo "$fifo" || return 1
  Xvfb -displayfd 3 -screen 0 "$(($1 + 200))x$(($2 + 200))x24" -nolisten tcp -noreset 3>"$fifo" >/dev/null 2>&1 &
  private_xvfb=$!
  read -r -t 30 n <"$fifo" || return 1
  export DISPLAY=":$n"
}
