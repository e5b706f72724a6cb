#!/usr/bin/env bash
# Installs the Debian 12 packages the build and the tests need. Idempotent: packages already
# present are not fetched again. (devscripts brings hardening-check for the package check.)
set -euo pipefail

packages=(
  build-essential cmake ninja-build g++ clang libclang-rt-14-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  qt6-base-dev qt6-base-dev-tools libgl-dev fonts-dejavu-core fonts-wqy-microhei clang-format
  xvfb xauth xdotool imagemagick dbus nlohmann-json3-dev libcli11-dev bash-completion
  libxcb1-dev pkg-config libsystemd-dev xterm openbox sway foot
  dpkg-dev binutils file fakeroot lintian desktop-file-utils appstream man-db
  devscripts
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if ((${#missing[@]})); then
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends \
    "${missing[@]}"
fi
