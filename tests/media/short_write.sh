#!/usr/bin/env bash
# The media tools write their WAV files whole or fail, so that a full disk
# during the build fails the build instead of leaving cut music behind.
#   short_write.sh TESS_MEDIAGEN RENDERMUSIC
# Each tool writes to a device that takes no byte, and past a file size
# limit that takes the header and cuts the samples short: each must say why
# and end with a failure. With room, both write files of the size their
# headers give.
set -u
mediagen=$1 render=$2
dir=$(mktemp -d /tmp/tessaline-short-write.XXXXXX)
trap 'rm -rf "$dir"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

# expect_failure WHAT COMMAND...: the command fails and says why on
# standard error.
expect_failure() {
  local what=$1
  shift
  "$@" >/dev/null 2>"$dir/err" && fail "$what: no failure"
  grep -q 'cannot be written' "$dir/err" || fail "$what: no reason given: $(cat "$dir/err")"
  echo "$what: $(head -1 "$dir/err")"
}
# A file size limit of 64 KiB, its signal ignored so that the write past it
# fails (EFBIG) rather than killing the tool.
limited() { (trap '' XFSZ; ulimit -f 64; exec "$@"); }

expect_failure "the tune to a full device" "$mediagen" "$dir" /dev/full
expect_failure "the music to a full device" "$render" /dev/full
expect_failure "the media past a size limit" limited "$mediagen" "$dir" "$dir/tune.wav"
expect_failure "the music past a size limit" limited "$render" "$dir/music.wav"

# With room: every file whole, as long as its header says.
rm -f "$dir"/*.wav
"$mediagen" "$dir" "$dir/tune.wav" || fail "the media failed with room to write"
"$render" "$dir/music.wav" >/dev/null || fail "the music failed with room to write"
for f in "$dir"/*.wav; do
  size=$(stat -c %s "$f")
  riff=$(od -An -tu4 -j4 -N4 "$f" | tr -d ' ')
  [ "$((riff + 8))" -eq "$size" ] || fail "${f##*/}: the header says $((riff + 8)) bytes, the file has $size"
done
echo "PASS: $(ls "$dir"/*.wav | wc -l) files written whole with room, every failed write a failure"
