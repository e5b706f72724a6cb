#!/usr/bin/env bash
# The same programs run from the build tree and from an installed tree: `cmake --install` into a
# temporary DESTDIR with the prefix /usr gives the FHS layout, and there the tray utility finds
# its installation folder in share/vardex-tolmar and its companion in libexec/vardex-tolmar, and
# vardexctl reads the keyboard. The prefix /usr/local gives the same layout under it, with the
# autostart entry in /usr/local/etc/xdg/autostart (never the package's /etc/xdg/autostart).
# Usage: install_tree_test.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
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
for file in bin/vardex-tolmar bin/vardexctl libexec/vardex-tolmar/vardex-kbsim libexec/vardex-tolmar/duvizodu \
  share/vardex-tolmar/Skins/Main.ini share/vardex-tolmar/Lang0409.ini \
  share/vardex-tolmar/Lang0407.ini share/vardex-tolmar/Lang040C.ini share/vardex-tolmar/Lang0C0A.ini \
  share/vardex-tolmar/Lang0804.ini share/man/de/man1/vardex-tolmar.1.gz \
  share/man/zh_CN/man1/vardex-tolmar.1.gz share/vardex-tolmar/Help/index.html \
  share/vardex-tolmar/Help/zh_CN/index.html share/vardex-tolmar/Help/de/pictures/main_normal.png share/vardex-tolmar/Package/README \
  lib/udev/rules.d/70-vardex-tolmar.rules share/applications/vardex-tolmar.desktop \
  share/icons/hicolor/48x48/apps/vardex-tolmar.png share/man/man1/vardex-tolmar.1.gz; do
  [ -f "$root/$file" ] || fail "not installed: /usr/$file"
done
[ -f "$stage/etc/xdg/autostart/vardex-tolmar.desktop" ] ||
  fail "no autostart entry in /etc/xdg/autostart"
[ -f "$root/libexec/vardex-tolmar/vardex-kbsim" ] || fail "the simulator is not in libexec"
[ ! -e "$root/bin/duvizodu" ] || fail "the companion is installed among the user's programs"
# Only the user's programs are in bin: not the simulator, nor the build tree's own tools or tests.
extra=$(find "$root/bin" -type f ! -name vardex-tolmar ! -name vardexctl)
[ -z "$extra" ] || fail "unexpected programs installed: $extra"
zcat "$root/share/man/man1/vardexctl.1.gz" | grep -q '^\.TH VARDEXCTL 1 "[0-9-]*" "Vardex Tolmar [0-9.]*"' ||
  fail "the manual page carries no date and version"
zcat "$root/share/man/fr/man1/vardex-tolmar.1.gz" |
  grep -q '^\.TH VARDEX\\-TOLMAR 1 "[0-9-]*" "Vardex Tolmar [0-9.]*"' ||
  fail "the French manual page carries no date and version"

# Another prefix: the same layout under it, and nothing outside it.
local_stage=$home/local
DESTDIR=$local_stage cmake --install "$build" --prefix /usr/local >/dev/null
[ -f "$local_stage/usr/local/etc/xdg/autostart/vardex-tolmar.desktop" ] ||
  fail "the /usr/local install has no autostart entry in /usr/local/etc/xdg/autostart"
[ -f "$local_stage/usr/local/bin/vardexctl" ] || fail "the /usr/local install has no vardexctl"
outside=$(cd "$local_stage" && find . -mindepth 1 -not -path './usr' -not -path './usr/local' \
  -not -path './usr/local/*')
[ -z "$outside" ] || fail "the /usr/local install wrote outside its prefix: $outside"

start_simulated_keyboard "$root/libexec/vardex-tolmar/vardex-kbsim"
check_vardexctl "$root/bin/vardexctl"
check_tray_utility "$root/bin/vardex-tolmar" "$root/libexec/vardex-tolmar/duvizodu"
# The build tree runs in place: the skin and the companion beside the program.
check_tray_utility "$build/bin/vardex-tolmar" "$build/bin/duvizodu"
echo "install tree: ok"
