#!/usr/bin/env bash
# A packager's build of the game from the source folder, tests and
# benchmarks off and media on, as a distribution would make it: the Debian
# package for a /usr install (cpack), then the same build installed into a
# fresh prefix of its own, which the installed-game tests use.
#   packager.sh SOURCE WORK PREFIX MAINTAINER
# WORK holds the build (kept between runs, so a second run builds little)
# and the package (WORK/deb); PREFIX is emptied and installed into;
# MAINTAINER ("Name <address>") signs the package. The build's flags are the
# project's own (Debian's hardening among them), none from the environment.
# Uses ccache when the machine has it; builds without it otherwise.
set -euo pipefail
source=$1 work=$2 prefix=$3 maintainer=$4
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
configure "$prefix"
cmake --install "$build"
echo "installed into $prefix: $((SECONDS - start)) s in all"
