#!/usr/bin/env bash
# Screenshots of the main window as the real program draws it under Xvfb, for comparing two
# builds pixel by pixel (compare -metric AE). Two scenes, each at scale 1 and 2
# (QT_SCALE_FACTOR): "keys" (key A and Caps Lock remapped, so lit; lighting switch off) and
# "still" (lighting switch on with the still multi-colour effect 6, so every key tinted).
# Usage: bench/window_shots.sh BIN_DIR OUT_PREFIX [CTL_DIR]
#   writes OUT_PREFIX-keys-1x.png, -keys-2x.png, -still-1x.png, -still-2x.png; CTL_DIR holds the
#   vardexctl that prepares the keyboard (default BIN_DIR).
set -euo pipefail
cd "$(dirname "$0")/.."
bin=$1
out=$2
ctl=${3:-$bin}
# shellcheck source=../scripts/lib/xvfb.sh
. scripts/lib/xvfb.sh
# shellcheck source=lib/sim_home.sh
. bench/lib/sim_home.sh
work=$(mktemp -d)
cleanup() {
  set +e
  [ -n "${app_pid:-}" ] && kill "$app_pid" 2>/dev/null && wait "$app_pid" 2>/dev/null
  stop_sim_keyboard
  stop_xvfb
  rm -rf "$work"
}
trap cleanup EXIT
start_xvfb
shot() {  # $1 scene, $2 scale
  rm -rf "$work/home"
  use_sim_home "$work/home"
  start_sim_keyboard "$bin" 320f:5000
  if [ "$1" = keys ]; then
    "$ctl/vardexctl" key set KEY_A key:Escape capslock key:super_l >/dev/null
  else
    "$ctl/vardexctl" lighting set effect=6 multicolour=255 >/dev/null
    mkdir -p "$XDG_DATA_HOME/Vardex Tolmar"
    printf '[KEYCOLOR]\r\nDengCheck=1\r\n' >"$XDG_DATA_HOME/Vardex Tolmar/zuza.ini"
  fi
  xdotool mousemove 0 0
  QT_SCALE_FACTOR=$2 "$bin/vardex-tolmar" >/dev/null 2>&1 &
  app_pid=$!
  local wid
  wid=$(wait_for_window "$app_pid" 200)
  sleep 3  # read back, painted, the still effect drawn
  import -window "$wid" "$out-$1-${2}x.png"
  kill "$app_pid" && wait "$app_pid" 2>/dev/null || true
  app_pid=""
  stop_sim_keyboard
}
for scene in keys still; do
  for scale in 1 2; do shot "$scene" "$scale"; done
done
