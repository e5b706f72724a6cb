#!/usr/bin/env bash
# Installs what is needed, builds everything and runs every test; then builds the core once more
# with AddressSanitizer and UndefinedBehaviorSanitizer and runs its tests again
# (VARDEX_SANITIZE=0 skips that second pass).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh
(cd "${BUILD_DIR:-build}" && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j"${JOBS:-2}" --timeout 300)

if [ "${VARDEX_SANITIZE:-1}" != 0 ]; then
  san_dir=${SANITIZE_BUILD_DIR:-build-sanitize}
  cmake -S . -B "$san_dir" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVARDEX_BUILD_QT=OFF \
    -DVARDEX_BUILD_BENCH=OFF -DCMAKE_CXX_FLAGS="-fsanitize=address,undefined -fno-omit-frame-pointer" \
    >/dev/null
  cmake --build "$san_dir" -j"${JOBS:-2}"
  (cd "$san_dir" && UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
    ctest --output-on-failure -j"${JOBS:-2}" --timeout 300)
fi
