#!/usr/bin/env bash
# The Debian package the packager's build made: its name, control fields,
# files and maintainer scripts. The scripts are run against a folder of
# their own (never the machine's /usr and /var), with a stand-in for
# dpkg-statoverride that applies and records what it is asked; the package
# itself is never installed here.
#   deb.sh FOLDER MAINTAINER
# MAINTAINER: the one the packager's build was configured with.
set -u
folder=$1 maintainer=$2
fail() { echo "FAIL: $*"; exit 1; }

debs=("$folder"/*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "not one package in $folder: ${debs[*]}"
deb=${debs[0]}
arch=$(dpkg --print-architecture)
[[ "$(basename "$deb")" =~ ^tessaline_[0-9]+\.[0-9]+\.[0-9]+_${arch}\.deb$ ]] || fail "package named $(basename "$deb")"
[ "$(dpkg-deb -f "$deb" Package)" = tessaline ] || fail "package name $(dpkg-deb -f "$deb" Package)"
[ "$(dpkg-deb -f "$deb" Architecture)" = "$arch" ] || fail "architecture $(dpkg-deb -f "$deb" Architecture)"
[ "$(dpkg-deb -f "$deb" Section)" = games ] || fail "section $(dpkg-deb -f "$deb" Section)"
[ "$(dpkg-deb -f "$deb" Maintainer)" = "$maintainer" ] || fail "maintainer $(dpkg-deb -f "$deb" Maintainer)"

# Depends: every library the game links, the engine's plug-ins it loads at
# run time, and the font it links to.
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
names=$(sed 's/ *([^)]*)//g; s/, */\n/g' <<<"$depends")
for package in libc6 libstdc++6 libogre1.12.10 libopenal1 libsndfile1 libacl1 libx11-6 libasound2 \
    fonts-dejavu-core; do
  grep -qxF "$package" <<<"$names" || fail "Depends lacks $package"
done
[ "$(sort <<<"$names" | uniq -d)" = "" ] || fail "Depends names $(sort <<<"$names" | uniq -d) twice"

# The files: the program (neither setgid nor of group games in the archive:
# the scripts make it so on the machine), the read-only files, the desktop
# entry, the icons, and the table's folder without a table (made by the
# scripts, never replaced by an upgrade).
list=$(dpkg-deb -c "$deb")
has() {  # has MODE-OWNER-REGEX PATH-REGEX
  grep -Eq "^$1 .* \./$2( -> .*)?\$" <<<"$list" || fail "the package lacks $2 ($1)"
}
has '-rwxr-xr-x root/root' 'usr/games/tessaline'
for f in plugins.cfg resources.cfg ogre.cfg scores.kes tessaline.bmp media/Kestor.mp3 media/kestor_menu.mp3 \
    media/kestor_shoot.wav; do
  has '-rw-r--r-- root/root' "usr/share/games/tessaline/$f"
done
has 'lrwxrwxrwx root/root' 'usr/share/games/tessaline/fonts/solo5.ttf'
# Relative, as Debian links within /usr, and reaching Debian's font from
# where the link is installed.
font=$(sed -n 's|.* \./usr/share/games/tessaline/fonts/solo5.ttf -> ||p' <<<"$list")
[[ "$font" != /* ]] || fail "the font link is absolute: $font"
[ "$(realpath -m "/usr/share/games/tessaline/fonts/$font")" = /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf ] ||
  fail "the font is no link to Debian's: $font"
for f in doc/tessaline/copyright doc/tessaline/changelog.gz man/man6/tessaline.6.gz; do
  has '-rw-r--r-- root/root' "usr/share/$f"
done
has '-rw-r--r-- root/root' 'usr/share/applications/tessaline.desktop'
for size in 16 32 48 64 128 256; do
  has '-rw-r--r-- root/root' "usr/share/icons/hicolor/${size}x${size}/apps/tessaline.png"
done
has 'drwxr-xr-x root/root' 'var/games/tessaline/'
grep -q 'var/games/tessaline/.' <<<"$list" && fail "the package holds a file in the table's folder"
grep -Eq '^[^ ]*[sS]' <<<"$(awk '{print $1}' <<<"$list")" && fail "a file in the package is setuid or setgid"

work=$(mktemp -d /tmp/tessaline-deb.XXXXXX)
trap 'rm -rf "$work"' EXIT
dpkg-deb -x "$deb" "$work/root"
dpkg-deb -e "$deb" "$work/control"
desktop-file-validate "$work/root/usr/share/applications/tessaline.desktop" || fail "the desktop entry is not valid"
grep -qx 'Exec=/usr/games/tessaline' "$work/root/usr/share/applications/tessaline.desktop" ||
  fail "the desktop entry does not run /usr/games/tessaline"
# The changelog names the package's version on top, signed by its
# maintainer.
zcat "$work/root/usr/share/doc/tessaline/changelog.gz" >"$work/changelog"
[ "$(dpkg-parsechangelog -l "$work/changelog" -S Version)" = "$(dpkg-deb -f "$deb" Version)" ] ||
  fail "the changelog's last version is $(dpkg-parsechangelog -l "$work/changelog" -S Version)"
[ "$(dpkg-parsechangelog -l "$work/changelog" -S Maintainer)" = "$maintainer" ] ||
  fail "the changelog is signed by $(dpkg-parsechangelog -l "$work/changelog" -S Maintainer)"
for script in postinst postrm; do
  [ -x "$work/control/$script" ] || fail "no executable $script"
  sh -n "$work/control/$script" || fail "$script is no valid shell script"
done
grep -q 'dpkg-statoverride --update --add root games 2755 "$game"' "$work/control/postinst" ||
  fail "postinst does not make the game setgid games"

# The scripts run: the paths they name moved into the unpacked tree, and a
# stand-in for dpkg-statoverride (its own database in the tree).
[ "$(id -u)" -eq 0 ] || { echo "the maintainer scripts need root to run: skipped"; exit 77; }
root=$work/root
for script in postinst postrm; do
  sed -e "s|^game=\"/|game=\"$root/|" -e "s|^tables=\"/|tables=\"$root/|" -e "s|^starting=\"/|starting=\"$root/|" \
    "$work/control/$script" >"$work/$script"
  grep -q "^game=\"$root/" "$work/$script" || fail "$script names no game path to move"
done
mkdir -p "$work/bin"
cat >"$work/bin/dpkg-statoverride" <<STUB
#!/bin/sh
db=$work/statoverride
touch "\$db"
case "\$1" in
--list) grep -q " \$2\\\$" "\$db" ;;
--update) shift 2; echo "\$1 \$2 \$3 \$4" >>"\$db"; chown "\$1:\$2" "\$4"; chmod "\$3" "\$4" ;;
--remove) grep -v " \$2\\\$" "\$db" >"\$db.new"; mv "\$db.new" "\$db" ;;
esac
STUB
chmod 755 "$work/bin/dpkg-statoverride"
run() { PATH="$work/bin:$PATH" sh -e "$work/$1" "${@:2}" || fail "$1 $2 failed"; }
tables=$root/var/games/tessaline

run postinst configure
[ "$(stat -c '%U:%G %a' "$root/usr/games/tessaline")" = "root:games 2755" ] || fail "postinst: the game is not setgid games"
[ "$(stat -c '%U:%G %a' "$tables")" = "root:games 775" ] || fail "postinst: the table's folder is $(stat -c '%U:%G %a' "$tables")"
[ "$(stat -c '%U:%G %a' "$tables/scores.kes")" = "root:games 664" ] || fail "postinst: the table is $(stat -c '%U:%G %a' "$tables/scores.kes")"
cmp -s "$tables/scores.kes" "$root/usr/share/games/tessaline/scores.kes" || fail "postinst: the table is not the starting one"
# An upgrade keeps the players' table and the admin's modes.
echo "Ada 900" >>"$tables/scores.kes"
cp "$tables/scores.kes" "$work/kept"
run postinst configure 1.0.0
cmp -s "$tables/scores.kes" "$work/kept" || fail "postinst: an upgrade replaced the table"
[ "$(wc -l <"$work/statoverride")" -eq 2 ] || fail "postinst: overrides added twice"
# A removal keeps the table and the modes dpkg keeps, also an admin's own
# choice, which a reinstall then leaves as it is; a purge takes the table,
# its folder and the modes.
game=$root/usr/games/tessaline
PATH="$work/bin:$PATH" dpkg-statoverride --remove "$game"
PATH="$work/bin:$PATH" dpkg-statoverride --update --add root games 2750 "$game"
cp "$work/statoverride" "$work/chosen"
run postrm remove
[ -f "$tables/scores.kes" ] || fail "postrm remove: the table is gone"
cmp -s "$work/statoverride" "$work/chosen" || fail "postrm remove: the overrides became: $(cat "$work/statoverride")"
run postinst configure 1.0.0
cmp -s "$work/statoverride" "$work/chosen" || fail "reinstall: the overrides became: $(cat "$work/statoverride")"
[ "$(stat -c '%U:%G %a' "$game")" = "root:games 2750" ] || fail "reinstall: the game is $(stat -c '%U:%G %a' "$game")"
cmp -s "$tables/scores.kes" "$work/kept" || fail "reinstall: the table changed"
run postrm purge
[ ! -e "$tables" ] || fail "postrm purge: the table's folder is still there"
[ ! -s "$work/statoverride" ] || fail "postrm purge: overrides left: $(cat "$work/statoverride")"
echo "PASS: the package"
