#!/usr/bin/env bash
# The key editor in a real X server: Xvfb, the xcb platform and xdotool's XTEST key events, so
# that capture and recording go through the server's own native scan codes.
# Usage: editor_keys_xvfb_test.sh EDITOR_TESTS_BINARY
set -euo pipefail
binary=$1
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../../../scripts/lib/xvfb.sh
source "$here/../../../scripts/lib/xvfb.sh"
for tool in Xvfb xdotool; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 0; }
done
trap stop_xvfb EXIT
start_xvfb || { echo "Xvfb did not start"; exit 1; }
VARDEX_REAL_X=1 QT_QPA_PLATFORM=xcb "$binary" --gtest_filter='RealXTest.*'
