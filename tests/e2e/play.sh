#!/usr/bin/env bash
# Plays the game's play screen on $DISPLAY as a player would: keys through
# xdotool with the pointer over the window, and what the window shows read
# back from screenshots.
#   play.sh SCENARIO TESSALINE WINDOWSHOT PPMLIT CONFIGDIR
# Scenarios: keys (play, steer and shoot, pause and resume, Escape back to
# the menu), held_keys (held keys while stray releases come), let_go_outside
# (a key let go with the focus elsewhere), french_layout (the turn keys on a
# layout where '.' takes Shift), double_tap (P pressed twice 8 ms apart,
# again and again), second_group (the turn key of a layout's second group),
# whole_game (a whole game to the end screen
# and back), high_score (a game whose score makes the table, and a name
# typed into it), held_into_name (a turn key held as the game is lost types
# nothing into the name; a name typed after is kept as typed),
# return_at_once (Return on the end screen keeps the score under the login
# name), and the game in time with its music, heard through a real
# sound device (OpenAL's wave writer, which writes the mix to a file as it
# plays): music_missing (no music file), music_short (music that ends 25 s
# into the song), stopped_whole (the whole program stopped 20 s and
# continued) and stopped_without_music (the same with no music file);
# pad (a virtual game controller plays: A on "Play", the D-pad's left, Start
# to pause and resume, a pull-out pausing, Back to the menu) and
# pad_mappings (a gamecontrollerdb.txt beside the settings that swaps the
# controller's A and Start).
set -u
scenario=$1 game=$2 shot=$3 region=$4 config=$5
[ -n "${DISPLAY:-}" ] || { echo "no DISPLAY: skipped"; exit 77; }

. "$(dirname "$0")/lib.sh"
run=$(mktemp -d /tmp/tessaline-play.XXXXXX)
lay_out_game "$run" "$game" "$config"
wavlevel="$(dirname "$shot")/wavlevel"
xkeys="$(dirname "$shot")/xkeys"
ppmregion="$(dirname "$shot")/ppmregion"
pid=""
cleanup() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null
  # The display is shared with the window tests that come next: no key
  # stays held, and the layout a scenario chose goes back.
  xdotool keyup Left Right comma period semicolon space Shift_L Escape Return p 2>/dev/null
  [ -n "${held_key:-}" ] && "$xkeys" up "$held_key"
  for k in ${unrepeated:-}; do "$xkeys" repeat "$k" 1; done
  [ -n "${saved_layout:-}" ] && { "$xkeys" group 0; setxkbmap $saved_layout; }
  [ -n "${KEEP_SHOTS:-}" ] && { echo "screenshots kept in $run"; return; }
  rm -rf "$run"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*"
  echo "--- game output"; grep -v 'XGetInputFocus' "$run/out.txt" 2>/dev/null | tail -20
  exit 1
}

# Screenshot NAME; sets the file to $run/NAME.ppm.
snap() { "$shot" Tessaline "$run/$1.ppm" >/dev/null 2>&1 || fail "no screenshot $1"; }
# lit NAME X0 Y0 X1 Y1: prints the lit pixels of the rectangle.
# (The bullets are dim: anything above the clear colour counts.)
# lit NAME X0 Y0 X1 Y1 [THRESHOLD]: the same above another threshold.
lit() { "$region" "$run/$1.ppm" "$2" "$3" "$4" "$5" "${6:-12}" | cut -d' ' -f1; }
# measure NAME X0 Y0 X1 Y1: "count meanx meany"
measure() { "$region" "$run/$1.ppm" "$2" "$3" "$4" "$5" 12; }

# Rectangles of the 800 x 600 window: the lives and progress texts, the
# pause text (also where the end screen's line stands, short of the score at
# the top right), the score, the scene below.
HUD_LIVES="20 20 60 60"
HUD_PROGRESS="65 20 140 60"
TOP_MIDDLE="335 20 640 60"
HUD_SCORE="660 20 780 60"
SCENE="0 70 800 600"
# Where the ship stands when a game starts: at the bottom of the tube, just
# ahead of the camera.
SHIP_AT_START="300 460 500 560"
MENU_PLAY="340 240 460 290"

# A tap through the keyboard (XTEST), the pointer over the window: sent with
# --window, the release of a key that ends the game would find the window
# gone and go to it as a sent event, and the server would hold the key on
# for the games that come next on the display.
key() { xdotool key "$@" 2>/dev/null; }
# Held as a keyboard holds a key: the X server holds it and sends it to the
# window with the focus. (A tap, as `key` sends, counts for a frame however
# short it is.)
down() { xdotool keydown "$1" 2>/dev/null; }
up() { xdotool keyup "$1" 2>/dev/null; }

case "$scenario" in
music_*|stopped_*)
  printf '[general]\ndrivers = wave\n[wave]\nfile = %s\n' "$run/out.wav" >"$run/alsoft.conf"
  export ALSOFT_CONF="$run/alsoft.conf"
  ;;
esac
case "$scenario" in
music_missing|music_short|stopped_without_music)
  # The game's own media but its music: none, or its first 25 s.
  rm "$run/media" && mkdir "$run/media"
  for f in "$(dirname "$game")"/media/*; do
    [ "${f##*/}" = Kestor.mp3 ] || ln -s "$f" "$run/media/"
  done
  if [ "$scenario" = music_short ]; then
    sox "$(dirname "$game")/media/Kestor.mp3" "$run/media/Kestor.mp3" trim 0 25 2>/dev/null ||
      fail "cannot cut the music"
  fi
  ;;
esac

# The game works a virtual controller by the lines of this file, a hook only
# the window tests set; every scenario counts the game's frames by it.
use_frame_hook "$run/pad.txt"
case "$scenario" in
pad|pad_mappings)
  # pad LINE: one line to the game's virtual controller, waited for until
  # the game has read it. SDL reads the controller's state when the game
  # pumps its events, once a frame, after the game reads the file: a
  # button is held until the picture shows what it did, then let go.
  pad() { echo "$*" >>"$hook_file"; hook_taken || fail "the game never read '$*'"; }
  # press BUTTON CHECK NAME: holds BUTTON until picture NAME passes CHECK.
  # A letgo and a hold of one button read in one frame are no press: the
  # letgo is read, and a frame more begun, before anything comes after it.
  press() {
    pad hold "$1"
    poll_until 30 "$2" "$3"
    local ok=$?
    pad letgo "$1"
    frames 1 || fail "no frame after letting go of $1"
    return $ok
  }
  ;;
esac
if [ "$scenario" = pad_mappings ]; then
  # The build tree's settings folder is the game's own. The controller's
  # raw button 0, which SDL's own mapping takes for A, is Start here, and
  # raw button 6 A.
  guid=$("$(dirname "$shot")/padguid") || fail "no GUID of the virtual controller"
  printf '%s,Swapped pad,a:b6,b:b1,x:b2,y:b3,back:b4,guide:b5,start:b0,leftshoulder:b9,rightshoulder:b10,dpup:b11,dpdown:b12,dpleft:b13,dpright:b14,leftx:a0,lefty:a1,platform:Linux,\n' \
    "$guid" >"$run/gamecontrollerdb.txt"
fi

(cd "$run" && exec ./tessaline) >"$run/out.txt" 2>&1 &
pid=$!

# Accepts the settings dialog, waits for the menu and puts the pointer over
# the window (keyboard focus follows it).
reach_menu() {
  local X Y
  click_dialog $DIALOG_ACCEPT
  wid=$(wait_window "Tessaline" 30) || fail "no game window"
  eval "$(xdotool getwindowgeometry --shell "$wid")"
  xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2))
  wait_for menu "$MENU_PLAY" 20 || fail "menu never drawn"
}

# Whether picture NAME, taken now, shows more than LIT pixels above
# THRESHOLD in the rectangle.
shows_lit() {  # shows_lit NAME RECT LIT [THRESHOLD]
  snap "$1"
  [ "$(lit "$1" $2 ${4:-})" -gt "$3" ]
}
# Until the rectangle shows something.
wait_for() {  # wait_for NAME RECT SECONDS [LIT PIXELS, default 20 [THRESHOLD]]
  poll_until "$3" shows_lit "$1" "$2" "${4:-20}" ${5:-}
}

start_play() {
  key Return
  play_shown
}
# The play screen's first pictures: its texts and the ship.
play_shown() {
  # The head-up texts are bright; the menu's last frame, still in the
  # window for a moment, is dim there.
  wait_for hud "$HUD_LIVES" 20 20 100 || fail "the lives text never showed"
  # The texts' colour, to tell them from the scenery that may pass behind.
  text_colour=$("$region" --dominant "$run/hud.ppm" $HUD_LIVES 100) || fail "no colour of the texts"
  [ "$(lit hud $HUD_PROGRESS 100)" -gt 20 ] || fail "no progress text"
  [ "$(text hud $TOP_MIDDLE)" -lt 5 ] || fail "something shows where (P)ause belongs before pausing"
  [ "$(text hud $HUD_SCORE)" -gt 20 ] || fail "no score at the top right"
  echo "play: head-up texts drawn"
  wait_for ship "$SHIP_AT_START" 10 200 || fail "no ship drawn at the bottom of the tube"
  # The ship's commonest colour, to find it again wherever it goes (the
  # colours change on the song's notes only later).
  ship_colour=$("$region" --dominant "$run/ship.ppm" $SHIP_AT_START 12) || fail "no colour of the ship"
  echo "play: the ship drawn, mostly in $ship_colour"
}
# The ship rises into place in its first second of play (from 0.05 below
# its place at 0.05 a second), when steering is ignored by design: from the
# start of play, a second of song time and a few frames pass before a turn
# is asked for.
ship_risen() { plays 1.05 3; }
# bright NAME X0 Y0 X1 Y1: the pixels bright enough for text (the scenery's
# shading stays darker in most places).
bright() { "$region" "$run/$1.ppm" "$2" "$3" "$4" "$5" 100 | cut -d' ' -f1; }
# text NAME X0 Y0 X1 Y1: the pixels of the texts' colour in the rectangle.
text() { "$region" "$run/$1.ppm" "$2" "$3" "$4" "$5" 12 $text_colour | cut -d' ' -f1; }
# ship_x NAME: the mean x of the ship's colour on picture NAME.
ship_x() { "$region" "$run/$1.ppm" $SCENE 12 $ship_colour | cut -d' ' -f2; }

# Pictures of the game running and paused, told apart by the (P)ause text;
# resume and pause press P and wait for the picture NAME that shows it.
running() { snap "$1"; [ "$(text "$1" $TOP_MIDDLE)" -lt 5 ]; }
paused() { snap "$1"; [ "$(text "$1" $TOP_MIDDLE)" -gt 20 ]; }
resume() { key p; poll_until 30 running "$1" || fail "the game did not resume on P"; }
pause() { key p; poll_until 30 paused "$1" || fail "no (P)ause text while paused"; }

# ship_angle NAME: sets angle to where the ship stands round the tube on
# picture NAME, in degrees clockwise from the bottom. The camera follows the
# ship round the tube's axis, which stays at the window's centre.
ship_angle() {
  angle=$("$region" "$run/$1.ppm" $SCENE 12 $ship_colour |
    awk '$1 > 50 {printf "%.1f\n", atan2(400 - $2, $3 - 300) * 57.29578; found = 1} END {exit !found}') ||
    fail "no ship on picture $1"
}
# turned A B: the turn from angle A to angle B, clockwise positive, in
# (-180, 180].
turned() { awk -v a="$1" -v b="$2" 'BEGIN {d = b - a; while (d > 180) d -= 360; while (d <= -180) d += 360; printf "%.1f\n", d}'; }
# is D AWK-CONDITION: tests a turn D, named d in the condition.
is() { awk -v d="$1" "BEGIN {exit !($2)}"; }
# looked_after NAME: pauses the running game into picture NAME and sets d to
# the ship's turn since angle, and angle anew.
looked_after() {
  local from=$angle
  pause "$1"
  ship_angle "$1"
  d=$(turned "$from" "$angle")
}
# add_turn NAME: adds to d the ship's turn from angle to where picture NAME
# shows it, and sets angle anew.
add_turn() {
  local from=$angle
  ship_angle "$1"
  d=$(awk -v a="$d" -v b="$(turned "$from" "$angle")" 'BEGIN {printf "%.1f\n", a + b}')
}
# spell NAME COUNT [RESUME PAUSE]: from the paused game, lets it run COUNT
# times, each from a resume to the pause that follows it at once (RESUME
# and PAUSE, functions of a picture's name; resume and pause by default),
# so for COUNT drawn frames and more, and sets d to the ship's turn over
# them all, added up from a look at the paused game after each. A turn read
# between two looks cannot tell half the tube one way from the other, and
# on a loaded machine a frame turns the ship by many steps: the play
# between two looks is kept short, and the looks spend no song time.
spell() {
  local i
  d=0
  for ((i = 0; i < $2; i++)); do
    "${3:-resume}" "$1"
    "${4:-pause}" "$1"
    add_turn "$1"
  done
}
# plays SECONDS FRAMES: lets the running game play SECONDS of song time (the
# clock the game steps by, whatever its frames) and FRAMES frames and more,
# counted from the end of the frame that read the keys sent before. (Frames
# alone would stretch the song time on a loaded machine, whose frames are
# long, past its first colour change, which the tests' colours do not
# follow.)
plays() {
  local end
  frames 2 || fail "the game drew no frames"
  end=$(awk -v t="$(date +%s.%N)" -v s="$1" 'BEGIN {printf "%.3f\n", t + s}')
  frames "$2" || fail "the game drew no frames"
  sleep "$(awk -v u="$end" -v t="$(date +%s.%N)" 'BEGIN {d = u - t; printf "%.3f\n", (d > 0 ? d : 0)}')"
}
# stays_still: from the paused game, lets it run half a second and 10 frames
# (how long the ship is watched, lower bounds) and pauses it
# again; fails unless the ship stood still, but for the figure levelling out
# after a turn (a held key turns it some 40 degrees in that time). Sets d to
# its turn.
stays_still() {
  resume still
  plays 0.5 10
  looked_after still
  is "$d" "d > -4 && d < 4"
}

# Whether two pictures 30 frames apart (half a second at the frame cap) show
# the scene standing still, or moving on: more than 2 % of its pixels
# changed. (A game that stands still still turns some figures on the spot,
# which changes well under 1 %; half a second of play, from some 8 s into
# the song, changes 4 % to 65 %.)
scene_still() {
  snap "$1-a"; frames 31 || return 1; snap "$1-b"
  [ "$(measure "$1-a" $SCENE)" = "$(measure "$1-b" $SCENE)" ]
}
scene_moves() {
  local changed
  snap "$1-a"; frames 31 || return 1; snap "$1-b"
  changed=$("$ppmregion" "$run/$1-a.ppm" 0 70 800 530 "$run/$1-b.ppm" | cut -d' ' -f2)
  awk "BEGIN{exit !($changed > 0.02)}"
}
# P, P: the scene stands still while paused and moves on at once after the
# resume: within SECONDS, well short of the song time the game played
# before (a game that resumed from a music position of 0 stood still that
# long).
pause_and_resume() {  # pause_and_resume NAME SECONDS
  key p
  poll_until 30 scene_still "$1-paused" || fail "the scene did not stop on P"
  sleep 2
  key p
  poll_until "$2" scene_moves "$1-resumed" || fail "the scene stood still after the resume"
}
# The loudness of the last SECONDS of what the game has played.
level() { "$wavlevel" "$run/out.wav" "$1"; }

# lose_game NAME: nobody fires, and the asteroid waves take the lives; waits
# for the end screen's line, and for picture NAME of the screen standing
# still.
lose_game() {
  local t0
  t0=$(date +%s)
  while :; do
    [ $(( $(date +%s) - t0 )) -lt 200 ] || fail "no end screen after 200 s"
    sleep 1
    snap frame
    if [ "$(bright frame $TOP_MIDDLE)" -gt 40 ]; then
      frames 31; snap "$1"
      [ "$(measure frame 0 0 800 600)" = "$(measure "$1" 0 0 800 600)" ] && break
    fi
  done
  echo "end screen after $(( $(date +%s) - t0 )) s"
}

# From the high-score table: any key leaves it for the menu, and Escape
# there ends the game.
table_to_menu_and_quit() {
  xdotool key x 2>/dev/null
  wait_for menu2 "$MENU_PLAY" 20 || fail "a key did not leave the table for the menu"
  key Escape
  wait_exit 30 || fail "game still running after Escape on the menu"
  [ "$status" -eq 0 ] || fail "exit status $status"
}

back_to_menu_and_quit() {
  wait_for menu2 "$MENU_PLAY" 20 || fail "the menu did not come back"
  key Escape
  wait_exit 30 || fail "game still running after Escape on the menu"
  [ "$status" -eq 0 ] || fail "exit status $status"
  check_sound_output "$run/out.txt"
}

case "$scenario" in
keys)
  reach_menu
  start_play
  # Tapped shots: a few presses leave bullets flying along the tube.
  for _ in 1 2 3 4; do key space; frames 2; done
  poll_until 30 shows_lit tapped "$SCENE" 30
  tapped=$(lit tapped $SCENE)
  [ "$tapped" -gt 30 ] || fail "no bullets after tapping space ($tapped lit pixels)"
  # Steering and pausing come next: they find the ship and the texts by
  # their colours, which stay as they are until the song's first colour
  # change, some 19 s in. The ship is measured on pictures of the paused
  # game, which stand still, so a slow machine spends little more of the
  # song on this than a fast one.
  # Steering: the camera follows the ship two thirds of the way round the
  # tube, so on the picture the ship goes a third of the way it turns. From
  # the start (the bottom of the tube) LEFT goes left, RIGHT right; comma
  # turns clockwise (left, at the bottom), period counter-clockwise.
  # steer KEY NAME CONDITION: resumes the game and holds KEY, pausing to
  # look until the ship's x passes CONDITION (an awk test of x); lets go
  # with the game paused and sets x to where the ship stands. Every spell
  # between a picture of the game running and the pause moves the ship.
  steer() {
    resume "$2"
    down "$1"
    for _ in $(seq 1 20); do
      pause "$2"
      x=$(ship_x "$2")
      if awk -v x="$x" "BEGIN{exit !(x >= 0 && $3)}"; then up "$1"; return; fi
      resume "$2"
    done
    up "$1"
    fail "$1 held: the ship never got to x $3 (x $x)"
  }
  pause start; x0=$(ship_x start)
  steer Left left "x < $x0 - 25"; x1=$x
  steer Right right "x > $x1 + 35"; x2=$x
  steer comma comma "x < $x2 - 25"; x3=$x
  steer period period "x > $x3 + 25"; x4=$x
  echo "steering: the ship's mean x: start $x0, after LEFT $x1, RIGHT $x2, comma $x3, period $x4"
  awk "BEGIN{exit !($x1 < $x0 - 10 && $x2 > $x1 + 20 && $x3 < $x2 - 10 && $x4 > $x3 + 10)}" ||
    fail "the ship did not turn the way the keys say"
  # Pause: "(P)ause" shows and the scene stands still, held keys or not.
  resume playing
  down space; plays 0.3 5
  pause paused1
  # Held keys while paused, for 48 frames.
  down Left; frames 48; snap paused2; up Left; up space
  [ "$(text paused1 $TOP_MIDDLE)" -gt 20 ] || fail "no (P)ause text while paused"
  [ "$(measure paused1 $SCENE)" = "$(measure paused2 $SCENE)" ] || fail "the scene moved while paused"
  moved_on() { running "$1" && [ "$(measure "$1" $SCENE)" != "$(measure "$2" $SCENE)" ]; }
  key p
  poll_until 30 moved_on resumed paused2
  [ "$(text resumed $TOP_MIDDLE)" -lt 5 ] || fail "(P)ause still shown after resuming"
  [ "$(measure resumed $SCENE)" != "$(measure paused2 $SCENE)" ] || fail "the scene did not move after resuming"
  echo "pause and resume: ok"
  # Held: the shots keep coming while the key stays down (the song time and
  # frames are how long it is held: lower bounds, not waits for a picture).
  down space; plays 1.2 20
  poll_until 30 shows_lit held1 "$SCENE" 30
  plays 0.8 12
  poll_until 30 shows_lit held2 "$SCENE" 30
  up space
  h1=$(lit held1 $SCENE); h2=$(lit held2 $SCENE)
  [ "$h1" -gt 30 ] && [ "$h2" -gt 30 ] || fail "held space stopped firing ($h1, $h2)"
  echo "shots: tapped $tapped, held $h1 then $h2 lit pixels"
  # Escape goes back to the menu.
  key Escape
  back_to_menu_and_quit
  ;;
held_keys)
  # Keys held while releases come that the keyboard never sent: another
  # program sends them to the window (XSendEvent: what `xdotool keyup
  # --window` sends to a window without the focus; with the focus it lets
  # go of the key in the server itself, as the keyboard does). The game
  # goes by the keys the keyboard holds. The server does not repeat the
  # held keys here, so nothing but the game's reading of the stray
  # releases keeps them held.
  reach_menu
  start_play
  unrepeated="65 113"
  for k in $unrepeated; do "$xkeys" repeat "$k" 0 || fail "cannot turn off the repeat of key $k"; done
  # Just ahead of the ship at the start, where a held SPACE always has a
  # shot, none older than half a second. Their bright edges count, by their
  # hue: the scenery passing behind is grey.
  FRONT="330 320 470 485"
  shots() { "$region" --hue "$run/$1.ppm" $FRONT 40 $shot_colour | cut -d' ' -f1; }
  pause start
  down space
  resume firing
  plays 0.5 10
  pause firing
  shot_colour=$("$region" --dominant "$run/firing.ppm" $FRONT 40) || fail "no shots ahead of the ship with space held"
  [ "$(shots firing)" -gt 15 ] || fail "no shots ahead of the ship with space held ($(shots firing) pixels)"
  # Each stray release comes while the game is paused, so the whole spell
  # of play after it shows what it did.
  for i in 1 2 3; do
    # A release no press follows, with the key held on.
    "$xkeys" send-up "$wid" 65
    resume "firing$i"
    # Held on past the release for longer than a shot takes to pass the
    # ship's front, and 10 frames: the shots there were fired after it.
    plays 0.6 10
    pause "firing$i"
    n=$(shots "firing$i")
    [ "$n" -gt 15 ] || fail "held space stopped firing after a stray release ($n shot pixels ahead of the ship)"
  done
  resume ceasing
  up space
  plays 0.6 10
  pause ceased
  n=$(shots ceased)
  [ "$n" -lt 5 ] || fail "space let go, yet shots go on ($n shot pixels ahead of the ship)"
  echo "held space with stray releases: fired on; let go: ceased"
  # LEFT held turns the ship clockwise from the start; every spell of the
  # game running after a stray release turns it on that way: eight releases
  # in a hold of eight spells of 2 frames and more (a step of play, 16 ms,
  # turns the ship 2.1 degrees, and a frame at the cap of 60 a second is a
  # step or more; short, for the sixteen spells spend song time).
  ship_angle ceased
  turns=""
  down Left
  for i in 1 2 3 4 5 6 7 8; do
    "$xkeys" send-up "$wid" 113
    spell "turning$i" 2
    turns="$turns $d"
    is "$d" "d >= 3" || fail "LEFT held: after a stray release the ship turned $d degrees, not on clockwise (turns:$turns)"
  done
  # A real release stops it.
  resume letting_go
  up Left
  looked_after let_go
  stays_still || fail "LEFT let go, yet the ship turned $d degrees"
  echo "LEFT held with stray releases: turned clockwise by$turns degrees; let go: stood still"
  key Escape
  back_to_menu_and_quit
  ;;
pad)
  reach_menu
  pad plug
  # "Play" is highlighted on the menu's entry.
  pad hold a
  play_shown
  pad letgo a
  echo "A on the menu started a game"
  ship_risen
  press start paused start || fail "Start did not pause the game"
  poll_until 30 scene_still start-still || fail "the scene did not stop on Start"
  ship_angle start
  # The D-pad's left, held while the game runs, turns the ship clockwise
  # from the start, as the LEFT arrow does: for 5 frames and more (a
  # step of play, 16 ms, turns it 2.1 degrees).
  start_resumes() { press start running "$1" || fail "Start did not resume the game"; }
  start_pauses() { press start paused "$1" || fail "Start did not pause the game again"; }
  pad hold dpleft
  spell turning 5 start_resumes start_pauses
  pad letgo dpleft
  is "$d" "d >= 5" || fail "the D-pad's left held: the ship turned $d degrees, not clockwise"
  echo "the D-pad's left turned the ship by $d degrees"
  # Running again, a pull-out pauses; a plug-in and Start go on.
  press start running again || fail "Start did not resume the game"
  pad unplug
  poll_until 30 paused unplugged || fail "no (P)ause after the controller was pulled out"
  poll_until 30 scene_still unplugged-still || fail "the scene did not stop after the pull-out"
  pad plug
  press start running replugged || fail "Start on the controller plugged in again did not resume"
  echo "pull-out paused, Start resumed"
  # Back leaves for the menu, as Escape does.
  pad hold back
  wait_for menu2 "$MENU_PLAY" 20 || fail "Back did not lead to the menu"
  pad letgo back
  back_to_menu_and_quit
  ;;
pad_mappings)
  reach_menu
  pad plug
  # "start" works raw button 6, A by the file: it chooses "Play". "a"
  # works raw button 0, Start by the file: in play it pauses, where A
  # would shoot.
  pad hold start
  play_shown
  pad letgo start
  press a paused mapped || fail "raw button 0 did not pause: the settings folder's mapping was not read"
  echo "the settings folder's mapping swapped A and Start"
  key Escape
  back_to_menu_and_quit
  ;;
let_go_outside)
  # A key let go while the keyboard focus is on another window reaches the
  # game as let go: without a window manager the focus follows the pointer.
  reach_menu
  start_play
  eval "$(xdotool getwindowgeometry --shell "$wid")"
  eval "$(xdotool getdisplaygeometry --shell)"
  outside=""
  for corner in "0 0" "$((WIDTH - 1)) 0" "0 $((HEIGHT - 1))" "$((WIDTH - 1)) $((HEIGHT - 1))"; do
    set -- $corner
    if [ "$1" -lt "$X" ] || [ "$1" -ge "$((X + 800))" ] || [ "$2" -lt "$Y" ] || [ "$2" -ge "$((Y + 600))" ]; then
      outside="$1 $2"
      break
    fi
  done
  [ -n "$outside" ] || fail "the window covers the whole screen: nowhere for the pointer to go"
  # LEFT held, the game runs 4 frames and more (a step of play, 16 ms,
  # turns the ship 2.1 degrees).
  ship_risen
  pause start
  ship_angle start
  down Left
  spell turning 4
  is "$d" "d >= 3" || fail "LEFT held: the ship turned $d degrees, not clockwise"
  resume away
  xdotool mousemove $outside
  up Left
  looked_after let_go
  # Still from the next frames on.
  stays_still || fail "LEFT let go outside the window, yet the ship turned $d degrees"
  echo "LEFT let go outside the window: the ship stood still"
  xdotool mousemove $((X + 400)) $((Y + 300))
  key Escape
  back_to_menu_and_quit
  ;;
french_layout)
  # The keyboard reads the layout when the game window opens, after the
  # settings dialog.
  saved_layout="-layout $(setxkbmap -query | awk '/^layout:/ {print $2}')"
  variant=$(setxkbmap -query | awk '/^variant:/ {print $2}')
  [ -z "$variant" ] || saved_layout="$saved_layout -variant $variant"
  setxkbmap fr || fail "no French layout"
  reach_menu
  start_play
  # turn KEY SENSE: from the paused game, holds KEY and lets the game run,
  # pausing to look, until the ship has turned 10 degrees in SENSE (1
  # clockwise, -1 counter-clockwise) from angle; lets go with the game
  # paused.
  turn() {
    local total=0 i
    down "$1"
    for i in $(seq 1 20); do
      spell "turn_$1" 1
      total=$(awk "BEGIN {print $total + $d}")
      is "$total" "d * $2 >= 10" && { up "$1"; echo "$1 held: the ship turned $total degrees"; return; }
      is "$total" "d * $2 > -3" || { up "$1"; fail "$1 held: the ship turned $total degrees, the wrong way"; }
    done
    up "$1"
    fail "$1 held: the ship turned only $total degrees"
  }
  pause start
  ship_angle start
  # '.' is the shifted ';': with Shift (xdotool adds it) or without, the
  # key turns counter-clockwise; ',' clockwise.
  turn period -1
  turn semicolon -1
  turn comma 1
  key Escape
  back_to_menu_and_quit
  ;;
double_tap)
  # P as a quick player presses it twice: down 30 ms, up 8 ms, down 30 ms.
  # Each press toggles the pause, so every double tap ends in play; a P of
  # its own after it pauses once both were read, and only if both counted.
  reach_menu
  start_play
  for i in 1 2 3 4 5 6; do
    "$xkeys" taps 33 2 30 8 || fail "cannot send keys through XTEST"
    key p
    poll_until 30 paused "tapped$i" || fail "double tap $i: a press was lost (the game is left paused)"
    resume "again$i"
  done
  echo "P double-tapped six times: 12 toggles, each pair back in play"
  key Escape
  back_to_menu_and_quit
  ;;
second_group)
  # fr,us played in its US group: the key in US ','s place turns the ship
  # clockwise for as long as it is held (the server repeats it).
  saved_layout="-layout $(setxkbmap -query | awk '/^layout:/ {print $2}')"
  variant=$(setxkbmap -query | awk '/^variant:/ {print $2}')
  [ -z "$variant" ] || saved_layout="$saved_layout -variant $variant"
  setxkbmap -layout fr,us || fail "no fr,us layout"
  "$xkeys" group 1 || fail "cannot lock the second group"
  reach_menu
  start_play
  ship_risen
  pause start
  ship_angle start
  held_key=59
  "$xkeys" down $held_key
  turns=""
  # Three spells of 4 frames and more, each turning on, each after half a
  # second paused: held 1.5 s and more, past the server's first repeat.
  for i in 1 2 3; do
    sleep 0.5
    spell "turning$i" 4
    turns="$turns $d"
    is "$d" "d >= 3" || fail "',' held in the second group: spell $i turned the ship $d degrees (turns:$turns)"
  done
  "$xkeys" up $held_key
  held_key=""
  stays_still || fail "',' let go, yet the ship turned $d degrees"
  echo "',' held in the second group of fr,us: turned by$turns degrees; let go: stood still"
  key Escape
  back_to_menu_and_quit
  ;;
whole_game)
  reach_menu
  start_play
  t0=$(date +%s)
  checks=""
  i=0
  while :; do
    now=$(( $(date +%s) - t0 ))
    [ "$now" -lt 440 ] || fail "no end screen after $now s"
    # A scripted player: fire all the time, sweep round the tube.
    if [ $((i % 2)) -eq 0 ]; then dir=Left; else dir=Right; fi
    down space; down $dir; sleep 0.7; up $dir; up space; key space
    i=$((i + 1))
    snap frame
    # The end screen: its line where "(P)ause" would stand, over a scene
    # that no longer moves (the scenery passing behind can light the same
    # spot, but the scene goes on moving under it). Its colour comes from
    # the end screen's own palette.
    if [ "$(bright frame $TOP_MIDDLE)" -gt 40 ]; then
      frames 31; snap frame2
      [ "$(measure frame 0 0 800 600)" = "$(measure frame2 0 0 800 600)" ] && break
    fi
    for at in 15 60 120 240; do
      case " $checks " in *" $at "*) continue ;; esac
      if [ "$now" -ge "$at" ]; then
        cp "$run/frame.ppm" "$run/at$at.ppm"
        l=$(lit frame $HUD_LIVES); p=$(lit frame $HUD_PROGRESS); s=$(lit frame $SCENE)
        echo "song ~${now} s: lives text $l, progress text $p, scene $s lit pixels"
        [ "$l" -gt 10 ] && [ "$p" -gt 10 ] || fail "head-up texts missing at ${now} s"
        [ "$s" -gt 30 ] || fail "nothing drawn in the scene at ${now} s"
        checks="$checks $at"
      fi
    done
  done
  echo "end screen after $(( $(date +%s) - t0 )) s"
  # Which line: "You Won!" is shorter than "You Lost!", both start at 340.
  echo "outcome line: $(measure frame $TOP_MIDDLE)"
  # Keys other than Return leave the end screen alone.
  key Escape; key space; frames 31; snap still
  [ "$(measure still $TOP_MIDDLE)" = "$(measure frame $TOP_MIDDLE)" ] ||
    fail "the end screen went away on a key other than Return"
  key Return
  back_to_menu_and_quit
  ;;
high_score)
  # The high-score screen's score column, and (X Y W H) the third row's
  # name and score; on the end screen the typed name (short of the
  # prompt's descenders) and the score line. The rectangles are kept tight:
  # the words are told by the text's colour, but scenery of that colour
  # beside a text still counts.
  TABLE_SCORES="465 195 600 400"
  ROW3_NAME="205 276 70 25"
  ROW3_SCORE="465 276 60 30"
  TYPED_NAME="335 74 90 26"
  SCORE_NUMBER="335 98 120 30"
  word="$(dirname "$shot")/ppmword"
  # same_word A RECT_A B RECT_B: the differing share of the last words.
  # The same word in two texts differs by under 0.1 (the glyphs' edges fall
  # on other pixels), another name of the table by over 0.2.
  same_word() { "$word" "$run/$1.ppm" $2 "$run/$3.ppm" $4 | cut -d' ' -f1; }
  word_matches() { awk "BEGIN{exit !($(same_word "$@") < 0.15)}"; }
  shows_row() {
    snap "$1"
    word_matches typed "$TYPED_NAME" "$1" "$ROW3_NAME" || fail "the third row's name is not the one typed"
    word_matches ended "$SCORE_NUMBER" "$1" "$ROW3_SCORE" || fail "the third row's score is not the end screen's"
  }
  # A table that any finished game makes: a game without a key scores 0.
  printf 'Best\nann\n900\nbob\n700\ncyd\n-1\ndee\n-3\neve\n-5\n' >"$run/scores.kes"
  chmod 640 "$run/scores.kes"
  reach_menu
  start_play
  # Nobody steers or fires: the asteroid waves aimed at the start position
  # take the lives one by one, some 70 s into the song.
  lose_game ended
  # The prompt and the name line under the outcome line, and the score
  # under them.
  NAME_LINE="335 75 560 100"
  [ "$(bright ended 335 50 780 75)" -gt 40 ] || fail "no name asked for"
  [ "$(bright ended 335 100 560 126)" -gt 40 ] || fail "no score under the name entry"
  # Typed as a player types: the pointer rests over the window, which has
  # the focus. Each key is waited for until the name line shows it, so the
  # last picture holds the whole name however slow the machine: the end
  # screen's scenery stands still, and every key changes the line ('x' then
  # Backspace leaves it as it was after 'i', not after 'x').
  line_changed() { snap typed; [ "$(measure typed $NAME_LINE)" != "$(measure before $NAME_LINE)" ]; }
  cp "$run/ended.ppm" "$run/typed.ppm"
  for k in k i x BackSpace m; do
    mv "$run/typed.ppm" "$run/before.ppm"
    xdotool key "$k" 2>/dev/null
    poll_until 30 line_changed || fail "the name line did not change on $k"
  done
  [ "$(bright typed $NAME_LINE)" -gt $(( $(bright ended $NAME_LINE) + 20 )) ] || fail "the typed name does not show"
  xdotool key Return 2>/dev/null
  # The table follows, the player's row third: the name and the score as
  # the end screen showed them (the same glyphs), where the old third row
  # (cyd, -1) stood.
  wait_for table "$TABLE_SCORES" 20 100 100 || fail "Return did not show the high-score table"
  poll_until 10 quietly shows_row table
  shows_row table
  echo "the table shows the player's row: name $(same_word typed "$TYPED_NAME" table "$ROW3_NAME"), score $(same_word ended "$SCORE_NUMBER" table "$ROW3_SCORE")"
  want=$'Best\nann\n900\nbob\n700\nkim\n0\ncyd\n-1\ndee\n-3'
  [ "$(cat "$run/scores.kes")" = "$want" ] || fail "the table on disk: $(cat -A "$run/scores.kes")"
  [ "$(stat -c %a "$run/scores.kes")" = 640 ] || fail "the table's mode became $(stat -c %a "$run/scores.kes")"
  left=$(cd "$run" && ls -A | grep '^scores\.kes.' || true)
  [ -z "$left" ] || fail "left beside the table: $left"
  echo "the table on disk: $(tr '\n' ' ' <"$run/scores.kes")"
  table_to_menu_and_quit
  ;;
held_into_name|return_at_once)
  # A game lost without a shot scores 0, which makes this table's third row.
  printf 'Best\nann\n900\nbob\n700\ncyd\n-1\ndee\n-3\neve\n-5\n' >"$run/scores.kes"
  NAME_LINE="335 75 560 100"
  TABLE_SCORES="465 195 600 400"
  reach_menu
  start_play
  # held_into_name: comma, a turn key, held from the start of the game to
  # past the end screen's coming; the server repeats it all the while.
  [ "$scenario" = held_into_name ] && down comma
  lose_game ended
  if [ "$scenario" = held_into_name ]; then
    # Long past the server's repeat delay, the name line still shows the
    # cursor alone: the texts' colour (the outcome line's) in the first
    # character's place, and none past it, where typed commas would push
    # the cursor. (Scenery standing behind may be bright, but hardly of
    # that very colour.)
    sleep 1.5; frames 31 || fail "the game drew no frames"; snap still
    end_colour=$("$region" --dominant "$run/still.ppm" $TOP_MIDDLE 100) || fail "no colour of the end screen's texts"
    cursor=$("$region" "$run/still.ppm" 335 75 358 100 12 $end_colour | cut -d' ' -f1)
    past=$("$region" "$run/still.ppm" 358 75 560 100 12 $end_colour | cut -d' ' -f1)
    echo "the name line with comma held: $cursor pixels of the texts' colour in the cursor's place, $past past it"
    [ "$cursor" -gt 5 ] && [ "$past" -lt 5 ] || fail "the held comma typed into the name"
    up comma
    # Typed as a player types, each key waited for on the name line.
    line_changed() { snap typed; [ "$(measure typed $NAME_LINE)" != "$(measure before $NAME_LINE)" ]; }
    cp "$run/still.ppm" "$run/typed.ppm"
    for k in k i m; do
      mv "$run/typed.ppm" "$run/before.ppm"
      xdotool key "$k" 2>/dev/null
      poll_until 30 line_changed || fail "the name line did not change on $k"
    done
    name=kim
  else
    # The login name as the table keeps it: its first 8 characters, a
    # blank as '_'.
    name=$(id -un | cut -c1-8 | tr ' \t' '__')
    [ -n "$name" ] || name=___
  fi
  xdotool key Return 2>/dev/null
  wait_for table "$TABLE_SCORES" 20 100 100 || fail "Return did not show the high-score table"
  want="Best\nann\n900\nbob\n700\n$name\n0\ncyd\n-1\ndee\n-3"
  [ "$(cat "$run/scores.kes")" = "$(printf %b "$want")" ] || fail "the table on disk: $(cat -A "$run/scores.kes")"
  echo "the table on disk: $(tr '\n' ' ' <"$run/scores.kes")"
  table_to_menu_and_quit
  ;;
music_missing)
  reach_menu
  start_play
  said=$(grep -c 'cannot be played' "$run/out.txt")
  [ "$said" = 1 ] && grep -qx 'Tessaline: media/Kestor.mp3: cannot be played; the game goes on without it' "$run/out.txt" ||
    fail "the missing music was not named in one line"
  # Fifteen seconds of song time on the clock alone, then a pause.
  sleep 15
  pause_and_resume without-music 8
  echo "without music: a resume moves on at once"
  key Escape
  back_to_menu_and_quit
  ;;
music_short)
  reach_menu
  start_play
  t0=$SECONDS
  # The music is heard while the game plays, and fades to silence while
  # it is paused (the reverb's tail dies away).
  sleep 10
  playing=$(level 1)
  key p
  poll_until 30 scene_still early-paused || fail "the scene did not stop on P"
  sleep 2
  paused=$(level 0.5)
  key p
  poll_until 10 scene_moves early-resumed || fail "the scene stood still after the resume"
  sleep 1.5
  again=$(level 1)
  echo "music level: playing $playing, paused $paused, resumed $again"
  awk "BEGIN{exit !($playing > 0.02 && $paused < $playing / 3 && $again > 2 * $paused)}" ||
    fail "no music while playing, or music while paused"
  # Past the end of the music, 25 s into the song: the clock keeps song
  # time, and a resume goes on from where the game stopped.
  while [ $((SECONDS - t0)) -lt 32 ]; do sleep 1; done
  pause_and_resume after-the-music 10
  echo "after the music's end: a resume moves on at once"
  key Escape
  back_to_menu_and_quit
  ;;
stopped_whole)
  reach_menu
  start_play
  sleep 10
  # Stopped as a whole (Ctrl-Z, a debugger): the music stands with it.
  kill -STOP "$pid"
  sleep 20
  kill -CONT "$pid"
  poll_until 10 scene_moves continued || fail "the scene stood still after the program went on"
  # The game did not run ahead of its music: P, P goes on at once.
  pause_and_resume after-the-stop 10
  echo "stopped whole for 20 s: the game goes on with its music"
  key Escape
  back_to_menu_and_quit
  ;;
stopped_without_music)
  reach_menu
  start_play
  # Stopped a few seconds into the song, with no music to keep time by.
  sleep 2
  kill -STOP "$pid"
  sleep 20
  kill -CONT "$pid"
  poll_until 10 scene_moves continued || fail "the scene stood still after the program went on"
  # Song time went on from where it stopped, some seconds into the song:
  # the texts keep the colours the song first changes some 19 s in. (A
  # game that ran the stopped 20 s has changed them.)
  snap after
  [ "$(text after $HUD_LIVES)" -gt 20 ] ||
    fail "the texts changed colour: the game ran the time it was stopped ($(text after $HUD_LIVES) pixels of the texts' colour)"
  echo "stopped whole for 20 s without music: none of it ran"
  key Escape
  back_to_menu_and_quit
  ;;
*)
  fail "unknown scenario $scenario"
  ;;
esac
echo "PASS: $scenario"
