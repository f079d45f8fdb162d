#!/usr/bin/env bash
# The installed game, started as a player would start it: by the desktop
# entry's command, as a user who is not root, with a fresh home and no XDG
# variables, from /. The settings dialog is accepted, the menu comes up,
# Escape ends the game with status 0; the settings and the engine's log are
# then the player's, in the player's XDG folders, and nothing under the
# prefix changed.
#   installed_game.sh PREFIX WINDOWSHOT [blocked]
# blocked: a FIFO stands where the settings' folder goes and a file where
# the log's folder's parent goes; the game plays on, saying in one line each
# that it cannot write them, and leaves both as they were.
# Needs root (to become the player) and a display: skipped without.
set -u
prefix=$1 shot=$2 scenario=${3:-fresh}
[ -n "${DISPLAY:-}" ] || { echo "no DISPLAY: skipped"; exit 77; }
[ "$(id -u)" -eq 0 ] || { echo "needs root to start the game as another user: skipped"; exit 77; }
. "$(dirname "$0")/../e2e/lib.sh"

player=65534 players_group=65534  # nobody, nogroup
home=$(mktemp -d /tmp/tessaline-home.XXXXXX)
if [ "$scenario" = blocked ]; then
  mkdir "$home/.config" "$home/.local"
  mkfifo "$home/.config/tessaline"
  echo "not a folder" >"$home/.local/state"
  chown -R $player:$players_group "$home"
fi
chown $player:$players_group "$home"
pid=""
cleanup() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null
  rm -rf "$home"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*"
  echo "--- game output"; tail -20 "$home.out" 2>/dev/null
  rm -f "$home.out"
  exit 1
}

desktop=$prefix/share/applications/tessaline.desktop
[ -f "$desktop" ] || fail "no desktop entry"
command=$(sed -n 's/^Exec=//p' "$desktop")
[ "$command" = "$prefix/games/tessaline" ] || fail "the desktop entry runs '$command'"
# Everything but the access times: who, mode, size, time of change.
snapshot() { find "$prefix" -printf '%p %u:%g %m %s %T@ %C@\n' | sort; }
before=$(snapshot)

cd / && setpriv --reuid=$player --regid=$players_group --clear-groups \
  env -i HOME="$home" DISPLAY="$DISPLAY" PATH=/usr/bin:/bin $command >"$home.out" 2>&1 &
pid=$!
click_dialog $DIALOG_ACCEPT
wid=$(wait_window "Tessaline" 30) || fail "no game window"
poll_until 30 window_drawn Tessaline || fail "menu never drawn"
xdotool key --window "$wid" Escape 2>/dev/null
wait_exit 30 || fail "game still running after Escape"
[ "$status" -eq 0 ] || fail "exit status $status"

if [ "$scenario" = blocked ]; then
  grep -qx "Tessaline: the settings could not be saved to $home/.config/tessaline/ogre.cfg (Not a directory); playing with them anyway." "$home.out" ||
    fail "no line about the settings"
  grep -qx "Tessaline: the engine log $home/.local/state/tessaline/Ogre.log cannot be written; playing without it." "$home.out" ||
    fail "no line about the log"
  [ -p "$home/.config/tessaline" ] || fail "the FIFO in the settings' place was replaced"
  [ "$(cat "$home/.local/state")" = "not a folder" ] || fail "the file in the log's place changed"
  [ "$before" = "$(snapshot)" ] || fail "the prefix changed"
  rm -f "$home.out"
  echo "PASS: the installed game with its folders blocked"
  exit 0
fi

# The player's own files, made with the player's own ids (a game installed
# setgid games writes them with the player's group, not games).
for file in .config/tessaline/ogre.cfg .local/state/tessaline/Ogre.log; do
  [ -f "$home/$file" ] || fail "no $file in the player's home"
  [ "$(stat -c %u:%g "$home/$file")" = "$player:$players_group" ] ||
    fail "$file belongs to $(stat -c %U:%G "$home/$file")"
done
for folder in .config/tessaline .local/state/tessaline; do
  [ "$(stat -c %a "$home/$folder")" = 700 ] || fail "$folder has mode $(stat -c %a "$home/$folder")"
done
grep -q "Tessaline starting" "$home/.local/state/tessaline/Ogre.log" || fail "the log lacks its first line"
grep -qx "Video Mode=800 x 600" "$home/.config/tessaline/ogre.cfg" || fail "the saved settings are not the shipped ones"
after=$(snapshot)
[ "$before" = "$after" ] || fail "the prefix changed: $(diff <(echo "$before") <(echo "$after") | head -5)"
rm -f "$home.out"
echo "PASS: the installed game"
