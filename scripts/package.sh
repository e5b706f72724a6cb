#!/usr/bin/env bash
# Builds the Debian package vardex-tolmar_VERSION_ARCH.deb into the default build tree (build/,
# or BUILD_DIR) and prints its path as the last line. The tree is configured for the /usr layout
# (CMAKE_INSTALL_PREFIX=/usr) and built if needed; then CPack packs what `cmake --install` would
# install. Needs dpkg-dev (dpkg-shlibdeps) and binutils (strip): scripts/install-deps.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD_DIR:-build}

if [ ! -f "$build/CMakeCache.txt" ]; then
  scripts/build.sh default >&2
fi
cmake -S . -B "$build" -DCMAKE_INSTALL_PREFIX=/usr >/dev/null
cmake --build "$build" -j"${JOBS:-2}" >&2
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
arch=$(dpkg --print-architecture)
deb=$build/vardex-tolmar_${version}_${arch}.deb
rm -f "$deb"
(cd "$build" && cpack -G DEB -C RelWithDebInfo >&2)
[ -f "$deb" ] || { echo "package.sh: cpack did not write $deb" >&2; exit 1; }
echo "$deb"
