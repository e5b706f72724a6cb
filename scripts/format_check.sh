#!/usr/bin/env bash
# Fails when a C++ source of the tree differs from what clang-format makes of it (.clang-format),
# naming each such file. Usage: format_check.sh [ROOT] (default: the repository holding this script)
set -euo pipefail
root=${1:-"$(cd "$(dirname "$0")/.." && pwd)"}
cd "$root"
command -v clang-format >/dev/null || { echo "format_check: clang-format is not installed"; exit 1; }
mapfile -t files < <(find src tools tests bench fuzz -type f \( -name '*.h' -o -name '*.cpp' \) \
  -not -path 'tests/layer_check/*' | sort)
clang-format --dry-run -Werror "${files[@]}"
echo "format_check: ${#files[@]} files as clang-format writes them"
