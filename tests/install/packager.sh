#!/usr/bin/env bash
# A packager's build of the game from the source folder, tests and
# benchmarks off and media on, as a distribution would make it: the Debian
# package for a /usr install (cpack), then the same build installed into a
# fresh prefix of its own, which the installed-game tests use.
#   packager.sh SOURCE WORK PREFIX MAINTAINER
# WORK holds a copy of the source (WORK/src), the build (WORK/build, kept
# between runs, so a second run builds little) and the package (WORK/deb);
# PREFIX is emptied and installed into; MAINTAINER ("Name <address>") signs
# the package. The build's flags are the project's own (Debian's hardening
# among them), none from the environment. Uses ccache when the machine has
# it; builds without it otherwise.
#
# The install tests act as a player too, who installs this build into a
# prefix of his own: everything the install reads (the build and the source
# files it names) is in WORK, where any user may read, never in the
# checkout, which may be in a folder closed to others (root's home).
set -euo pipefail
source=$1 work=$2 prefix=$3 maintainer=$4
umask 022

# A folder of ours at a path others could have taken first: one that is a
# link, another user's, or writable by others is removed and made afresh.
own_folder() {  # own_folder PATH
  if [ -L "$1" ] || { [ -e "$1" ] && { [ ! -d "$1" ] || [ ! -O "$1" ] ||
      [ -n "$(find "$1" -maxdepth 0 -perm /022)" ]; }; }; then
    rm -rf "$1"
  fi
  [ -d "$1" ] || mkdir "$1"
  chmod 755 "$1"
}

own_folder "$work"
# The source as the checkout holds it, but for its builds and history. Files
# keep their times, so an unchanged file builds nothing again.
rm -rf "$work/src"
mkdir "$work/src"
tar -C "$source" --exclude=./.git --exclude='./build*' -cf - . | tar -C "$work/src" -xf -
source=$work/src
build=$work/build
launcher=()
if command -v ccache >/dev/null; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi
start=$SECONDS

configure() {  # configure PREFIX
  env -u CXXFLAGS -u CPPFLAGS -u LDFLAGS cmake -S "$source" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DTESS_TESTS=OFF -DTESS_BENCHMARKS=OFF -DTESS_MEDIA=ON "${launcher[@]}" -DCMAKE_INSTALL_PREFIX="$1" \
    -DTESS_PACKAGE_MAINTAINER="$maintainer" >/dev/null
  cmake --build "$build" -j "$(nproc)"
}

configure /usr
echo "packager's build for /usr: $((SECONDS - start)) s"
rm -rf "$work/deb"
mkdir -p "$work/deb"
(cd "$build" && cpack -G DEB -B "$work/deb" >/dev/null)
ls "$work"/deb/*.deb
echo "with its package: $((SECONDS - start)) s"

# The prefix is named by the build: the game finds its table from it.
rm -rf "$prefix"
own_folder "$prefix"
configure "$prefix"
cmake --install "$build"
echo "installed into $prefix: $((SECONDS - start)) s in all"
