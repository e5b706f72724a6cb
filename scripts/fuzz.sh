#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (AddressSanitizer and UBSan; preset "fuzz", build-fuzz/)
# and runs every target for SECONDS seconds (default 60), one after another, starting from its
# committed corpus fuzz/corpus/NAME. Prints executions, executions per second and findings per target.
# FUZZ_RUNS=N runs each target for N executions instead (SECONDS is then ignored); FUZZ_TARGETS
# names the targets to run (space-separated, e.g. "keymap profile_file"; default all).
#
# New corpus units and findings stay in build-fuzz/fuzz-runs/NAME/{new,artifacts}; the repository
# is not touched. To keep units that add coverage, merge them into the committed corpus:
#   build-fuzz/fuzz/fuzz_NAME -merge=1 fuzz/corpus/NAME build-fuzz/fuzz-runs/NAME/new
# Exit status 1 when any target had a finding.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
dir=${FUZZ_BUILD_DIR:-build-fuzz}
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake --preset fuzz -B "$dir" "${launcher[@]}" >/dev/null
cmake --build "$dir" -j"${JOBS:-2}"

runs=$dir/fuzz-runs
status=0
printf '%-20s %12s %8s %9s\n' target executions exec/s findings
limit=(-max_total_time="$seconds")
[ -z "${FUZZ_RUNS:-}" ] || limit=(-runs="$FUZZ_RUNS")
for binary in "$dir"/fuzz/fuzz_*; do
  name=${binary##*/fuzz_}
  [ -z "${FUZZ_TARGETS:-}" ] || [[ " $FUZZ_TARGETS " == *" $name "* ]] || continue
  work=$runs/$name
  rm -rf "$work"
  mkdir -p "$work/new" "$work/artifacts"
  # The first folder receives new units; the committed corpus is only read.
  "$binary" "${limit[@]}" -print_final_stats=1 -artifact_prefix="$work/artifacts/" \
    "$work/new" "fuzz/corpus/$name" >"$work/log" 2>&1 || true
  executions=$(sed -n 's/^stat::number_of_executed_units: *//p' "$work/log")
  rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$work/log")
  findings=$(find "$work/artifacts" -type f | wc -l)
  [ "$findings" = 0 ] || status=1
  printf '%-20s %12s %8s %9s\n' "$name" "${executions:-?}" "${rate:-?}" "$findings"
done
[ "$status" = 0 ] || echo "findings (and the fuzzer's log) are in $runs/NAME/" >&2
exit "$status"
