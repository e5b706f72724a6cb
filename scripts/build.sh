#!/usr/bin/env bash
# Configures and builds one tree from a preset of CMakePresets.json: "default" (the default, in
# build/), "sanitize" (build-sanitize/) or "fuzz" (build-fuzz/). BUILD_DIR puts the tree
# elsewhere, JOBS sets the parallel jobs (2); ccache is used when it is installed.
set -euo pipefail
cd "$(dirname "$0")/.."
preset=${1:-default}
configure=(--preset "$preset")
if [ -n "${BUILD_DIR:-}" ]; then
  configure+=(-B "$BUILD_DIR")
fi
if command -v ccache >/dev/null; then
  configure+=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
cmake "${configure[@]}" >/dev/null
if [ -n "${BUILD_DIR:-}" ]; then
  cmake --build "$BUILD_DIR" -j"${JOBS:-2}"
else
  cmake --build --preset "$preset" -j"${JOBS:-2}"
fi
