#!/usr/bin/env bash
# The installed manual page: it renders with no warning from man or groff,
# has the sections a player looks for, and every file it names under the
# install is there.
#   manpage.sh PREFIX
set -u
prefix=$1
fail() { echo "FAIL: $*"; exit 1; }
page=$prefix/share/man/man6/tessaline.6.gz
[ -f "$page" ] || fail "no manual page at $page"
warnings=$(zcat "$page" | groff -man -ww -z -Tutf8 2>&1)
[ -z "$warnings" ] || fail "groff warns: $warnings"
if command -v man >/dev/null; then
  warnings=$(MANWIDTH=80 man --warnings -E UTF-8 -l "$page" 2>&1 >/dev/null)
  [ -z "$warnings" ] || fail "man warns: $warnings"
fi
text=$(zcat "$page" | groff -man -Tascii -P-cbou 2>/dev/null)
for section in NAME SYNOPSIS DESCRIPTION KEYS "GAME CONTROLLERS" FILES ENVIRONMENT "EXIT STATUS"; do
  grep -qx "$section" <<<"$text" || fail "no section $section"
done
grep -Eq '^ *tessaline - ' <<<"$text" || fail "the NAME line is not 'tessaline - ...'"
# The files section names this install's own paths.
named=$(grep -oE "$prefix/[^ ]*" <<<"$text" | sort -u)
[ "$(wc -l <<<"$named")" -ge 3 ] || fail "the page names too few installed files: $named"
while read -r path; do
  [ -e "$path" ] || fail "the page names $path, which the install lacks"
done <<<"$named"
echo "PASS: the manual page"
