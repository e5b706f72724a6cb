#!/usr/bin/env bash
# Builds the core and the tools with ThreadSanitizer (preset "tsan", build-tsan/) and runs the
# tests of the layers whose objects are shared between threads: device, kbsim and session (with
# the session's device worker and its job queue),
# and the vardexctl scripts, which run the simulator's and vardexctl's own threads. Any report of
# ThreadSanitizer fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${TSAN_BUILD_DIR:-build-tsan}
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake --preset tsan -B "$dir" "${launcher[@]}" >/dev/null

# The target list is read once: grep -q on a pipe would end cmake with SIGPIPE, which pipefail
# counts as a missing target.
targets=$(cmake --build "$dir" --target help)
suites=()
for suite in device_tests kbsim_tests session_tests; do
  grep -q "^$suite:" <<<"$targets" && suites+=("$suite")
done
cmake --build "$dir" -j"${JOBS:-2}" --target "${suites[@]}" vardexctl vardexctl_docs vardex-kbsim

export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 ${TSAN_OPTIONS:-}"
for suite in "${suites[@]}"; do
  echo "== $suite"
  "$dir/bin/$suite" --gtest_brief=1
done
echo "== vardexctl scripts"
(cd "$dir" && ctest --output-on-failure -R '^vardexctl_' --timeout 300)

# The tray utility: the window, the session's worker and the device threads together
# (in-process, offscreen, against the simulated keyboard), and its services (the instance
# channel's server, the tray, message boxes), in a second tree with the Qt parts
# (preset "tsan-qt"). VARDEX_TSAN_QT=0 skips it.
if [ "${VARDEX_TSAN_QT:-1}" != 0 ]; then
  qtdir=${TSAN_QT_BUILD_DIR:-build-tsan-qt}
  cmake --preset tsan-qt -B "$qtdir" "${launcher[@]}" >/dev/null
  # The skin generator runs during the build and paints with Qt's thread pool: the suppressions
  # apply to it too.
  # The detached start of a program (the companion, the firmware updater) forks twice; the
  # sanitizer cannot follow a fork from a forked child and would end the test there, although the
  # children run nothing but async-signal-safe calls up to their exec.
  export TSAN_OPTIONS="$TSAN_OPTIONS die_after_fork=0 suppressions=$PWD/scripts/tsan-qt.supp"
  cmake --build "$qtdir" -j"${JOBS:-2}" --target app_tests ui_tests platform_qt_tests vardex-kbsim
  for suite in app_tests ui_tests platform_qt_tests; do
    echo "== $suite"
    QT_QPA_PLATFORM=offscreen "$qtdir/bin/$suite" --gtest_brief=1
  done
fi
