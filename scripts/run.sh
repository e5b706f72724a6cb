#!/usr/bin/env bash
# The main job: install what is needed, build, then start a simulated keyboard on a temporary
# virtual HID bus, ask it who it is with vardexctl, and stop it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh
bin=${BUILD_DIR:-build}/bin

bus=$(mktemp -d)
cleanup() {
  [ -n "${sim_pid:-}" ] && kill "$sim_pid" 2>/dev/null && wait "$sim_pid" 2>/dev/null
  rm -rf "$bus"
}
trap cleanup EXIT

"$bin/vardex-kbsim" --bus "$bus" --model 0c45:5004 &
sim_pid=$!
for _ in $(seq 50); do
  compgen -G "$bus/*.sock" >/dev/null && break
  sleep 0.1
done
VARDEX_VHID_DIR=$bus "$bin/vardexctl" info
