#!/usr/bin/env bash
# The Debian package from end to end, on this machine: builds it (scripts/package.sh, in its own
# build tree), checks it with lintian, installs it with apt (so its dependencies resolve), checks
# every installed program with hardening-check, runs the installed programs against a simulated
# keyboard, checks the installed files with the desktop-file, AppStream and manual-page
# validators, installs the default build tree under /usr/local beside it (which must leave the
# package's files alone), purges it and checks that nothing is left.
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
local_manifest=
purge() {
  "${sudo_cmd[@]}" dpkg --purge "$package" >/dev/null 2>&1 || true
}
# Removes what the /usr/local install put there (its manifest), and the folders it made.
remove_local_install() {
  [ -n "$local_manifest" ] && [ -f "$local_manifest" ] || return 0
  while read -r file; do "${sudo_cmd[@]}" rm -f "$file"; done <"$local_manifest"
  for folder in /usr/local/share/vardex-tolmar /usr/local/libexec/vardex-tolmar \
    /usr/local/share/doc/vardex-tolmar; do
    "${sudo_cmd[@]}" rm -rf "$folder"
  done
  local_manifest=
}
cleanup() {
  stop_simulated_keyboard
  remove_local_install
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
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$(dirname "$deb")/CMakeCache.txt")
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

# lintian: no errors and no warnings (informational tags are allowed), and no hardening tag of any
# level.
lintian_out=$(lintian --fail-on error,warning --tag-display-limit 0 -I "$deb" 2>&1) ||
  fail "lintian: $lintian_out"
[ -z "$lintian_out" ] || echo "$lintian_out"
! grep -q 'hardening-' <<<"$lintian_out" || fail "lintian reports hardening tags: $lintian_out"

# --- install
files=$(dpkg-deb -c "$deb" | awk '{print $6}' | sed 's|^\./|/|')
installed=1
DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends \
  "$(realpath "$deb")" >/dev/null
dpkg-query -W -f='${Status}' "$package" | grep -q "install ok installed" ||
  fail "$package is not installed"

# --- the installed files
for file in /usr/bin/vardex-tolmar /usr/bin/vardexctl /usr/libexec/vardex-tolmar/vardex-kbsim \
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
  /usr/share/vardex-tolmar/Lang0407.ini /usr/share/vardex-tolmar/Lang040C.ini \
  /usr/share/vardex-tolmar/Lang0C0A.ini /usr/share/vardex-tolmar/Lang0804.ini \
  /usr/share/man/de/man1/vardex-tolmar.1.gz /usr/share/man/fr/man1/vardex-tolmar.1.gz \
  /usr/share/man/es/man1/vardex-tolmar.1.gz /usr/share/man/zh_CN/man1/vardex-tolmar.1.gz \
  /usr/share/vardex-tolmar/Skins/Main.ini /usr/share/vardex-tolmar/Package/README \
  /usr/share/doc/vardex-tolmar/copyright /usr/share/doc/vardex-tolmar/changelog.gz \
  /usr/share/bash-completion/completions/vardexctl; do
  [ -f "$file" ] || fail "not installed: $file"
done

[ ! -e /usr/bin/vardex-kbsim ] || fail "the simulator is installed among the user's programs"

# Every installed program is hardened: hardening-check (devscripts) finds each protection. Control
# flow protection is compiled in (-fcf-protection: every object of ours carries the IBT/SHSTK
# note), but Debian 12's C start files (crt1.o) carry none, so the linker drops the note from
# every program linked on Debian 12, its own included (hardening-check /usr/bin/ls says "no"):
# that one check is left out; the objects are checked for the note instead.
programs=(/usr/bin/vardex-tolmar /usr/bin/vardexctl /usr/libexec/vardex-tolmar/vardex-kbsim
  /usr/libexec/vardex-tolmar/duvizodu)
hardening=$(hardening-check --nocfprotection "${programs[@]}" 2>&1) ||
  fail "hardening-check: $hardening"
object=$(find "$(dirname "$deb")/tools/vardexctl" -name main.cpp.o | head -n 1)
readelf -n "$object" | grep -q 'x86 feature: IBT, SHSTK' ||
  fail "the objects are built without control flow protection ($object)"
echo "$hardening"
[ "$(grep -c ': yes' <<<"$hardening")" -ge $((${#programs[@]} * 5)) ] ||
  fail "hardening-check found fewer protections than expected: $hardening"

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
for lang in de es fr zh_CN; do
  grep -q "^Comment\[$lang\]=" /usr/share/applications/vardex-tolmar.desktop ||
    fail "the desktop entry has no $lang comment"
  grep -q "<summary xml:lang=\"$lang\">" /usr/share/metainfo/org.example.vardex_tolmar.metainfo.xml ||
    fail "the AppStream file has no $lang summary"
done
grep -qx 'Exec=vardex-tolmar /Start' /etc/xdg/autostart/vardex-tolmar.desktop ||
  fail "the autostart entry does not start the utility with /Start"
appstreamcli validate --no-net /usr/share/metainfo/org.example.vardex_tolmar.metainfo.xml ||
  fail "appstreamcli validate"
if command -v man >/dev/null; then
  for page in man1/vardex-tolmar man1/vardexctl man1/vardex-kbsim de/man1/vardex-tolmar \
    fr/man1/vardex-tolmar es/man1/vardex-tolmar zh_CN/man1/vardex-tolmar; do
    warnings=$(LC_ALL=C.UTF-8 MANWIDTH=100 man --warnings -l "/usr/share/man/$page.1.gz" \
      2>&1 >/dev/null)
    [ -z "$warnings" ] || fail "man page $page: $warnings"
  done
fi
# Every picture and page the help page links to is installed, in every language.
help=/usr/share/vardex-tolmar/Help
for page in "$help/index.html" "$help"/{de,fr,es,zh_CN}/index.html; do
  [ -f "$page" ] || fail "not installed: $page"
  while read -r target; do
    [ -f "$(dirname "$page")/$target" ] || fail "$page links to a missing $target"
  done < <(grep -oE '(src|href)="[^"#:]+"' "$page" | sed -E 's/^[a-z]+="//; s/"$//')
  [ "$(grep -c '<img ' "$page")" -ge 5 ] || fail "$page has no pictures"
done

# --- the installed programs
/usr/bin/vardexctl --version | grep -q '^vardexctl [0-9]' || fail "vardexctl --version"
/usr/bin/vardex-tolmar --help | grep -q '/Start' || fail "vardex-tolmar --help"
start_simulated_keyboard /usr/libexec/vardex-tolmar/vardex-kbsim
check_vardexctl /usr/bin/vardexctl
check_tray_utility /usr/bin/vardex-tolmar /usr/libexec/vardex-tolmar/duvizodu
stop_simulated_keyboard

# --- the default build tree installed under /usr/local beside the package: its own autostart
# entry in /usr/local/etc, the package's conffile untouched.
build=${BUILD_DIR:-build}
if [ -f "$build/CMakeCache.txt" ]; then
  conffile=/etc/xdg/autostart/vardex-tolmar.desktop
  before=$(sha256sum "$conffile")
  local_manifest=$home/local-manifest.txt
  "${sudo_cmd[@]}" cmake --install "$build" --prefix /usr/local >"$home/local-install.log" 2>&1 ||
    { cat "$home/local-install.log" >&2; fail "cmake --install $build --prefix /usr/local"; }
  cp "$build/install_manifest.txt" "$local_manifest"
  [ "$(sha256sum "$conffile")" = "$before" ] || fail "the /usr/local install changed $conffile"
  ! grep -v '^/usr/local/' "$local_manifest" ||
    fail "the /usr/local install wrote outside /usr/local"
  [ -f /usr/local/etc/xdg/autostart/vardex-tolmar.desktop ] ||
    fail "the /usr/local install has no autostart entry in /usr/local/etc/xdg/autostart"
  /usr/local/bin/vardexctl --version | grep -q '^vardexctl [0-9]' || fail "/usr/local vardexctl"
  remove_local_install
fi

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
