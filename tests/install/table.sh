#!/usr/bin/env bash
# The shared high-score table of a game installed by root (no window).
#   table.sh layout PREFIX TABLESAVE BUILD
#     the table's folder and the table belong to root:games (0775, 0664),
#     the game is setgid games, a player may not write the table himself,
#     and a second install keeps the table the players have filled; a
#     player's install into a prefix of his own makes the table his, and the
#     game there no more setgid than the player
#   table.sh save PREFIX TABLESAVE
#     a player outside the games group saves a score through the game's
#     group (tablesave, installed setgid as the game is): the table keeps its
#     owner, group, mode, access ACL and inode
#   table.sh mend PREFIX TABLESAVE
#     a damaged table is refused, named on standard error with its bad
#     line, and the command the installed manual page gives puts the
#     starting table back, root:games 0664, which then takes a score again
# Needs root (an install by root, and acting as a player): skipped without.
set -u
what=$1 prefix=$2 tablesave=$3 build=${4:-}
[ "$(id -u)" -eq 0 ] || { echo "needs root to act as a player: skipped"; exit 77; }

game=$prefix/games/tessaline
tables=$prefix/var/games/tessaline
table=$tables/scores.kes
starting=$prefix/share/games/tessaline/scores.kes
player=65534 players_group=65534  # nobody, nogroup: not in games
as_player() { setpriv --reuid=$player --regid=$players_group --clear-groups "$@"; }

fail() { echo "FAIL: $*"; exit 1; }
owner_mode() { stat -c '%U:%G %a' "$1"; }
expect_owner_mode() {  # expect_owner_mode PATH WANTED
  [ "$(owner_mode "$1")" = "$2" ] || fail "$1 is $(owner_mode "$1"), not $2"
}
# setgid_tablesave: a copy of TABLESAVE in a folder of its own ($dir),
# installed setgid as the game is.
setgid_tablesave() {
  dir=$(mktemp -d /tmp/tessaline-tablesave.XXXXXX)
  chmod 755 "$dir"
  cp "$tablesave" "$dir/tablesave"
  chgrp "$(stat -c %G "$game")" "$dir/tablesave"
  chmod 2755 "$dir/tablesave"
}
id -nG "$(getent passwd $player | cut -d: -f1)" 2>/dev/null | grep -qw games && fail "the player is in games"

case "$what" in
layout)
  expect_owner_mode "$game" "root:games 2755"
  expect_owner_mode "$tables" "root:games 775"
  expect_owner_mode "$table" "root:games 664"
  cmp -s "$table" "$starting" || fail "the installed table is not the starting table"
  as_player test -r "$table" || fail "a player cannot read the table"
  as_player test -w "$table" && fail "a player may write the table himself"
  as_player test -w "$tables" && fail "a player may make files in the table's folder"
  # A second install leaves the players' table as it is, modes and all.
  [ -d "$build" ] || fail "no build to install again"
  printf 'Tessaline high scores\nAda\n900\nB\n0\nC\n0\nD\n0\nE\n0\n' >"$table"
  cp -p "$table" "$table.before"
  cmake --install "$build" >/dev/null || fail "a second install failed"
  cmp -s "$table" "$table.before" || fail "a second install overwrote the table"
  expect_owner_mode "$table" "root:games 664"
  expect_owner_mode "$game" "root:games 2755"
  cat "$starting" >"$table"
  rm -f "$table.before"
  # A player's own install (the build's manifest is the one file it writes
  # outside that prefix).
  own=$(mktemp -d /tmp/tessaline-own.XXXXXX)
  trap 'rm -rf "$own"' EXIT
  chown $player:$players_group "$own"
  manifest=$build/install_manifest.txt
  touch "$manifest"
  chmod 666 "$manifest"
  out=$(as_player cmake --install "$build" --prefix "$own/p" 2>&1)
  result=$?
  chmod 644 "$manifest"
  [ $result -eq 0 ] || fail "a player's own install failed: $out"
  expect_owner_mode "$own/p/games/tessaline" "nobody:nogroup 755"
  expect_owner_mode "$own/p/var/games/tessaline" "nobody:nogroup 755"
  expect_owner_mode "$own/p/var/games/tessaline/scores.kes" "nobody:nogroup 644"
  ;;
save)
  command -v getfacl >/dev/null || fail "getfacl is missing: install acl"
  setgid_tablesave
  trap 'rm -rf "$dir"; cat "$starting" >"$table"; setfacl -b "$table"' EXIT
  # Rows: what, the access ACL set on the table before the save (- none).
  while read -r row acl; do
    cat "$starting" >"$table"
    setfacl -b "$table"
    [ "$acl" = - ] || setfacl -m "$acl" "$table" || fail "$row: cannot set the ACL"
    before="$(owner_mode "$table") inode $(stat -c %i "$table") $(getfacl -cp "$table" 2>/dev/null | tr '\n' ' ')"
    out=$(cd / && as_player "$dir/tablesave" "$table" 500 Player 2>&1) || fail "$row: the save failed: $out"
    grep -qx "player may replace: no" <<<"$out" || fail "$row: the player alone may replace the table"
    grep -qx "player's group before: yes" <<<"$out" || fail "$row: the set group was held from the start"
    grep -qx "player's group after: yes" <<<"$out" || fail "$row: the set group was kept after the save"
    grep -qx "Player" "$table" || fail "$row: the table lacks the new row"
    after="$(owner_mode "$table") inode $(stat -c %i "$table") $(getfacl -cp "$table" 2>/dev/null | tr '\n' ' ')"
    [ "$after" = "$before" ] || fail "$row: the save changed the table from [$before] to [$after]"
    ls "$tables" | grep -vqx 'scores.kes' && fail "$row: the save left $(ls "$tables" | grep -vx scores.kes)"
    echo "ok: $row"
  done <<'ROWS'
no_acl -
acl_for_a_user u:daemon:rw
ROWS
  ;;
mend)
  setgid_tablesave
  trap 'rm -rf "$dir"; cat "$starting" >"$table"; chown root:games "$table"; chmod 664 "$table"' EXIT
  printf 'Tessaline high scores\nAda 900\nb forty\nc 1\nd 1\ne 1\n' >"$table"
  damaged=$(cat "$table")
  out=$(cd / && as_player "$dir/tablesave" "$table" 500 Player 2>&1) && fail "a damaged table took a score: $out"
  said="Tessaline: the high-score table $table has a bad line 3: \"b forty\"; no score is saved into it."
  grep -qxF "$said" <<<"$out" || fail "the game did not name the damaged table; it said: $out"
  [ "$(cat "$table")" = "$damaged" ] || fail "the damaged table was written"
  # The command as the installed manual page shows it, its lines joined.
  page=$prefix/share/man/man6/tessaline.6.gz
  command=$(zcat "$page" | groff -man -Tascii -P-cbou 2>/dev/null | awk '
    /^ *install -o root -g games / { on = 1 }
    on { line = line $0; if (!sub(/\\$/, "", line)) { gsub(/ +/, " ", line); sub(/^ /, "", line); print line; exit } }')
  [ -n "$command" ] || fail "the manual page gives no command that puts the table back"
  echo "the manual page's command: $command"
  (cd / && bash -c "$command") || fail "the manual page's command failed"
  expect_owner_mode "$table" "root:games 664"
  cmp -s "$table" "$starting" || fail "the table put back is not the starting table"
  out=$(cd / && as_player "$dir/tablesave" "$table" 500 Player 2>&1) || fail "the table put back took no score: $out"
  grep -qx "Player" "$table" || fail "the table put back lacks the new row"
  ;;
*)
  fail "unknown part $what"
  ;;
esac
echo "PASS: table $what"
