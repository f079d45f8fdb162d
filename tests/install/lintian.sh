#!/usr/bin/env bash
# Lintian over the package the packager's build made, with its pedantic and
# informational tags: any error or warning fails, and every tag is shown.
# Skipped where lintian is not installed (tools/install-deps.sh installs it).
#   lintian.sh FOLDER
set -u
folder=$1
command -v lintian >/dev/null || { echo "no lintian on this machine: skipped"; exit 77; }
debs=("$folder"/*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || { echo "FAIL: not one package in $folder"; exit 1; }
lintian -I --pedantic --tag-display-limit 0 "${debs[0]}" >"$folder/lintian.txt" 2>&1
status=$?
# Lintian says so when run as root, which is no tag of the package's.
tags=$(grep -v '^running with root privileges' "$folder/lintian.txt")
[ -n "$tags" ] && echo "$tags"
bad=$(grep -E '^[EW]: ' <<<"$tags")
[ -z "$bad" ] || { echo "FAIL: lintian's errors and warnings:"; echo "$bad"; exit 1; }
# Non-zero with no error shown: lintian could not check the package.
[ "$status" -eq 0 ] || { echo "FAIL: lintian ended with status $status"; exit 1; }
echo "PASS: lintian shows no error and no warning"
