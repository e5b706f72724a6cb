#!/usr/bin/env bash
# Checks that every #include "layer/..." in src/ and tools/ points down the layer graph:
#
#   platform < device < keys < skin/core < hostmodel < devicemodel < persistence < session
#     < skin/qt, platform/qt < ui < app < tools
#
# A file may include its own layer and the layers before it; skin/qt and platform/qt stand side
# by side and include neither each other. Tools may include any layer and each other; nothing in
# src/ includes a tool. Prints file:line for every include against that order and exits 1.
#
# Below the session layer nothing knows that windows exist: the device, devicemodel, hostmodel
# and platform hid/os sources (comments included) use no word of the window vocabulary (window,
# dialog, tray, timer, UM_ messages, MainWindow). Every such word is printed as file:line too.
# Usage: layer_check.sh [ROOT]   (default: the repository holding this script)
set -euo pipefail
root=${1:-"$(cd "$(dirname "$0")/.." && pwd)"}
cd "$root"

dirs=()
for dir in src tools; do [ -d "$dir" ] && dirs+=("$dir"); done
files=$( ((${#dirs[@]})) && find "${dirs[@]}" -type f \( -name '*.h' -o -name '*.cpp' \) | sort)
[ -n "$files" ] || { echo "layer_check: no sources under $root/src or $root/tools"; exit 1; }

vocabulary=0
below=()
for dir in src/device src/devicemodel src/hostmodel src/platform/hid src/platform/os; do
  [ -d "$dir" ] && below+=("$dir")
done
if ((${#below[@]})); then
  words='window|windows|dialog|dialogs|tray|trays|timer|timers|UM_[A-Z_]+|MainWindow[A-Za-z]*'
  if grep -rniwE --include='*.h' --include='*.cpp' "$words" "${below[@]}" |
    sed 's/^\([^:]*:[0-9]*\):.*/\1: a word of the window vocabulary below the session layer/'; then
    vocabulary=1
  fi
fi

# shellcheck disable=SC2086
awk '
  # Rank and name of a path below src/ or tools/, or of an include target; "" when not a layer.
  function layer(path,    parts, n) {
    n = split(path, parts, "/")
    if (parts[1] == "src") { return layer(substr(path, 5)) }
    if (parts[1] == "tools") { return "tools" }
    if (n < 2) return ""
    if (parts[1] == "platform") return (parts[2] == "qt") ? "platform/qt" : "platform"
    if (parts[1] == "skin") return (parts[2] == "qt") ? "skin/qt" : "skin/core"
    if (parts[1] ~ /^(device|keys|hostmodel|devicemodel|persistence|session|ui|app)$/) return parts[1]
    if (parts[1] ~ /^(kbsim|vardexctl|skingen)$/) return "tools"
    return ""
  }
  BEGIN {
    split("platform device keys skin/core hostmodel devicemodel persistence session", core, " ")
    for (i = 1; i <= 8; ++i) rank[core[i]] = i
    rank["skin/qt"] = 9; rank["platform/qt"] = 9
    rank["ui"] = 10; rank["app"] = 11; rank["tools"] = 12
    bad = 0
  }
  FNR == 1 { from = layer(FILENAME) }
  /^[ \t]*#[ \t]*include[ \t]*"/ {
    target = $0
    sub(/^[^"]*"/, "", target); sub(/".*$/, "", target)
    to = layer(target)
    if (from == "" || to == "" || to == from) next
    if (from == "tools") next
    if (rank[to] < rank[from]) next
    printf "%s:%d: %s must not include \"%s\" (%s)\n", FILENAME, FNR, from, target, to
    bad = 1
  }
  END { exit bad }
' $files && ((vocabulary == 0)) &&
  echo "layer_check: every include points down the layer graph; no window words below session"
