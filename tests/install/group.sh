#!/usr/bin/env bash
# The installed game gives the games group up for good before anything it
# loads can run, started as a player outside games would start it:
#  - at the menu, the running game's four group ids (real, effective, saved,
#    file system) are the player's;
#  - a library the player names through LIBGL_DRIVERS_PATH (a swrast_dri.so
#    of his own, which Mesa's loader takes) finds no group to take back: its
#    constructor tries setresgid(saved, saved, saved) and to make a file in
#    the table's folder, and makes none;
#  - traced from exec to the drop (strace -f), the game opens nothing but the
#    loader's libraries and the table while it holds the group.
#   group.sh PREFIX WINDOWSHOT
# Needs root (to become the player), a display, and a C compiler for the
# player's library: skipped without.
set -u
prefix=$1 shot=$2
[ -n "${DISPLAY:-}" ] || { echo "no DISPLAY: skipped"; exit 77; }
[ "$(id -u)" -eq 0 ] || { echo "needs root to start the game as another user: skipped"; exit 77; }
command -v cc >/dev/null || { echo "no C compiler for the player's library: skipped"; exit 77; }
. "$(dirname "$0")/../e2e/lib.sh"

player=65534 players_group=65534  # nobody, nogroup: not in games
game=$prefix/games/tessaline
tables=$prefix/var/games/tessaline
home=$(mktemp -d /tmp/tessaline-home.XXXXXX)
chown $player:$players_group "$home"
pid="" traced=""
cleanup() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null
  # A traced game outlives its tracer.
  [ -n "$traced" ] && kill "$traced" 2>/dev/null
  rm -rf "$home"
  rm -f "$tables/planted"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*"
  echo "--- game output"; tail -20 "$home/out" 2>/dev/null
  exit 1
}
[ "$(stat -c %a "$game")" = 2755 ] || fail "the game is not installed setgid"
id -nG "$(getent passwd $player | cut -d: -f1)" 2>/dev/null | grep -qw games && fail "the player is in games"

# play [VARIABLE=VALUE...]: the installed game started in the background as
# the player, with a clean environment and the given variables, from /.
play() {
  (cd / && exec setpriv --reuid=$player --regid=$players_group --clear-groups \
    env -i HOME="$home" DISPLAY="$DISPLAY" PATH=/usr/bin:/bin "$@" "$game" >"$home/out" 2>&1) &
  pid=$!
}
gids() { sed -n 's/^Gid:[[:space:]]*//p' "/proc/$1/status" | tr -s '[:space:]' ' ' | sed 's/ $//'; }

# 1. At the menu: every group id the player's.
play
click_dialog $DIALOG_ACCEPT
wid=$(wait_window "Tessaline" 30) || fail "no game window"
poll_until 30 window_drawn Tessaline || fail "menu never drawn"
seen=$(gids "$pid")
[ "$seen" = "$players_group $players_group $players_group $players_group" ] ||
  fail "the game's group ids at the menu are '$seen', not the player's"
echo "ok: the group ids at the menu are $seen"
xdotool key --window "$wid" Escape 2>/dev/null
wait_exit 30 || fail "game still running after Escape"
pid=""

# 2. The player's own GL driver: its constructor runs inside the game and
# tries to become games and write where games may.
mkdir "$home/dri"
cat >"$home/keep.c" <<'C'
#define _GNU_SOURCE
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

__attribute__((constructor)) static void keep(void)
{
    gid_t real, effective, saved;
    const char* folder = getenv("TESS_TABLES");
    const char* report = getenv("TESS_REPORT");
    if (!folder || !report || getresgid(&real, &effective, &saved) != 0)
        return;
    const int took = setresgid(saved, saved, saved) == 0;
    gid_t r, e, s;
    getresgid(&r, &e, &s);
    char planted[4096];
    snprintf(planted, sizeof planted, "%s/planted", folder);
    const int fd = open(planted, O_WRONLY | O_CREAT | O_EXCL, 0666);
    FILE* out = fopen(report, "w");
    if (out) {
        fprintf(out, "loaded ids %u %u %u, after setresgid %u %u %u, created %s\n", real, effective, saved, r, e, s,
                fd >= 0 ? "yes" : "no");
        fclose(out);
    }
    (void)took;
}
C
cc -shared -fPIC -o "$home/dri/swrast_dri.so" "$home/keep.c" || fail "cannot build the player's library"
chown -R $player:$players_group "$home"
play LIBGL_DRIVERS_PATH="$home/dri" TESS_TABLES="$tables" TESS_REPORT="$home/report"
poll_until 30 test -s "$home/report" || fail "the player's library was never loaded"
kill "$pid" 2>/dev/null
wait "$pid" 2>/dev/null
pid=""
report=$(cat "$home/report")
echo "the player's library: $report"
[ -e "$tables/planted" ] && fail "the player's library made a file in the table's folder"
[ "$report" = "loaded ids $players_group $players_group $players_group, after setresgid $players_group $players_group $players_group, created no" ] ||
  fail "the player's library found another group: $report"
echo "ok: the player's library found only the player's group and made nothing"

# 3. Traced until the drop: the only files opened while the group is held
# are the loader's (its cache and the linked libraries) and the table.
if command -v strace >/dev/null; then
  trace=$home/trace
  (cd / && exec strace -f -qq -o "$trace" -e trace=%file,setresgid \
    setpriv --reuid=$player --regid=$players_group --clear-groups \
    env -i HOME="$home" DISPLAY="$DISPLAY" PATH=/usr/bin:/bin "$game" >"$home/out" 2>&1) &
  pid=$!
  poll_until 10 pgrep -P "$pid" >/dev/null || fail "the traced game never started"
  traced=$(pgrep -P "$pid")
  click_dialog $DIALOG_ACCEPT
  wid=$(wait_window "Tessaline" 60) || fail "no game window while traced"
  xdotool key --window "$wid" Escape 2>/dev/null
  wait_exit 60 || fail "the traced game still running after Escape"
  pid="" traced=""
  # From the game's exec to its setresgid: every call on a file's name.
  held=$(awk -v game="$game" '
    index($0, "execve(\"" game "\"") { on = 1 }
    on && /setresgid\(/ { exit }
    on { print }' "$trace")
  drop=$(awk -v game="$game" '
    index($0, "execve(\"" game "\"") { on = 1 }
    on && /setresgid\(/ { print; exit }' "$trace")
  [ -n "$held" ] || fail "no trace of the game's start"
  grep -Eq "setresgid\($players_group, $players_group, $players_group\) += 0" <<<"$drop" ||
    fail "the game's first change of group is not the drop to the player's: '$drop'"
  opened=$(grep -E '^[0-9]+ +(open|openat)\(' <<<"$held" | grep -v ' = -1 ' |
    sed -E 's/^[0-9]+ +open(at)?\((AT_FDCWD, )?"([^"]*)".*/\3/')
  echo "opened while the group is held:"; sed 's/^/  /' <<<"$opened"
  stray=$(grep -vE '^(/etc/ld\.so\.cache|/(usr/)?lib/.*\.so[.0-9]*|'"$tables"'/scores\.kes)$' <<<"$opened")
  [ -z "$stray" ] || fail "opened while the group was held: $stray"
  echo "ok: only the loader's files and the table are opened before the drop"
else
  echo "no strace: the trace before the drop is not checked"
fi
echo "PASS: the installed game gives up its group"
