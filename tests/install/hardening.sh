#!/usr/bin/env bash
# The installed game and the packaged one carry Debian's hardening, as
# readelf shows it: every relocation bound at start (BIND_NOW) and then made
# read-only (GNU_RELRO), a position-independent program, fortified calls of
# the C library (the *_chk ones) and the stack protector's check. The same
# checks first reject a program built without any of it, so none of them
# passes by matching nothing.
#   hardening.sh PREFIX DEBFOLDER
set -u
prefix=$1 folder=$2
fail() { echo "FAIL: $*"; exit 1; }
work=$(mktemp -d /tmp/tessaline-hardening.XXXXXX)
trap 'rm -rf "$work"' EXIT

# what | readelf's option | what its output shows when the program has it
checks=(
  "BIND_NOW|-d|\((FLAGS|FLAGS_1)\) .*\bNOW\b|BIND_NOW"
  "GNU_RELRO|-l|^ *GNU_RELRO "
  "PIE|-d|\(FLAGS_1\) .*\bPIE\b"
  "fortified calls|--dyn-syms|\b__[a-z0-9_]+_chk\b"
  "stack protector|--dyn-syms|\b__stack_chk_fail\b"
)
missing() {  # missing PROGRAM: the names of the checks it fails, one a line
  local check name option pattern
  for check in "${checks[@]}"; do
    IFS='|' read -r name option pattern <<<"$check"
    readelf -W "$option" "$1" 2>/dev/null | grep -Eq "$pattern" || echo "$name"
  done
}

cat >"$work/plain.c" <<'C'
#include <stdio.h>
#include <string.h>
int main(int argc, char** argv)
{
    char line[16];
    snprintf(line, sizeof line, "%s", argv[0]);
    return (int)strlen(line) + argc;
}
C
gcc -O2 -U_FORTIFY_SOURCE -fno-stack-protector -no-pie -Wl,-z,norelro -Wl,-z,lazy "$work/plain.c" -o "$work/plain" ||
  fail "cannot build the unhardened program"
[ "$(missing "$work/plain" | wc -l)" -eq ${#checks[@]} ] ||
  fail "an unhardened program passes: $(missing "$work/plain" | paste -sd, -) are all it lacks"

debs=("$folder"/*.deb)
dpkg-deb -x "${debs[0]}" "$work/root" || fail "cannot unpack ${debs[0]}"
for game in "$prefix/games/tessaline" "$work/root/usr/games/tessaline"; do
  [ -x "$game" ] || fail "no game at $game"
  lacks=$(missing "$game")
  [ -z "$lacks" ] || fail "$game lacks: $(paste -sd, <<<"$lacks")"
  echo "$game: $(readelf -W --dyn-syms "$game" | grep -oE '\b__[a-z0-9_]+_chk\b' | sort -u | paste -sd ' ')"
done
echo "PASS: the installed and the packaged game are hardened"
