#!/usr/bin/env bash
# Installs what is needed, builds everything and runs every test (preset "default"); then builds
# the Debian package from that tree, installs it, checks it and purges it again
# (tests/package/package_check.sh: root or password-less sudo, else skipped; VARDEX_PACKAGE=0
# skips it); then builds the core once more with AddressSanitizer and UndefinedBehaviorSanitizer
# (preset "sanitize") and runs its tests again (VARDEX_SANITIZE=0 skips that second pass).
# BUILD_DIR and SANITIZE_BUILD_DIR put the two trees elsewhere.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh default
(cd "${BUILD_DIR:-build}" && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j"${JOBS:-2}" --timeout 300)

# Installs into the system, so it runs alone, after the tests.
# The package is made from the tested tree's programs (a tree of its own would build them again).
if [ "${VARDEX_PACKAGE:-1}" != 0 ]; then
  PACKAGE_TREE=${BUILD_DIR:-build} tests/package/package_check.sh
fi

if [ "${VARDEX_SANITIZE:-1}" != 0 ]; then
  san_dir=${SANITIZE_BUILD_DIR:-build-sanitize}
  BUILD_DIR=$san_dir scripts/build.sh sanitize
  (cd "$san_dir" && UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
    ctest --output-on-failure -j"${JOBS:-2}" --timeout 300)
fi
