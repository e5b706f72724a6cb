#!/usr/bin/env bash
# The Debian package from end to end, on this machine: builds it (scripts/package.sh, reusing the
# default build tree), checks it with lintian, installs it with apt (so its dependencies resolve),
# runs the installed programs against a simulated keyboard, checks the installed files with the
# desktop-file, AppStream and manual-page validators, purges it and checks that nothing is left.
# A failure anywhere fails the run; the package is purged in every case.
# It installs into the system, so it runs as its own step after the tests (scripts/test.sh), never
# beside them. Without root and without password-less sudo it says so and skips.
set -euo pipefail
cd "$(dirname "$0")/../.."
package=vardex-tolmar

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null && sudo -n true 2>/dev/null; then
    sudo_cmd=(sudo -n)
  else
    echo "package check SKIPPED: installing the package needs root (or password-less sudo)"
    exit 0
  fi
fi

fail() { echo "FAIL: $*" >&2; exit 1; }
home=$(mktemp -d)
sim_pid=
installed=
purge() {
  "${sudo_cmd[@]}" dpkg --purge "$package" >/dev/null 2>&1 || true
}
cleanup() {
  stop_simulated_keyboard
  [ -z "$installed" ] || purge
  rm -rf "$home"
}
trap cleanup EXIT
# shellcheck source=tests/package/tree_checks.sh
source tests/package/tree_checks.sh

if dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "installed"; then
  fail "$package is installed already; purge it first (dpkg --purge $package)"
fi

deb=$(scripts/package.sh | tail -n 1)
echo "package: $deb"

# --- the package file
fields=$(dpkg-deb -f "$deb" Package Version Maintainer Depends)
grep -q "^Package: $package$" <<<"$fields" || fail "control: $fields"
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "${BUILD_DIR:-build}/CMakeCache.txt")
grep -q "^Version: $version$" <<<"$fields" || fail "the version is not the project's: $fields"
head -n 1 data/debian/changelog | grep -q "^$package ($version) " ||
  fail "data/debian/changelog has no entry for $version"
grep -q "<release version=\"$version\"" data/desktop/org.example.vardex_tolmar.metainfo.xml ||
  fail "the AppStream file has no release $version"
grep -q '^Maintainer: .*<.*@.*>$' <<<"$fields" || fail "no maintainer address: $fields"
grep -q '^Depends: .*libqt6widgets6' <<<"$fields" || fail "no library dependencies: $fields"
dpkg-deb --ctrl-tarfile "$deb" | tar -tf - | grep -qx './conffiles' || fail "no conffiles"
[ "$(dpkg-deb --ctrl-tarfile "$deb" | tar -xOf - ./conffiles)" = \
  /etc/xdg/autostart/vardex-tolmar.desktop ] || fail "the autostart entry is not a conffile"

# lintian: no errors and no warnings (informational tags are allowed).
lintian_out=$(lintian --fail-on error,warning --tag-display-limit 0 "$deb" 2>&1) ||
  fail "lintian: $lintian_out"
[ -z "$lintian_out" ] || echo "$lintian_out"

# --- install
files=$(dpkg-deb -c "$deb" | awk '{print $6}' | sed 's|^\./|/|')
installed=1
DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends \
  "$(realpath "$deb")" >/dev/null
dpkg-query -W -f='${Status}' "$package" | grep -q "install ok installed" ||
  fail "$package is not installed"

# --- the installed files
for file in /usr/bin/vardex-tolmar /usr/bin/vardexctl /usr/bin/vardex-kbsim \
  /usr/libexec/vardex-tolmar/duvizodu \
  /usr/lib/udev/rules.d/70-vardex-tolmar.rules \
  /usr/share/applications/vardex-tolmar.desktop \
  /usr/share/metainfo/org.example.vardex_tolmar.metainfo.xml \
  /etc/xdg/autostart/vardex-tolmar.desktop \
  /usr/share/icons/hicolor/16x16/apps/vardex-tolmar.png \
  /usr/share/icons/hicolor/48x48/apps/vardex-tolmar.png \
  /usr/share/icons/hicolor/256x256/apps/vardex-tolmar.png \
  /usr/share/man/man1/vardex-tolmar.1.gz /usr/share/man/man1/vardexctl.1.gz \
  /usr/share/man/man1/vardex-kbsim.1.gz \
  /usr/share/vardex-tolmar/Help/index.html /usr/share/vardex-tolmar/Lang0409.ini \
  /usr/share/vardex-tolmar/Skins/Main.ini /usr/share/vardex-tolmar/Package/README \
  /usr/share/doc/vardex-tolmar/copyright /usr/share/doc/vardex-tolmar/changelog.gz \
  /usr/share/bash-completion/completions/vardexctl; do
  [ -f "$file" ] || fail "not installed: $file"
done

# The rule: hidraw only, our two ids, the utility's interface only, the seat's access and
# nothing wider (tests/platform/udev_rule_test.cpp runs it against each model's interfaces).
rule=/usr/lib/udev/rules.d/70-vardex-tolmar.rules
grep -q '^SUBSYSTEM!="hidraw", GOTO="vardex_tolmar_end"$' "$rule" || fail "the rule is not limited to hidraw"
for ids in '"0c45", ATTRS{idProduct}=="5004"' '"320f", ATTRS{idProduct}=="5000"'; do
  grep -qF "ATTRS{idVendor}==$ids, GOTO=" "$rule" || fail "the rule misses the keyboard $ids"
done
[ "$(grep -c 'TAG+=' "$rule")" = 1 ] && grep -qx 'ATTRS{bInterfaceNumber}=="01", TAG+="uaccess"' "$rule" ||
  fail "the rule tags more than the utility's interface"
! grep -Eq 'MODE|GROUP|OWNER|RUN' "$rule" || fail "the rule widens access: $rule"

desktop-file-validate /usr/share/applications/vardex-tolmar.desktop \
  /etc/xdg/autostart/vardex-tolmar.desktop || fail "desktop-file-validate"
grep -qx 'Exec=vardex-tolmar /Start' /etc/xdg/autostart/vardex-tolmar.desktop ||
  fail "the autostart entry does not start the utility with /Start"
appstreamcli validate --no-net /usr/share/metainfo/org.example.vardex_tolmar.metainfo.xml ||
  fail "appstreamcli validate"
if command -v man >/dev/null; then
  for page in vardex-tolmar vardexctl vardex-kbsim; do
    warnings=$(LC_ALL=C.UTF-8 MANWIDTH=100 man --warnings -l "/usr/share/man/man1/$page.1.gz" \
      2>&1 >/dev/null)
    [ -z "$warnings" ] || fail "man page $page: $warnings"
  done
fi
# Every picture and page the help page links to is installed.
help=/usr/share/vardex-tolmar/Help
while read -r target; do
  [ -f "$help/$target" ] || fail "the help page links to a missing $target"
done < <(grep -oE '(src|href)="[^"#:]+"' "$help/index.html" | sed -E 's/^[a-z]+="//; s/"$//')
[ "$(grep -c '<img ' "$help/index.html")" -ge 5 ] || fail "the help page has no pictures"

# --- the installed programs
/usr/bin/vardexctl --version | grep -q '^vardexctl [0-9]' || fail "vardexctl --version"
/usr/bin/vardex-tolmar --help | grep -q '/Start' || fail "vardex-tolmar --help"
start_simulated_keyboard /usr/bin/vardex-kbsim
check_vardexctl /usr/bin/vardexctl
check_tray_utility /usr/bin/vardex-tolmar /usr/libexec/vardex-tolmar/duvizodu
stop_simulated_keyboard

# --- purge: nothing is left
"${sudo_cmd[@]}" dpkg --purge "$package" >/dev/null
installed=
! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "installed" ||
  fail "$package is still known to dpkg"
left=
while read -r path; do
  if [ -z "$path" ] || [ "$path" = / ]; then continue; fi
  path=${path%/}
  if [ -d "$path" ] && [ ! -L "$path" ]; then
    # A folder of ours must be gone; shared folders (/usr/bin, /etc/xdg, ...) stay.
    case "$path" in
      */vardex-tolmar | */vardex-tolmar/*) left+=" $path" ;;
    esac
  elif [ -e "$path" ] || [ -L "$path" ]; then
    left+=" $path"
  fi
done <<<"$files"
[ -z "$left" ] || fail "left behind after purge:$left"
echo "package check: ok ($deb)"
