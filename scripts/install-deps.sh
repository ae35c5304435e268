#!/usr/bin/env bash
# Installs what building, running and testing Quorvel need on Debian 12, if anything is missing.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  libgtkmm-3.0-dev libwebkit2gtk-4.1-dev libjson-glib-dev libsoup-3.0-dev
  libgtest-dev googletest
  libxtst-dev xvfb xauth dbus dbus-x11 adwaita-icon-theme fonts-dejavu-core
  librsvg2-common librsvg2-bin libgl1-mesa-dri
  desktop-file-utils appstream openssl glib-networking libx11-dev libglib2.0-bin xdotool openbox
  dpkg-dev lintian x11-utils file
  gettext libgettextpo-dev locales
  weston libwayland-dev
  libsqlite3-dev
  clang-format
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
fi
