#!/usr/bin/env bash
# Builds the Debian package vardex-tolmar_VERSION_ARCH.deb in a build tree of its own
# (build-deb/, or PACKAGE_BUILD_DIR) configured for the /usr layout without tests and benchmarks,
# and prints its path as the last line. The default tree (build/) is left as it is, so that
# `cmake --install build --prefix /usr/local` keeps installing what it was built for. Needs
# dpkg-dev (dpkg-shlibdeps, dpkg-buildflags) and binutils (strip): scripts/install-deps.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${PACKAGE_BUILD_DIR:-build-deb}
# PACKAGE_TREE=DIR packages the programs of a tree built already (scripts/test.sh passes the
# tested tree): every tree is built with the same hardening flags, and nothing of the install
# prefix is compiled in, so its package holds the same files under /usr.
if [ -n "${PACKAGE_TREE:-}" ]; then
  build=$PACKAGE_TREE
  [ -f "$build/CMakeCache.txt" ] || { echo "package.sh: $build is not a configured tree" >&2; exit 1; }
else
  package_configure=1
fi

configure=(-S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_INSTALL_PREFIX=/usr
  -DVARDEX_BUILD_TESTS=OFF -DVARDEX_BUILD_BENCH=OFF)
if command -v ccache >/dev/null; then
  configure+=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  # The same sources with the same flags as build/: let ccache reuse those objects although the
  # tree's folder differs (the package's binaries are stripped, so the folder recorded in their
  # debug information does not matter).
  export CCACHE_BASEDIR=$PWD CCACHE_NOHASHDIR=1
fi
[ -z "${package_configure:-}" ] || cmake "${configure[@]}" >/dev/null
cmake --build "$build" -j"${JOBS:-2}" >&2
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
arch=$(dpkg --print-architecture)
deb=$build/vardex-tolmar_${version}_${arch}.deb
rm -f "$deb"
(cd "$build" && cpack -G DEB -C RelWithDebInfo >&2)
[ -f "$deb" ] || { echo "package.sh: cpack did not write $deb" >&2; exit 1; }
echo "$deb"
