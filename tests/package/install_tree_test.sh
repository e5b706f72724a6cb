#!/usr/bin/env bash
# The same programs run from the build tree and from an installed tree: `cmake --install` into a
# temporary DESTDIR with the prefix /usr gives the FHS layout, and there the tray utility finds
# its installation folder in share/vardex-tolmar and its companion in libexec/vardex-tolmar, and
# vardexctl reads the keyboard.
# Usage: install_tree_test.sh BUILD_DIR AUTOSTART_DIR (the absolute folder the tree was configured
# to install the autostart entry in: /etc/xdg/autostart for the prefix /usr)
set -euo pipefail
build=$(cd "$1" && pwd)
autostart=$2
home=$(mktemp -d)
stage=$home/stage
sim_pid=
fail() { echo "FAIL: $*" >&2; exit 1; }
cleanup() {
  stop_simulated_keyboard
  rm -rf "$home"
}
trap cleanup EXIT
# shellcheck source=tests/package/tree_checks.sh
source "$(dirname "$0")/tree_checks.sh"

DESTDIR=$stage cmake --install "$build" --prefix /usr >/dev/null
root=$stage/usr
for file in bin/vardex-tolmar bin/vardexctl bin/vardex-kbsim libexec/vardex-tolmar/duvizodu \
  share/vardex-tolmar/Skins/Main.ini share/vardex-tolmar/Lang0409.ini \
  share/vardex-tolmar/Help/index.html share/vardex-tolmar/Package/README \
  lib/udev/rules.d/70-vardex-tolmar.rules share/applications/vardex-tolmar.desktop \
  share/icons/hicolor/48x48/apps/vardex-tolmar.png share/man/man1/vardex-tolmar.1.gz; do
  [ -f "$root/$file" ] || fail "not installed: /usr/$file"
done
[ -f "$stage$autostart/vardex-tolmar.desktop" ] || fail "no autostart entry in $autostart"
[ ! -e "$root/bin/duvizodu" ] || fail "the companion is installed among the user's programs"
# Nothing of the build tree's own tools or test programs is installed.
extra=$(find "$root/bin" -type f ! -name vardex-tolmar ! -name vardexctl ! -name vardex-kbsim)
[ -z "$extra" ] || fail "unexpected programs installed: $extra"

start_simulated_keyboard "$root/bin/vardex-kbsim"
check_vardexctl "$root/bin/vardexctl"
check_tray_utility "$root/bin/vardex-tolmar" "$root/libexec/vardex-tolmar/duvizodu"
# The build tree runs in place: the skin and the companion beside the program.
check_tray_utility "$build/bin/vardex-tolmar" "$build/bin/duvizodu"
echo "install tree: ok"
