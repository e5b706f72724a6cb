#!/usr/bin/env bash
# Fails when a C++ source of the tree differs from what clang-format makes of it (.clang-format),
# naming each such file; then runs clang-tidy (.clang-tidy) over the sources changed by the last
# commit and by the work tree, and fails on any finding. clang-tidy needs the compile database of
# a configured tree (BUILD, default ROOT/build/compile_commands.json); without one, or without
# clang-tidy or git, that half is skipped with a note.
# Usage: format_check.sh [ROOT [BUILD]] (default: the repository holding this script, ROOT/build)
set -euo pipefail
root=${1:-"$(cd "$(dirname "$0")/.." && pwd)"}
cd "$root"
command -v clang-format >/dev/null || { echo "format_check: clang-format is not installed"; exit 1; }
mapfile -t files < <(find src tools tests bench fuzz -type f \( -name '*.h' -o -name '*.cpp' \) \
  -not -path 'tests/layer_check/*' | sort)
clang-format --dry-run -Werror "${files[@]}"
echo "format_check: ${#files[@]} files as clang-format writes them"

build=${2:-$root/build}
if ! command -v clang-tidy >/dev/null || [ ! -f "$build/compile_commands.json" ] ||
  ! git rev-parse --verify -q HEAD >/dev/null 2>&1; then
  echo "format_check: clang-tidy skipped (no clang-tidy, compile database or git history)"
  exit 0
fi
changed=()
if git rev-parse --verify -q HEAD~1 >/dev/null; then
  mapfile -t changed < <({ git diff --name-only --diff-filter=d HEAD~1 HEAD -- src tools
    git diff --name-only --diff-filter=d HEAD -- src tools; } | grep -E '\.cpp$' | sort -u)
fi
if ((${#changed[@]} == 0)); then
  echo "format_check: clang-tidy: no changed sources"
  exit 0
fi
# Only sources the compile database knows (generated and platform-excluded files are not in it).
tidy=()
for file in "${changed[@]}"; do
  grep -qF "\"$root/$file\"" "$build/compile_commands.json" && tidy+=("$file")
done
if ((${#tidy[@]})); then
  clang-tidy -p "$build" --quiet --warnings-as-errors='*' "${tidy[@]}" 2>/dev/null
fi
echo "format_check: clang-tidy: ${#tidy[@]} changed sources without findings"
